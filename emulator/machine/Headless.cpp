#include "machine/Headless.h"

#include "machine/Emulator.h"
#include "cli/Program.h"
#include "foundation/HostClock.h"
#include "foundation/HostFiles.h"
#include "display/PngWriter.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ostream>
#include <thread>

namespace nb {

namespace {

// Printable ASCII as itself, anything else as '.'.
std::string Printable(std::string Text)
{
    std::ranges::replace_if(Text, [](char c) { return c < 32 || c > 126; }, '.');
    return Text;
}

std::string ForTerminal(std::string Text)
{
    std::ranges::replace(Text, '\r', '\n');
    return Text;
}

}  // namespace

int RunHeadless(const std::vector<std::string>& Args, const std::filesystem::path& DefaultHome,
                std::ostream& Out, std::ostream& Err)
{
    TEmulatorOptions options;
    options.Home = DefaultHome;
    const auto program = EmulatorCommandLine(options);
    if (const auto status = program->Parse(Args, Out, Err))
        return *status;
    return RunHeadless(options, Out, Err);
}

int RunHeadless(const TEmulatorOptions& options, std::ostream& Out, std::ostream& Err)
{
    TSystemClock clock;
    TEmulator emulator(clock);
    TMachineConfig& config = emulator.Config;
    config.Home = options.Home;
    try {
        config.ReadRomVersion();
        config.Perif.LoadFile(ResolveInFolder(config.Home, "Peripherals.ini").value());
    } catch (const std::exception& e) {
        Err << e.what() << "\n";
        return 1;
    }
    if (options.RomVersion)
        config.SetRomVersionText(*options.RomVersion);  // checked by the command line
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
        // Throttled, the ticks come about every millisecond, as from the
        // window's timer; unthrottled, back to back.
        auto run = [&](int64_t Cycles) {
            const int64_t end = emulator.Loop.CyclesRun() + Cycles;
            auto nextTick = std::chrono::steady_clock::now();
            while (emulator.Loop.CyclesRun() < end) {
                emulator.Loop.Tick();
                if (!options.Unthrottled) {
                    nextTick = std::max(nextTick + std::chrono::milliseconds(1), std::chrono::steady_clock::now());
                    std::this_thread::sleep_until(nextTick);
                }
            }
        };
        run(options.Cycles);
        if (options.Type) {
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
    } catch (const std::exception& e) {
        Err << e.what() << "\n";
        return 1;
    }

    const int64_t cycles = emulator.Loop.CyclesRun();
    const double emulated = static_cast<double>(cycles) / RealHz;
    char line[160];
    std::snprintf(line, sizeof line, "cycles=%lld emulated_s=%.3f wall_s=%.3f speed=%.2f",
                  static_cast<long long>(cycles), emulated, wall, wall > 0 ? emulated / wall : 0.0);
    Out << line << "\n";
    return 0;
}

}  // namespace nb
