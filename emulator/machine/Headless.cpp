/*
 * Runs the emulator without a window and reports the outcome on two streams and as an exit code.
 * RunHeadless turns the arguments into a TOptions, lays them over the settings from the program
 * folder, builds the machine, then loops over Tick and Comms.Service until enough cycles have run
 * or a breakpoint stops it. Typed text gets a second run of the same length. The requested output
 * follows while the machine still exists, and a summary closes it. The configuration must be
 * complete before Start, which builds the machine from it.
 */
#include "machine/Headless.h"

#include "machine/Emulator.h"
#include "foundation/HostClock.h"
#include "foundation/HostFiles.h"
#include "foundation/IniFile.h"
#include "hostports/OptionsSettings.h"
#include "display/PngWriter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <thread>
#include <type_traits>

namespace nb {

namespace {

constexpr double RealHz = 4000000.0;

// Filled by ParseOptions and only read afterwards. An empty optional means the option was not
// given, which leaves the value from the program folder, or the machine's default, in force.
struct TOptions {
    std::filesystem::path Home;
    std::optional<std::string> RomVersion;
    bool Exp = false;
    bool Cpm = false;
    bool Pibox = false;
    TPerif Module = TPerif::pNone;
    int64_t Cycles = static_cast<int64_t>(RealHz);  // one emulated second
    // A multiple of the real machine's speed, not a frequency: it goes to the loop's MHz, where
    // 1.0 stands for 4 MHz.
    double Speed = 1.0;
    bool Unthrottled = false;
    bool SaveMemory = false;
    bool SaveMemoryMap = false;
    std::optional<std::string> Type;     // typed after the first run, then the run repeats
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
    // The host channels instead of what Config.Ini chooses.
    std::optional<std::string> Serial;
    std::optional<std::pair<std::string, std::string>> Tcp;  // host, port
    std::optional<std::string> TcpListen;                     // port
    std::optional<std::filesystem::path> Printer;
};

// Marks a mistake in the command line, so that RunHeadless can answer it with the usage text and
// exit code 2, while failures of the run itself give 1.
class TUsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Accepts a number only if it fills the whole text, is not negative and, for floating point, is
// finite. For 3x the conversion stops at x, short of the end, and is refused; empty text and
// values out of T's range give an error code. The finite test is needed because from_chars reads
// inf and nan as numbers, and nan would pass the comparison with zero. Zero is accepted, so
// callers that forbid it test for it themselves.
template <class T>
T ParseNumber(const std::string& Option, const std::string& Text)
{
    T value{};
    const auto [end, ec] = std::from_chars(Text.data(), Text.data() + Text.size(), value);
    bool finite = true;
    if constexpr (std::is_floating_point_v<T>)
        finite = std::isfinite(value);
    if (ec != std::errc() || end != Text.data() + Text.size() || value < T{} || !finite)
        throw TUsageError(Option + ": not a valid number: '" + Text + "'");
    return value;
}

// A TCP port number as the options keep it.
std::string PortText(const std::string& Option, const std::string& Text)
{
    // ParseNumber lets 0 through, so the range is tested here. The text is returned rather than
    // the number because the TCP settings hold the port as a string.
    if (const auto port = ParseNumber<int>(Option, Text); port < 1 || port > 65535)
        throw TUsageError(Option + ": the port must be 1 to 65535, not " + Text);
    return Text;
}

// The text of --type: "\r" is the Enter key, "\\" a backslash.
std::string TypedText(const std::string& Text)
{
    std::string typed;
    for (size_t i = 0; i < Text.size(); ++i) {
        if (Text[i] == '\\' && i + 1 < Text.size() && (Text[i + 1] == 'r' || Text[i + 1] == '\\')) {
            typed += Text[i + 1] == 'r' ? '\r' : '\\';
            ++i;
        } else {
            typed += Text[i];
        }
    }
    return typed;
}

// Printable ASCII as itself, anything else as '.'.
std::string Printable(std::string Text)
{
    // Bytes above 127 become dots whether char is signed, where they are negative and below 32, or
    // unsigned, where they exceed 126.
    std::ranges::replace_if(Text, [](char c) { return c < 32 || c > 126; }, '.');
    return Text;
}

// Walks the arguments once. A repeated option overwrites the earlier value, except --break, which
// collects. Rules that involve several options are tested after the loop, so the order of the
// arguments does not matter. Throws TUsageError at the first problem; file names and ROM versions
// are not checked here.
TOptions ParseOptions(const std::vector<std::string>& Args, const std::filesystem::path& DefaultHome)
{
    TOptions o;
    o.Home = DefaultHome;
    for (size_t i = 0; i < Args.size(); ++i) {
        const std::string& a = Args[i];
        // Moves i on to the value, so the loop's own step then passes over it. The next argument
        // is taken whatever it looks like, even when it starts with dashes. The reference points
        // into Args and stays valid after i moves.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= Args.size())
                throw TUsageError(a + " needs a value");
            return Args[++i];
        };
        // Accepted with no effect, since the run is already a headless one; without this branch it
        // would be an unknown option.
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
            // For example 2.5 seconds give 10000000 cycles. The limit is tested on the double,
            // because converting one that does not fit int64_t is undefined behaviour.
            const double cycles = ParseNumber<double>(a, value()) * RealHz;
            // Beyond this the cycle count would not fit its integer.
            if (cycles >= 9.0e18)
                throw TUsageError("--seconds: too many seconds");
            o.Cycles = static_cast<int64_t>(cycles);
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
        } else if (a == "--type") {
            o.Type = TypedText(value());
        } else if (a == "--tape") {
            o.Tape = value();
        } else if (a == "--load") {
            o.Load = value();
        } else if (a == "--screenshot") {
            o.Screenshot = value();
        } else if (a == "--print-screen") {
            o.PrintScreen = true;
        } else if (a == "--capture") {
            o.Capture = true;
        } else if (a == "--break") {
            o.Breaks.push_back(value());
        } else if (a == "--print-debug") {
            o.PrintDebug = true;
        } else if (a == "--symbols") {
            o.Symbols = value();
        } else if (a == "--disk-a") {
            o.DiskA = value();
        } else if (a == "--disk-b") {
            o.DiskB = value();
        } else if (a == "--save-disk") {
            o.SaveDisk = value();
        } else if (a == "--serial") {
            o.Serial = value();
        } else if (a == "--tcp") {
            const std::string& peer = value();
            // The last colon divides host and port, so an address with colons of its own stays in
            // one piece. An empty host is refused here and a bad port in PortText.
            const size_t colon = peer.rfind(':');
            if (colon == std::string::npos || colon == 0)
                throw TUsageError("--tcp: expected HOST:PORT, not '" + peer + "'");
            o.Tcp.emplace(peer.substr(0, colon), PortText(a, peer.substr(colon + 1)));
        } else if (a == "--tcp-listen") {
            o.TcpListen = PortText(a, value());
        } else if (a == "--printer") {
            o.Printer = value();
        } else {
            throw TUsageError("unknown option '" + a + "'");
        }
    }
    // RunHeadless uses machine.Disk() for --disk-a and --disk-b without a null test and relies on
    // this rule.
    if ((o.DiskA || o.DiskB || o.SaveDisk) && !o.Cpm)
        throw TUsageError("--disk-a, --disk-b and --save-disk need --cpm");
    if (int(o.Serial.has_value()) + int(o.Tcp.has_value()) + int(o.TcpListen.has_value()) > 1)
        throw TUsageError("choose one of --serial, --tcp and --tcp-listen");
    return o;
}

