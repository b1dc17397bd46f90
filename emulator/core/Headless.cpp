/*
 * Runs the machine from the command line without a window. The arguments become a TOptions, which
 * is copied into the emulator's configuration before Start; then Tick is called until the
 * requested cycles have run, and the optional memory output and a line of speed figures follow.
 * Bad usage returns 2, a failure while setting up, running or saving returns 1, and success
 * returns 0. Errors and emulator messages go to Err, results to Out.
 */
#include "core/Headless.h"

#include "core/Emulator.h"
#include "core/HostClock.h"
#include "core/HostFiles.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <thread>

namespace nb {

namespace {

// Converts between cycles and emulated seconds, both for --seconds and for the figures printed at
// the end.
constexpr double RealHz = 4000000.0;

struct TOptions {
    std::filesystem::path Home;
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
};

// A type of its own lets RunHeadless answer bad arguments with the usage text and code 2, apart
// from other failures.
class TUsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// from_chars stops at the first character it cannot use, so the end test is what refuses "12x"
// instead of taking it as 12. Negative numbers are refused too, but zero passes; an option that
// cannot accept zero must check for itself.
template <class T>
T ParseNumber(const std::string& Option, const std::string& Text)
{
    T value{};
    const auto [end, ec] = std::from_chars(Text.data(), Text.data() + Text.size(), value);
    if (ec != std::errc() || end != Text.data() + Text.size() || value < T{})
        throw TUsageError(Option + ": not a valid number: '" + Text + "'");
    return value;
}

TOptions ParseOptions(const std::vector<std::string>& Args, const std::filesystem::path& DefaultHome)
{
    TOptions o;
    o.Home = DefaultHome;
    for (size_t i = 0; i < Args.size(); ++i) {
        const std::string& a = Args[i];
        // Moves i onto the value, so the loop does not take it for an option next. The reference a
        // still names the option, which keeps the error texts right. The next argument is taken
        // whatever it looks like, even if it starts with "--".
        auto value = [&]() -> const std::string& {
            if (i + 1 >= Args.size())
                throw TUsageError(a + " needs a value");
            return Args[++i];
        };
        // Accepted without effect, so that the switch which selects this mode is not reported as
        // unknown.
        if (a == "--headless") {
        } else if (a == "--home") {
            o.Home = value();
        } else if (a == "--rom-version") {
            o.RomVersion = value();
        } else if (a == "--exp") {
            o.Exp = true;
        } else if (a == "--cpm") {
            o.Cpm = true;
        } else if (a == "--pibox") {
            o.Pibox = true;
        } else if (a == "--module") {
            const std::string& m = value();
            if (SameTextIgnoringCase(m, "datapack"))
                o.Module = TPerif::DataPack;
            else if (SameTextIgnoringCase(m, "micropage"))
                o.Module = TPerif::MicroPage;
            else
                throw TUsageError("--module: expected datapack or micropage, not '" + m + "'");
        } else if (a == "--cycles") {
            o.Cycles = ParseNumber<int64_t>(a, value());
        } else if (a == "--seconds") {
            // Sets the same field as --cycles, so the later of the two wins. For example, 0.5
            // seconds gives 2000000 cycles.
            o.Cycles = static_cast<int64_t>(ParseNumber<double>(a, value()) * RealHz);
        } else if (a == "--speed") {
            o.Speed = ParseNumber<double>(a, value());
            if (o.Speed <= 0)
                throw TUsageError("--speed: must be above 0");
        } else if (a == "--unthrottled") {
            o.Unthrottled = true;
        } else if (a == "--save-memory") {
            o.SaveMemory = true;
        } else if (a == "--save-memory-map") {
            o.SaveMemoryMap = true;
        } else {
            throw TUsageError("unknown option '" + a + "'");
        }
    }
    return o;
}

// A lone carriage return would send the terminal's cursor back to the line start, and the next
// text would overwrite the line.
std::string ForTerminal(std::string Text)
{
    std::ranges::replace(Text, '\r', '\n');
    return Text;
}

}  // namespace

std::string HeadlessUsage()
{
    return "usage: emulator --headless [--home DIR] [--rom-version 1.40|1.90|1.91|2.0|2.1|2.2]\n"
           "                [--exp] [--cpm] [--pibox] [--module datapack|micropage]\n"
           "                [--cycles N | --seconds S] [--speed X | --unthrottled]\n"
           "                [--save-memory] [--save-memory-map]\n"
           "Runs the NewBrain without a window for N cycles or S emulated seconds (default 1 s)\n"
           "at X times the real 4 MHz machine, then prints the speed reached.\n";
}

int RunHeadless(const std::vector<std::string>& Args, const std::filesystem::path& DefaultHome,
                std::ostream& Out, std::ostream& Err)
{
    TOptions options;
    try {
        options = ParseOptions(Args, DefaultHome);
    } catch (const TUsageError& e) {
        Err << "emulator: " << e.what() << "\n" << HeadlessUsage();
        return 2;
    }

    // Declared before the emulator that is given it, so it is destroyed after it.
    TSystemClock clock;
    TEmulator emulator(clock);
    TMachineConfig& config = emulator.Config;
    config.Home = options.Home;
    try {
        config.ReadRomVersion();
        // An unresolved path makes value() throw, which the handler below reports like any other
        // setup failure.
        config.Perif.LoadFile(ResolveInFolder(config.Home, "Peripherals.ini").value());
    } catch (const std::exception& e) {
        Err << e.what() << "\n";
        return 1;
    }
    // Applied after ReadRomVersion, so that reading the version cannot undo the user's choice.
    if (options.RomVersion && !config.SetRomVersionText(*options.RomVersion)) {
        Err << "emulator: --rom-version: unknown version '" << *options.RomVersion << "'\n" << HeadlessUsage();
        return 2;
    }
    config.WithExpansion = options.Exp;
    config.WithCPM = options.Cpm;
    config.WithPibox = options.Pibox;
    config.Module = options.Module;
    emulator.Loop.Values().MHz = options.Speed;
    emulator.Loop.Throttled = !options.Unthrottled;
    emulator.Loop.OnMessage = [&Err](const std::string& Text) { Err << ForTerminal(Text) << "\n"; };

    const auto wallStart = std::chrono::steady_clock::now();
    try {
        emulator.Start();
        // Throttled, the ticks come about every millisecond, as from the
        // window's timer; unthrottled, back to back.
        auto nextTick = std::chrono::steady_clock::now();
        // The count is checked only between ticks, so a run can pass the requested number; the
        // report therefore uses CyclesRun. Zero cycles runs no tick at all.
        while (emulator.Loop.CyclesRun() < options.Cycles) {
            emulator.Loop.Tick();
            if (!options.Unthrottled) {
                // A late tick moves the schedule on instead of leaving a backlog. If the last tick
                // was due at 10 ms and the work ended at 14 ms, the next is due at 14, not 11, so
                // no burst of ticks follows to catch up.
                nextTick = std::max(nextTick + std::chrono::milliseconds(1), std::chrono::steady_clock::now());
                std::this_thread::sleep_until(nextTick);
            }
        }
    } catch (const std::exception& e) {
        Err << e.what() << "\n";
        return 1;
    }
    // Taken before the saving below, so writing memory does not lower the reported speed; the time
    // spent in Start is included.
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();

    try {
        if (options.SaveMemory)
            emulator.SaveMemoryToDisk();
        if (options.SaveMemoryMap)
            Out << ForTerminal(emulator.SaveMemoryMap()) << "\n";
    } catch (const std::exception& e) {
        Err << e.what() << "\n";
        return 1;
    }

    const int64_t cycles = emulator.Loop.CyclesRun();
    const double emulated = static_cast<double>(cycles) / RealHz;
    char line[160];
    // Speed is emulated time over wall time: 8000000 cycles in 0.5 s give emulated_s=2.000 and
    // speed=4.00. A wall time of zero prints 0.00 instead of dividing by it.
    std::snprintf(line, sizeof line, "cycles=%lld emulated_s=%.3f wall_s=%.3f speed=%.2f",
                  static_cast<long long>(cycles), emulated, wall, wall > 0 ? emulated / wall : 0.0);
    Out << line << "\n";
    return 0;
}

}  // namespace nb
