// Names fixed at build: the application's, and the main window's caption.
#pragma once

#include <QLatin1StringView>

// The title of message boxes that name none, and the application name of the
// settings store.
inline constexpr QLatin1StringView ApplicationTitle{"Tavlock"};

// The caption of frmMain; no code changes it at run time. The Help boxes bear
// it as their title.
inline constexpr QLatin1StringView MainWindowCaption{"Tavlock_test"};