// The channel options over what Config.Ini chose. TCP runs through the serial
// channel, which must not be "No COM" for it.
void ApplyChannelOptions(const TOptions& o, TEmulator& Emulator)
{
    // Must follow the loading of Config.Ini, which would otherwise overwrite these values. A
    // setting without its option stays as loaded; TcpEnabled is written in each of the three
    // cases, so that a stored choice cannot win over the command line.
    TOptionsSettings& s = Emulator.Options;
    const bool line = o.Serial || o.Tcp || o.TcpListen;
    if (line && (s.ComPort < 0 || s.ComPort > 3))
        s.ComPort = 0;
    if (o.Serial) {
        s.ComDevice = *o.Serial;
        s.TcpEnabled = false;
    } else if (o.Tcp) {
        s.TcpEnabled = true;
        s.ClientServer = 0;
        s.TcpAddress = o.Tcp->first;
        s.TcpPort = o.Tcp->second;
    } else if (o.TcpListen) {
        // TcpAddress is left as loaded here, so an address from Config.Ini still decides where the
        // server listens.
        s.TcpEnabled = true;
        s.ClientServer = 1;
        s.TcpPort = *o.TcpListen;
    }
    if (o.Printer) {
        s.Printer = 0;
        Emulator.Comms.PrinterFile = *o.Printer;
    }
}

