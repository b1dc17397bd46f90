// Opens the digitizer's window and runs the application until it closes.
#pragma once

#include <filesystem>

namespace nb::scribe {

int RunScribeWindow(int& Argc, char** Argv, const std::filesystem::path& ProgramFolder);

}  // namespace nb::scribe
