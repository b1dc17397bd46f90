// The digitizer programs' windows: each runs the application with its main
// window until it closes. An error no command handles is shown and the
// window stays usable.
#pragma once

#include <filesystem>

namespace nb::scribe {

int RunTapescribeWindow(int& Argc, char** Argv, const std::filesystem::path& ProgramFolder);
int RunEdgescribeWindow(int& Argc, char** Argv, const std::filesystem::path& ProgramFolder);
int RunRunscribeWindow(int& Argc, char** Argv, const std::filesystem::path& ProgramFolder);

}  // namespace nb::scribe
