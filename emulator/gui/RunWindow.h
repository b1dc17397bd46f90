// The windowed program: the application with its error handler, the main
// window, and the message loop.
#pragma once

#include <filesystem>

namespace nb {

// Runs the window on the program folder Home; Start starts emulation at once.
// Argc and Argv go to Qt. Returns the process exit status.
int RunWindow(int& Argc, char** Argv, const std::filesystem::path& Home, bool Start);

}  // namespace nb