std::string ForTerminal(std::string Text)
{
    // The messages separate lines with carriage returns, which on a terminal would write each line
    // over the last.
    std::ranges::replace(Text, '\r', '\n');
    return Text;
}

// The host's own date and time format, as the window shows it.
std::string LocalNow()
{
    const std::time_t now = std::time(nullptr);
    char text[64] = "";
    if (const std::tm* local = std::localtime(&now))
        std::strftime(text, sizeof text, "%c", local);
    return text;
}

void PrintDebugScreen(TEmulator& Emulator, std::ostream& Out)
{
    TNBMachine& machine = *Emulator.Machine();
    Emulator.Debugger.ShowDisasm(machine.Memory());
    const auto texts =
        Emulator.Debugger.PaintDebug(machine.Memory(), machine.Screen(), LocalNow(), Emulator.Loop.Suspended());
    for (const std::string& line : DebugScreenLines(texts))
        Out << line << "\n";
}

}  // namespace

std::string HeadlessUsage()
{
    // This text is kept by hand, so a change to the options in ParseOptions must be made here as
    // well.
    return "usage: emulator --headless [--home DIR] [--rom-version 1.40|1.90|1.91|2.0|2.1|2.2]\n"
           "                [--exp] [--cpm] [--pibox] [--module datapack|micropage]\n"
           "                [--cycles N | --seconds S] [--speed X | --unthrottled]\n"
           "                [--save-memory] [--save-memory-map]\n"
           "                [--tape NAME] [--load FILE] [--type TEXT]\n"
           "                [--print-screen] [--screenshot FILE.png] [--capture]\n"
           "                [--cpm [--disk-a NAME] [--disk-b NAME] [--save-disk FILE]]\n"
           "                [--symbols FILE] [--break ADDR]... [--print-debug]\n"
           "                [--serial DEVICE | --tcp HOST:PORT | --tcp-listen PORT] [--printer FILE]\n"
           "Runs the NewBrain without a window for N cycles or S emulated seconds (default 1 s)\n"
           "at X times the real 4 MHz machine, then prints the speed reached.\n"
           "  --tape NAME         load the tape NAME (a folder under Basic with _Dir.txt)\n"
           "  --load FILE         the next cassette read loads FILE (.bas or .bin) from the\n"
           "                      cassette folder, as \"Select File For Loading...\"\n"
           "  --type TEXT         after the run, type TEXT on the keyboard (\\r is Enter),\n"
           "                      then run as long again\n"
           "  --print-screen      print the screen's text rows, then \"VF: \" and the VF display\n"
           "  --screenshot FILE   save the screen as a PNG picture\n"
           "  --capture           write the raw screen capture ScrRaw.bin to the program folder\n"
           "  --symbols FILE      label names from FILE (as nbasm --symbols writes it) in the\n"
           "                      listing; a breakpoint may be a label\n"
           "  --break ADDR        stop at the first time the CPU reaches ADDR (four hexadecimal\n"
           "                      digits, or a label); print the debug screen and the listing\n"
           "  --print-debug       print the debug screen and the listing at the end of the run\n"
           "  --disk-a NAME       put the disk NAME (a folder under Discs) into drive A\n"
           "                      instead of cpmmaster; --disk-b NAME into drive B\n"
           "  --save-disk FILE    at the end, write the image of the drive last addressed\n"
           "                      to FILE, as \"Save Disk NOW\"; the disks go back into\n"
           "                      their folders when the run ends\n"
           "  --serial DEVICE     the serial channel on DEVICE (/dev/ttyUSB0, a pseudo-terminal)\n"
           "  --tcp HOST:PORT     the serial channel as a TCP connection to HOST\n"
           "  --tcp-listen PORT   the serial channel as a TCP server on PORT (loopback unless\n"
           "                      Config.Ini binds another address)\n"
           "  --printer FILE      what the machine prints is appended to FILE\n"
           "The channels' other settings come from Config.Ini (sections ComPorts, Printer, TCPIP).\n"
           "Key maps (Keymap.txt, Keymap1.txt) and character sets (CharSet2.chr, CharSet4.chr)\n"
           "are read from the program folder.\n";
}

