// Starting the toolkit on the desktop's window system.
#pragma once

#include <QApplication>
#include <memory>

namespace WindowSystem {

// The application object, once the toolkit has reached a window system.
// When it cannot (no display, as over SSH or on a server), the program ends
// here with status 1 and one line on standard error that says so and points
// at tavlock-cli, in place of the toolkit's long message and abort.
std::unique_ptr<QApplication> start(int& argc, char** argv);

}  // namespace WindowSystem
