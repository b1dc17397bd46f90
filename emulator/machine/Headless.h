// The headless front end: runs the emulated machine without any window for a
// given emulated time, then reports the speed. Used by scripts, CI and the
// benchmark.
#pragma once

#include "machine/EmulatorOptions.h"

#include "hostports/HostPorts.h"

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace nb {

// Runs with the options of the emulator's command line. Returns the process
// exit status: 0 done, 1 the machine could not be built or a file not written.
// Host carries the serial line and the printer (null: no host channel).
int RunHeadless(const TEmulatorOptions& Options, std::ostream& Out, std::ostream& Err, THostPorts* Host = nullptr);

// The same from the command-line arguments (program name excluded). DefaultHome
// is the program folder used without --home. Returns 2 after a wrong command
// line, 0 after --help or --version.
int RunHeadless(const std::vector<std::string>& Args, const std::filesystem::path& DefaultHome,
                std::ostream& Out, std::ostream& Err, THostPorts* Host = nullptr);

}  // namespace nb