// Returns 0 after a completed run, 1 when building the machine or handling a file, tape or disk
// fails, and 2 for a wrong command line. Messages and problems go to Err, results to Out. A
// breakpoint that stops the run, or is never reached, still gives 0.
int RunHeadless(const std::vector<std::string>& Args, const std::filesystem::path& DefaultHome,
                std::ostream& Out, std::ostream& Err, THostPorts* Host)
{
    TOptions options;
    try {
        options = ParseOptions(Args, DefaultHome);
    } catch (const TUsageError& e) {
        Err << "emulator: " << e.what() << "\n" << HeadlessUsage();
        return 2;
    }

    // Declared before the emulator, which keeps a reference to it and so must be destroyed first.
    TSystemClock clock;
    TEmulator emulator(clock);
    TMachineConfig& config = emulator.Config;
    config.Home = options.Home;
    try {
        config.ReadRomVersion();
        // value() throws when the file is not found, which the handler below turns into exit code
        // 1.
        config.Perif.LoadFile(ResolveInFolder(config.Home, "Peripherals.ini").value());
    } catch (const std::exception& e) {
        Err << e.what() << "\n";
        return 1;
    }
    if (options.RomVersion && !config.SetRomVersionText(*options.RomVersion)) {
        Err << "emulator: --rom-version: unknown version '" << *options.RomVersion << "'\n" << HeadlessUsage();
        return 2;
    }
    emulator.Options.Load(ReadConfigIni(config.Home));
    ApplyChannelOptions(options, emulator);
    emulator.Comms.SetHost(Host);
    config.WithExpansion = options.Exp;
    config.WithCPM = options.Cpm;
    config.WithPibox = options.Pibox;
    config.Module = options.Module;
    emulator.Loop.Values().MHz = options.Speed;
    emulator.Loop.Throttled = !options.Unthrottled;
    emulator.Loop.OnMessage = [&Err](const std::string& Text) { Err << ForTerminal(Text) << "\n"; };
    emulator.Status.OnMessage = emulator.Loop.OnMessage;
    for (const std::string& problem : emulator.Keyboard.LoadKeyMaps(config.Home))
        Err << "emulator: " << problem << "\n";
    // --type follows the keyboard language of "Config.Ini", as the window does.
    try {
        TOptionsSettings stored;
        stored.Load(TIniFile::Load(ResolveInFolder(config.Home, "Config.Ini").value()));
        emulator.Keyboard.EnglishKeyboard = stored.EnglishKeyboard;
    } catch (const std::exception&) {
        // No readable "Config.Ini": the default language.
    }
    // Symbols are loaded before the breakpoints are checked, since a breakpoint may name one of
    // their labels.
    TNewDebug& debugger = emulator.Debugger;
    try {
        if (options.Symbols)
            debugger.LoadSymbols(*options.Symbols);
    } catch (const std::exception& e) {
        Err << "emulator: --symbols: " << e.what() << "\n";
        return 1;
    }
    for (const std::string& text : options.Breaks) {
        if (!debugger.BreakpointAddress(text)) {
            Err << "emulator: --break: '" << text << "' is neither four hexadecimal digits nor a label of the symbols file\n"
                << HeadlessUsage();
            return 2;
        }
    }
    // Breakpoints count as in the window with the debugger shown.
    debugger.SetBreakpoints(options.Breaks);
    debugger.SetVisible(!options.Breaks.empty());
    // Debugging turning true is the sign that a breakpoint was hit; it ends the run loops and
    // skips the typing.
    auto stopped = [&emulator] { return emulator.Loop.Values().Debugging; };

    const auto wallStart = std::chrono::steady_clock::now();
    try {
        emulator.Start();
        TNBMachine& machine = *emulator.Machine();
        if (options.Tape) {
            machine.Tape().LoadTape(*options.Tape);
            if (!machine.Tape().TapeLoaded())
                return 1;
        }
        if (options.Load) {
            // Only the file name is used: a path such as /tmp/game.bas looks for game.bas in the
            // cassette folder. The error_code form makes a failed look-up count as no file instead
            // of throwing.
            const auto file = ResolveInFolder(machine.Cop().Root(), options.Load->filename().string());
            std::error_code ec;
            if (!file || !std::filesystem::is_regular_file(*file, ec)) {
                Err << "emulator: --load: no cassette file " << options.Load->filename().string() << " in "
                    << machine.Cop().Root().string() << "\n";
                return 1;
            }
            if (!machine.Cop().SelectFile(*file)) {
                Err << "emulator: --load: " << options.Load->filename().string()
                    << " is no cassette file (.bas or .bin)\n";
                return 1;
            }
        }
        if (options.DiskA)
            machine.Disk()->Drives().SetDir1(*options.DiskA);
        if (options.DiskB)
            machine.Disk()->Drives().SetDir2(*options.DiskB);
        // Throttled, the ticks come about every millisecond, as from the
        // window's timer; unthrottled, back to back.
        auto run = [&](int64_t Cycles) {
            // The target is relative to the cycles run so far, so the second call runs as long
            // again. A slice is not cut short, so the run may go past it: a first run of 1000000
            // cycles ends at 1040000, the first event at or after the target.
            const int64_t end = emulator.Loop.CyclesRun() + Cycles;
            auto nextTick = std::chrono::steady_clock::now();
            while (emulator.Loop.CyclesRun() < end && !stopped()) {
                emulator.Loop.Tick();
                emulator.Comms.Service();
                if (!options.Unthrottled) {
                    // The next tick is due 1 ms after the last, but not in the past. After a tick
                    // that slept or ran long, the schedule restarts from now and does not fire a
                    // burst of ticks to catch up.
                    nextTick = std::max(nextTick + std::chrono::milliseconds(1), std::chrono::steady_clock::now());
                    std::this_thread::sleep_until(nextTick);
                }
            }
        };
        run(options.Cycles);
        if (options.Type && !stopped()) {
            // Neither a refusal nor a skipped character ends the run: both are reported, and the
            // second run follows so that what was typed can take effect.
            if (!emulator.Import(*options.Type))
                Err << "emulator: --type: the machine took no keys; typing stopped\n";
            if (!emulator.Keyboard.Skipped().empty())
                Err << "emulator: --type: not typed, no NewBrain key in the key maps: "
                    << TNbKeyBoard::Readable(emulator.Keyboard.Skipped()) << "\n";
            run(options.Cycles);
        }
    } catch (const std::exception& e) {
        Err << e.what() << "\n";
        return 1;
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    // A message the last tick left would otherwise never be seen.
    if (std::string& pending = emulator.Loop.Values().PendingMessage; !pending.empty()) {
        Err << ForTerminal(pending) << "\n";
        pending.clear();
    }

    try {
        if (options.SaveMemory)
            emulator.SaveMemoryToDisk();
        if (options.SaveMemoryMap)
            Out << ForTerminal(emulator.SaveMemoryMap()) << "\n";
        TNBScreen& screen = emulator.Machine()->Screen();
        if (options.PrintScreen) {
            for (const std::string& row : screen.TextRows())
                Out << row << "\n";
            Out << "VF: " << Printable(screen.LedText) << "\n";
        }
        if (options.Screenshot)
            WritePng(*options.Screenshot, TFrameBuffer::Width, TFrameBuffer::Height, emulator.Surface.Pixels);
        if (options.Capture)
            Out << screen.CaptureToDisk() << "\n";
        // The image is written before the loop below changes the directory of each drive. The null
        // test covers a machine built without a disk controller.
        if (TNBDISCCtrl* disk = emulator.Machine()->Disk()) {
            if (options.SaveDisk)
                disk->Drives().WriteDisk(*options.SaveDisk);
            for (int drive = 0; drive < TDiskDrives::DriveCount; ++drive)
                disk->Drives().SetDir(drive, "");
        }
        if (options.PrintDebug || stopped())
            PrintDebugScreen(emulator, Out);
    } catch (const std::exception& e) {
        Err << e.what() << "\n";
        return 1;
    }

    const int64_t cycles = emulator.Loop.CyclesRun();
    // The cycles cover both runs and the ticks of the typing. With 8000000 cycles in 1 s of wall
    // time the line shows emulated_s=2.000 and speed=2.00; a wall time of zero gives speed 0 and
    // avoids the division.
    const double emulated = static_cast<double>(cycles) / RealHz;
    char line[160];
    std::snprintf(line, sizeof line, "cycles=%lld emulated_s=%.3f wall_s=%.3f speed=%.2f",
                  static_cast<long long>(cycles), emulated, wall, wall > 0 ? emulated / wall : 0.0);
    Out << line << "\n";
    // Only the last breakpoint hit is named; if none was hit, each one asked for is listed as not
    // reached.
    if (const auto hit = debugger.LastBreak()) {
        Out << "break: " << Hex4(*hit) << " reached\n";
    } else {
        for (const std::string& text : options.Breaks)
            Out << "break: " << text << " never reached\n";
    }
    return 0;
}

}  // namespace nb
