// The emulator's command line: the window's options and the headless run's,
// declared once for the parser, --help and the manual page.
#pragma once

#include "memory/NBPeripherals.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace nb {

namespace cli {
class TProgram;
}

// The real machine's clock, in cycles per emulated second.
inline constexpr double RealHz = 4000000.0;

struct TEmulatorOptions {
    std::filesystem::path Home;  // the program folder; set to the default before parsing
    bool Start = false;          // the window starts emulation at once
    bool Headless = false;       // no window: the run below, then the speed reached

    std::optional<std::string> RomVersion;
    bool Exp = false;
    bool Cpm = false;
    bool Pibox = false;
    TPerif Module = TPerif::pNone;
    int64_t Cycles = static_cast<int64_t>(RealHz);  // one emulated second
    double Speed = 1.0;
    bool Unthrottled = false;
    bool SaveMemory = false;
    bool SaveMemoryMap = false;
    std::optional<std::string> Type;  // typed after the first run, then the run repeats
    std::optional<std::string> Tape;
    std::optional<std::filesystem::path> Load;
    std::optional<std::filesystem::path> Screenshot;
    bool PrintScreen = false;
    bool Capture = false;
    std::vector<std::string> Breaks;  // stop at the first hit of any
    bool PrintDebug = false;
    std::optional<std::filesystem::path> Symbols;
    std::optional<std::string> DiskA;
    std::optional<std::string> DiskB;
    std::optional<std::filesystem::path> SaveDisk;
    std::optional<std::filesystem::path> LoadState;  // instead of booting
    std::optional<std::filesystem::path> SaveState;  // at the end, after --type
    // The host channels instead of what Config.Ini chooses.
    std::optional<std::string> Serial;
    std::optional<std::pair<std::string, std::string>> Tcp;  // host, port
    std::optional<std::string> TcpListen;                    // port
    std::optional<std::filesystem::path> Printer;
};

// The emulator's command line, filling Options as it parses.
// Name: the program's name as called ("emulator" in a build, "newbrain" installed).
std::unique_ptr<cli::TProgram> EmulatorCommandLine(TEmulatorOptions& Options, const std::string& Name = "emulator");

}  // namespace nb
