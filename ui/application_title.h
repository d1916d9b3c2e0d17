// The application's name, fixed at build: the title of message boxes that
// name none, and the application name of the settings store.
#pragma once

#include <QLatin1StringView>

inline constexpr QLatin1StringView ApplicationTitle{"Tavlock"};
