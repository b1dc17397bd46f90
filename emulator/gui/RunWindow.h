// The windowed program: the application with its error handler, the main
// window, and the message loop.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace nb {

// Runs the window with the command-line arguments (program name excluded;
// "--home DIR" sets the program folder, "--start" starts emulation at once).
// Returns the process exit status.
int RunWindow(int& Argc, char** Argv, const std::vector<std::string>& Args, const std::filesystem::path& DefaultHome);

}  // namespace nb
