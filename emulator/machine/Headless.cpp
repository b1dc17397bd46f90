/*
 * Runs the emulated machine without a window from set-up to exit status. Settings go into a
 * TEmulator first, because Start builds the machine from them; then tape, cassette and disks are
 * put in, the loop ticks for the requested cycles, and the requested outputs are written from the
 * machine as it stands at the end. Results go to Out and problems to Err. A failure ends the run
 * early with 1, and a bad command line or breakpoint with a usage status.
 */
#include "machine/Headless.h"

#include "machine/Emulator.h"
#include "machine/RecordingLoad.h"
#include "cli/Program.h"
#include "foundation/StopSignals.h"
#include "foundation/HostClock.h"
#include "foundation/HostFiles.h"
#include "foundation/IniFile.h"
#include "hostports/OptionsSettings.h"
#include "display/PngWriter.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <optional>
#include <ostream>
#include <thread>

namespace nb {

namespace {

// Printable ASCII as itself, anything else as '.'.
std::string Printable(std::string Text)
{
    // Bytes above 127 are caught whether char is signed or not: they are either negative, so below
    // 32, or above 126.
    std::ranges::replace_if(
        Text, [](char c) { return c < 32 || c > 126; }, '.');
    return Text;
}

// The channel options over what Config.Ini chose. TCP runs through the serial
// channel, which must not be "No COM" for it.
void ApplyChannelOptions(const TEmulatorOptions& o, TEmulator& Emulator)
{
    // Works on settings already loaded from the file and changes only what an option asks for, so
    // it must run after Options.Load.
    TOptionsSettings& s = Emulator.Options;
    const bool line = o.Serial || o.Tcp || o.TcpListen;
    // A port number already in 0 to 3 is kept; anything else becomes 0, but only when one of the
    // three line options is given.
    if (line && (s.ComPort < 0 || s.ComPort > 3))
        s.ComPort = 0;
    if (o.Serial) {
        s.ComDevice = *o.Serial;
        // The file may have switched TCP on, which would compete with the requested device.
        s.TcpEnabled = false;
    } else if (o.Tcp) {
        s.TcpEnabled = true;
        s.ClientServer = 0;
        s.TcpAddress = o.Tcp->first;
        s.TcpPort = o.Tcp->second;
    } else if (o.TcpListen) {
        // TcpAddress is left alone here, so an address from the settings file still applies to the
        // server.
        s.TcpEnabled = true;
        s.ClientServer = 1;
        s.TcpPort = *o.TcpListen;
    }
    if (o.Printer) {
        s.Printer = 0;
        Emulator.Comms.PrinterFile = *o.Printer;
    }
}

// Line breaks a terminal shows: a carriage return of its own would write over its line.
std::string ForTerminal(std::string Text)
{
    // A carriage return followed by a line feed stays as it is, so "a\r\nb" is unchanged while
    // "a\rb" becomes "a\nb".
    for (size_t i = 0; i < Text.size(); ++i)
        if (Text[i] == '\r' && (i + 1 == Text.size() || Text[i + 1] != '\n'))
            Text[i] = '\n';
    return Text;
}

// The host's own date and time format, as the window shows it.
std::string LocalNow()
{
    const std::time_t now = std::time(nullptr);
    char text[64] = "";
    // localtime returns null when it cannot convert the time; the text then stays empty.
    if (const std::tm* local = std::localtime(&now))
        std::strftime(text, sizeof text, "%c", local);
    return text;
}

// Needs a built machine, since Machine() is dereferenced at once.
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

int RunHeadless(const std::vector<std::string>& Args, const std::filesystem::path& DefaultHome,
                std::ostream& Out, std::ostream& Err, THostPorts* Host)
{
    TEmulatorOptions options;
    // Set before parsing, so that --home replaces it only when given.
    options.Home = DefaultHome;
    const auto program = EmulatorCommandLine(options);
    // A status from Parse means the program is to end here with that status; without one the run
    // goes ahead.
    if (const auto status = program->Parse(Args, Out, Err))
        return *status;
    return RunHeadless(options, Out, Err, Host);
}

int RunHeadless(const TEmulatorOptions& options, std::ostream& Out, std::ostream& Err, THostPorts* Host)
{
    TSystemClock clock;
    TEmulator emulator(clock);
    TMachineConfig& config = emulator.Config;
    config.Home = options.Home;
    try {
        config.ReadRomVersion();
        // value() throws when the name cannot be resolved, so a missing file ends in the same
        // handler as an unreadable one.
        config.Perif.LoadFile(ResolveInFolder(config.Home, "Peripherals.ini").value());
    } catch (const std::exception& e) {
        Err << e.what() << "\n";
        return 1;
    }
    // Has to follow ReadRomVersion, which would otherwise overwrite the version chosen on the
    // command line.
    if (options.RomVersion)
        config.SetRomVersionText(*options.RomVersion);  // checked by the command line
    emulator.Options.Load(ReadConfigIni(config.Home));
    ApplyChannelOptions(options, emulator);
    emulator.Comms.SetHost(Host);
    // These four are assigned whether or not their options were given, so the equipment of a
    // headless boot comes from the command line alone.
    config.WithExpansion = options.Exp;
    config.WithCPM = options.Cpm;
    config.WithPibox = options.Pibox;
    config.Module = options.Module;
    emulator.Loop.Values().MHz = options.Speed;
    emulator.Loop.Throttled = !options.Unthrottled;
    // Only a picture of the end needs the frames painted; --print-screen reads the text.
    emulator.PaintOnVideoWrites = options.Screenshot || options.Capture;
    emulator.Loop.OnMessage = [&Err](const std::string& Text) { Err << ForTerminal(Text) << "\n"; };
    emulator.Status.OnMessage = emulator.Loop.OnMessage;
    for (const std::string& problem : emulator.Keyboard.LoadKeyMaps(config.Home))
        Err << "emulator: " << problem << "\n";
    // --type follows the keyboard language of "Config.Ini", as the window does.
    try {
        TOptionsSettings stored;
        stored.Load(TIniFile::Load(ResolveInFolder(config.Home, "Config.Ini").value()));
        emulator.Keyboard.EnglishKeyboard = stored.EnglishKeyboard;
    } catch (const std::exception& e) {
        // A "Config.Ini" that cannot be read: every setting takes its default.
        Err << "emulator: " << ForTerminal(e.what()) << "; the settings' defaults are used\n";
    }
    TDebugger& debugger = emulator.Debugger;
    // Symbols are loaded before the breakpoints are looked at, because a breakpoint may be one of
    // their labels.
    try {
        if (options.Symbols)
            debugger.LoadSymbols(*options.Symbols);
    } catch (const std::exception& e) {
        Err << "emulator: --symbols: " << e.what() << "\n";
        return 1;
    }
    // Each breakpoint is tried before a machine is built, so a misspelt label is reported at once
    // and not as "never reached" after a long run.
    for (const std::string& text : options.Breaks) {
        if (!debugger.BreakpointAddress(text)) {
            Err << "emulator: --break: '" << text << "' is neither four hexadecimal digits nor a label of the symbols file\n";
            return cli::ExitUsage;
        }
    }
    // Breakpoints count as in the window with the debugger shown.
    debugger.SetBreakpoints(options.Breaks);
    debugger.SetVisible(!options.Breaks.empty());
    // True once the debugger has halted the machine or the host asked the program to stop. It ends
    // a run early and also decides whether typing starts at all.
    auto stopped = [&emulator] { return emulator.Loop.Values().Debugging || StopRequested(); };

    // Taken before the machine is built, so the reported speed includes building, loading and
    // typing.
    const auto wallStart = std::chrono::steady_clock::now();
    try {
        if (options.LoadState) {
            try {
                emulator.States.LoadFile(*options.LoadState);
                // The command line's breakpoints over the state's.
                if (!options.Breaks.empty())
                    debugger.SetBreakpoints(options.Breaks);
            } catch (const TStateError& e) {
                Err << "emulator: --load-state: " << e.what() << "\n";
                return 1;
            }
        } else {
            emulator.Start();
        }
        TNBMachine& machine = *emulator.Machine();
        if (options.Tape) {
            machine.Tape().LoadTape(*options.Tape);
            // The outcome of loading is read back from the tape itself.
            if (!machine.Tape().TapeLoaded())
                return 1;
        }
        if (options.Load && IsRecording(*options.Load)) {
            const TRecordingLoad loaded = LoadRecording(machine, *options.Load, config.Home);
            for (const std::string& line : loaded.Lines)
                Err << line << "\n";
            if (!loaded.Done) {
                Err << "emulator: --load: " << loaded.Error << "\n";
                return 1;
            }
            Err << "emulator: --load: the next cassette read loads " << loaded.File.filename().string() << "\n";
        } else if (options.Load) {
            // Only the file name counts: "games/x.bas" looks for x.bas in the cassette folder.
            const auto file = ResolveInFolder(machine.Cop().Root(), options.Load->filename().string());
            // With an error code is_regular_file does not throw, and a failed query counts as no
            // file.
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
        // window's timer, or later while the machine is ahead of the clock;
        // unthrottled, back to back.
        auto run = [&](int64_t Cycles) {
            // The end is relative to the cycles already run, typing included: at 4500000, a run of
            // 4000000 goes on to 8500000. The count is tested between ticks, so a run may end
            // slightly past it.
            const int64_t end = emulator.Loop.CyclesRun() + Cycles;
            auto nextTick = std::chrono::steady_clock::now();
            while (emulator.Loop.CyclesRun() < end && !stopped()) {
                emulator.Loop.Tick();
                emulator.Comms.Service();
                if (!options.Unthrottled) {
                    // The next tick is timed from the previous target and not from now, so a small
                    // oversleep is made up. With a target of 10 ms and 1 ms until due, waking at
                    // 10.4 still aims for 11. If 11 has already passed, the present time becomes
                    // the target, so a long delay causes no burst of ticks to catch up.
                    nextTick = std::max(nextTick + std::chrono::milliseconds(emulator.Loop.MsUntilDue()),
                                        std::chrono::steady_clock::now());
                    std::this_thread::sleep_until(nextTick);
                }
            }
        };
        run(options.Cycles);
        if (options.Type && !stopped()) {
            // Import also returns false after a stop request, which is not the machine's refusal
            // and gets no message.
            if (!emulator.Import(*options.Type) && !StopRequested())
                Err << "emulator: --type: the machine took no keys; typing stopped\n";
            if (!emulator.Keyboard.Skipped().empty())
                Err << "emulator: --type: not typed, no NewBrain key in the key maps: "
                    << TNbKeyBoard::Readable(emulator.Keyboard.Skipped()) << "\n";
            run(options.Cycles);
        }
    } catch (const std::exception& e) {
        Err << ForTerminal(e.what()) << "\n";
        return 1;
    }
    // Measured before the outputs are written, so that slow files do not lower the speed.
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    // A message the last tick left would otherwise never be seen.
    if (std::string& pending = emulator.Loop.Values().PendingMessage; !pending.empty()) {
        Err << ForTerminal(pending) << "\n";
        pending.clear();
    }

    try {
        if (options.SaveState) {
            try {
                emulator.States.SaveFile(*options.SaveState);
            } catch (const TStateError& e) {
                Err << "emulator: --save-state: " << e.what() << "\n";
                return 1;
            }
        }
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
        // Surface holds the final picture because PaintOnVideoWrites was switched on above for
        // this option and --capture.
        if (options.Screenshot)
            WritePng(*options.Screenshot, TFrameBuffer::Width, TFrameBuffer::Height, emulator.Surface.Pixels);
        if (options.Capture)
            Out << screen.CaptureToDisk() << "\n";
        // Null when the machine has no disk controller. The image is written before SetDirs
        // replaces the names of both drives.
        if (TDiskController* disk = emulator.Machine()->Disk()) {
            if (options.SaveDisk)
                disk->Drives().WriteDisk(*options.SaveDisk);
            disk->Drives().SetDirs({"", ""});
        }
        // A breakpoint hit prints the debug screen even without --print-debug.
        if (options.PrintDebug || emulator.Loop.Values().Debugging)
            PrintDebugScreen(emulator, Out);
    } catch (const std::exception& e) {
        Err << ForTerminal(e.what()) << "\n";
        return 1;
    }

    const int64_t cycles = emulator.Loop.CyclesRun();
    const double emulated = static_cast<double>(cycles) / RealHz;
    char line[160];
    // 12000000 cycles are 3.000 emulated seconds; over 1.5 seconds of wall time the speed is 2.00.
    // A wall time of zero prints 0.00 instead of dividing by it.
    std::snprintf(line, sizeof line, "cycles=%lld emulated_s=%.3f wall_s=%.3f speed=%.2f",
                  static_cast<long long>(cycles), emulated, wall, wall > 0 ? emulated / wall : 0.0);
    Out << line << "\n";
    // The first hit ends the run, so one address is reported; without a hit each breakpoint is
    // listed as given.
    if (const auto hit = debugger.LastBreak()) {
        Out << "break: " << Hex4(*hit) << " reached\n";
    } else {
        for (const std::string& text : options.Breaks)
            Out << "break: " << text << " never reached\n";
    }
    // The run went on without the printer, but what was printed is not in the file.
    return emulator.Comms.PrintingFailed() ? 1 : 0;
}

}  // namespace nb
