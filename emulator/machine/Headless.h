// The headless front end: runs the emulated machine without any window for a
// given emulated time, then reports the speed. Used by scripts, CI and the
// benchmark.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace nb {

class THostPorts;

// The usage text of the program's options.
std::string HeadlessUsage();

// Runs with the command-line arguments (program name excluded). DefaultHome is
// the program folder used without --home; Host serves the serial channel and
// the system printer (null: only file printers). Returns the process exit
// status: 0 done, 1 the machine could not be built or a file not written,
// 2 bad options.
int RunHeadless(const std::vector<std::string>& Args, const std::filesystem::path& DefaultHome,
                std::ostream& Out, std::ostream& Err, THostPorts* Host = nullptr);

}  // namespace nb
