// Helpers for the machine tests: a temporary program folder with a ROM set,
// the assembled test programs, and a host clock the test moves by hand.
#pragma once

#include "machine/Emulator.h"
#include "foundation/HostClock.h"

#include "../TestFiles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace nbtest {

namespace fs = std::filesystem;

inline std::vector<uint8_t> TestRom(const std::string& Name)
{
    std::ifstream in(fs::path(TEST_ROM_DIR) / (Name + ".bin"), std::ios::binary);
    EXPECT_TRUE(in) << "assembled test ROM " << Name << " missing";
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Time that passes only when the test says so (or the loop sleeps).
class TManualClock final : public nb::THostClock {
public:
    uint32_t Milliseconds() override { return Now; }
    void Sleep(int Ms) override { Now += static_cast<uint32_t>(Ms); }
    uint32_t Now = 100000;
};

// A fresh program folder per test, with every ROM image the configurations
// name; each 8 KB image is filled with its own byte so tests can tell them apart.
class MachineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        Home = fs::temp_directory_path() / "nb-machine-tests" / (std::string(info->test_suite_name()) + "." + info->name());
        fs::remove_all(Home);
        fs::create_directories(Home / "roms");
        const std::pair<const char*, uint8_t> images[] = {
            {"Aben191.rom", 0x22}, {"Aben14.rom", 0x23}, {"Aben19.rom", 0x24}, {"cd.rom", 0x21}, {"ZRT20AB.rom", 0x2B}, {"31#5#83.CPM", 0x5A}, {"10#8#83.MTV", 0x7C}, {"19#8#83.ACI", 0x7D}, {"16#8#83.POS", 0x7B}};
        for (const auto& [name, fill] : images)
            WriteFile(Home / "roms" / name, std::vector<uint8_t>(8192, fill));
        SetSystemProgram("idle");
        // Every tick runs a slice: the tests step the machine tick by tick on a clock of their
        // own; the pacing against the host's clock has tests of its own.
        Emulator.Loop.Throttled = false;
        Emulator.Config.Home = Home;
    }
    void TearDown() override { fs::remove_all(Home); }

    // The test program becomes "ef1x.rom", the ROM at E000h that the start
    // copies into the RAM at 0000h, where the CPU starts.
    void SetSystemProgram(const std::string& Name) { WriteFile(Home / "roms" / "ef1x.rom", TestRom(Name)); }

    nb::TNBMachine& Machine() { return *Emulator.Machine(); }
    nb::TNBMemory& Memory() { return Emulator.Machine()->Memory(); }
    nb::TNBInOutSupport& IO() { return Emulator.Machine()->IO(); }
    nb::TLoopValues& Values() { return Emulator.Loop.Values(); }

    // Runs whole slices until at least Cycles have been emulated.
    void RunCycles(int64_t Cycles)
    {
        const int64_t end = Emulator.Loop.CyclesRun() + Cycles;
        while (Emulator.Loop.CyclesRun() < end)
            Emulator.Loop.RunSlice();
    }
    uint16_t Word(uint16_t Address) { return static_cast<uint16_t>(Memory().GetRom(Address) | Memory().GetRom(Address + 1) << 8); }

    fs::path Home;
    TManualClock Clock;
    nb::TEmulator Emulator{Clock};
};

}  // namespace nbtest
