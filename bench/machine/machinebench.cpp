// How fast the whole machine runs: the Z80 core with the NewBrain's memory
// hooks, ports, interrupt schedule and fetch hook, unthrottled, on a program
// that keeps the CPU busy with interrupts enabled and acknowledged as the OS
// does. Prints the speed as a multiple of the real 4 MHz machine: with the
// debugger hidden, with it shown holding 16 breakpoints, and with the serial
// channel open as a TCP connection to a loopback listener, serviced between
// ticks as the headless runner does.
//
// usage: machinebench [emulated seconds, default 60]
#include "machine/Emulator.h"
#include "foundation/HostClock.h"
#include "hostports/QtHostPorts.h"

#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>

#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

void WriteFile(const fs::path& Path, const std::vector<char>& Bytes)
{
    std::ofstream(Path, std::ios::binary).write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
}

// Runs the busy program for Seconds of emulated time; with Host, the serial
// channel is open through it as Options say; DebuggerShown as the debugger
// window shown. Prints the figures under Label.
void Run(const fs::path& Home, double Seconds, nb::THostPorts* Host, const nb::TOptionsSettings& Options,
         const char* Label, bool DebuggerShown)
{
    nb::TSystemClock clock;
    nb::TEmulator emulator(clock);
    emulator.Config.Home = Home;
    emulator.Loop.Throttled = false;
    emulator.Options = Options;
    // Breakpoints the program never reaches: shown, the per-instruction check
    // tests every PC.
    std::vector<std::string> breakpoints;
    for (int i = 0; i < 16; ++i)
        breakpoints.push_back(nb::Hex4(0xC000 + 2 * i));
    emulator.Debugger.SetBreakpoints(breakpoints);
    emulator.Debugger.SetVisible(DebuggerShown);
    emulator.Start();
    if (Host) {
        emulator.Comms.SetHost(Host);
        emulator.Comms.OpenComm(nb::TPCPort::pcpCOM1);  // as a port-7 write with bits 4 and 5 does
        if (!emulator.Loop.Values().PendingMessage.empty()) {
            std::printf("%s: the channel did not open: %s\n", Label, emulator.Loop.Values().PendingMessage.c_str());
            return;
        }
    }

    const auto cycles = static_cast<int64_t>(Seconds * 4000000.0);
    const auto start = std::chrono::steady_clock::now();
    const std::clock_t cpuStart = std::clock();
    while (emulator.Loop.CyclesRun() < cycles) {
        emulator.Loop.Tick();
        emulator.Comms.Service();
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpu = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    if (emulator.Loop.Values().Debugging) {
        std::printf("%s: a breakpoint was reached; the figures would be wrong\n", Label);
        return;
    }

    nb::TNBMemory& memory = emulator.Machine()->Memory();
    const int clockInts = memory.Peek(0x4000) | memory.Peek(0x4001) << 8;
    const int copInts = memory.Peek(0x4002) | memory.Peek(0x4003) << 8;
    int64_t rounds = 0;
    for (int i = 3; i >= 0; --i)
        rounds = rounds << 8 | memory.Peek(static_cast<uint16_t>(0x4004 + i));
    // T-states of one round of the program's main loop, counted by hand from
    // busy.asm; with the interrupt handlers they account for the cycles run.
    constexpr int64_t RoundCycles = 33661;
    const double emulated = static_cast<double>(emulator.Loop.CyclesRun()) / 4000000.0;
    std::printf("%s: %.1f emulated s in %.3f s wall, %d clock and %d COP interrupts handled\n", Label, emulated, wall,
                clockInts, copInts);
    std::printf("%s: %lld main loop rounds = %.1f%% of the cycles (the rest in interrupt handlers)\n", Label,
                static_cast<long long>(rounds),
                100.0 * static_cast<double>(rounds * RoundCycles) / static_cast<double>(emulator.Loop.CyclesRun()));
    std::printf("%s: speed %.1f x the real 4 MHz NewBrain (%.0f MHz equivalent)\n", Label, emulated / wall,
                emulated / wall * 4.0);
    // On a busy host the wall clock counts other programs' time too.
    std::printf("%s: %.3f s of processor time: %.1f x the real machine per processor second\n", Label, cpu,
                emulated / cpu);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const double seconds = argc > 1 ? std::atof(argv[1]) : 60.0;
    const fs::path home = fs::temp_directory_path() / "nb-machinebench";
    fs::create_directories(home / "roms");
    for (const char* name : {"Aben191.rom", "cd.rom", "ZRT20AB.rom"})
        WriteFile(home / "roms" / name, std::vector<char>(8192, 0));
    std::ifstream program(BENCH_ROM, std::ios::binary);
    WriteFile(home / "roms" / "ef1x.rom", {std::istreambuf_iterator<char>(program), std::istreambuf_iterator<char>()});

    Run(home, seconds, nullptr, nb::TOptionsSettings(), "machine (debugger hidden)", false);
    Run(home, seconds, nullptr, nb::TOptionsSettings(), "machine (debugger shown, 16 breakpoints)", true);

    // The peer: a loopback listener that takes whatever arrives.
    QTcpServer listener;
    if (!listener.listen(QHostAddress::LocalHost, 0)) {
        std::printf("machine+tcp: no loopback listener: %s\n", listener.errorString().toStdString().c_str());
        return 1;
    }
    QObject::connect(&listener, &QTcpServer::newConnection, &listener, [&listener] {
        QTcpSocket* peer = listener.nextPendingConnection();
        QObject::connect(peer, &QTcpSocket::readyRead, peer, [peer] { peer->readAll(); });
    });
    nb::TQtHostPorts host(true);
    nb::TOptionsSettings tcp;
    tcp.TcpEnabled = true;
    tcp.TcpAddress = "127.0.0.1";
    tcp.TcpPort = std::to_string(listener.serverPort());
    Run(home, seconds, &host, tcp, "machine+tcp", false);
    fs::remove_all(home);
    return 0;
}
