// Prints, for each configuration: the state's size, the time to save it to a file and to load
// it (a fresh machine built and the state put into it), the time of one ring state (capture and
// compress) as a share of the emulated second it covers at 1x, and the full ring's memory.
#include "foundation/HostClock.h"
#include "machine/Emulator.h"

#include <chrono>
#include <cstdio>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

class TStillClock final : public nb::THostClock {
public:
    uint32_t Milliseconds() override { return 100000; }
    void Sleep(int) override {}
};

struct TConfig {
    const char* Name;
    bool Expansion;
    bool Disk;
};

double Ms(std::chrono::steady_clock::duration D)
{
    return std::chrono::duration<double, std::milli>(D).count();
}

void Copy(const fs::path& From, const fs::path& To)
{
    fs::copy_file(From, To, fs::copy_options::overwrite_existing);
}

fs::path MakeHome()
{
    const fs::path home = fs::temp_directory_path() / "nb-statebench";
    fs::remove_all(home);
    fs::create_directories(home / "roms");
    fs::create_directories(home / "Discs" / "work");
    const fs::path images = FIRMWARE_IMAGE_DIR;
    for (const char* name : {"Aben191.rom", "ZRT20AB.rom", "cd.rom", "ef1x.rom"})
        Copy(images / name, home / "roms" / name);
    for (const auto& [built, name] : {std::pair{"expansion-pos.rom", "16#8#83.POS"},
                                      std::pair{"expansion-mtv.rom", "10#8#83.MTV"},
                                      std::pair{"expansion-aci.rom", "19#8#83.ACI"},
                                      std::pair{"cpmboot.rom", "31#5#83.CPM"}})
        Copy(images / built, home / "roms" / name);
    Copy(images / "System.Dsk", home / "Discs" / "System.Dsk");
    Copy(fs::path(CHARSET_DIR) / "CharSet2.chr", home / "CharSet2.chr");
    // A disk with 300 KB of files, as a user's might hold.
    std::vector<uint8_t> bytes(100000);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>((i * 2654435761u) >> 13);
    for (const char* name : {"A.DAT", "B.DAT", "C.DAT"}) {
        FILE* f = std::fopen((home / "Discs" / "work" / name).c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    return home;
}

void Measure(const TConfig& C, const fs::path& Home)
{
    TStillClock clock;
    nb::TEmulator e(clock);
    e.Config.Home = Home;
    e.Config.WithExpansion = C.Expansion || C.Disk;
    e.Config.WithCPM = C.Disk;
    e.Loop.Throttled = false;
    e.Start();
    if (C.Disk)
        e.Machine()->Disk()->Drives().SetDir1("work");
    const int64_t end = e.Loop.CyclesRun() + 8000000;
    while (e.Loop.CyclesRun() < end)
        e.Loop.Tick();

    const fs::path file = Home / "bench.nbs";
    constexpr int Rounds = 20;
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < Rounds; ++i)
        e.States.SaveFile(file);
    const double save = Ms(std::chrono::steady_clock::now() - t0) / Rounds;

    t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < Rounds; ++i)
        e.States.LoadFile(file);
    const double load = Ms(std::chrono::steady_clock::now() - t0) / Rounds;

    // The ring at 1x: one capture and push per emulated second.
    // Positions behind the machine's, so that the rewinds below find them.
    size_t stateBytes = 0;
    const uint64_t now = e.Machine()->Instructions();
    t0 = std::chrono::steady_clock::now();
    for (size_t i = 0; i < nb::TRewindRing::DefaultCapacity; ++i) {
        const auto state = e.States.Capture();
        stateBytes = state.size();
        e.States.Ring().Push(state, now - nb::TRewindRing::DefaultCapacity + i);
    }
    const double ring = Ms(std::chrono::steady_clock::now() - t0) / nb::TRewindRing::DefaultCapacity;
    const double ringMb = static_cast<double>(e.States.Ring().MemoryBytes()) / 1e6;
    t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < Rounds; ++i)
        if (!e.States.Rewind())
            std::printf("rewind found no state\n");
    const double rewind = Ms(std::chrono::steady_clock::now() - t0) / Rounds;

    std::printf("%-10s state %7zu B  file %7ju B  save %6.2f ms  load %6.2f ms  ring state %5.2f ms = %.3f %% of "
                "a core at 1x  ring of 60 %6.2f MB  rewind step %5.2f ms\n",
                C.Name, stateBytes, static_cast<uintmax_t>(fs::file_size(file)), save, load, ring,
                ring / 1000.0 * 100.0, ringMb, rewind);
}

}  // namespace

int main()
{
    const fs::path home = MakeHome();
    for (const TConfig& c : {TConfig{"base", false, false}, TConfig{"expansion", true, false},
                             TConfig{"disk", false, true}})
        Measure(c, home);
    fs::remove_all(home);
}
