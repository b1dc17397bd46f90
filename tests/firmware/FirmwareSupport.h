// Helpers for the firmware tests: a program folder holding the firmware's ROM images, the key
// maps and the character set, and the headless emulator run in it.
#pragma once

#include "machine/Headless.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace fwtest {

namespace fs = std::filesystem;

inline const fs::path ImageDir = FIRMWARE_IMAGE_DIR;
inline const char* const ImageNames[] = {"Aben191.rom", "ZRT20AB.rom", "cd.rom", "ef1x.rom"};

inline std::vector<uint8_t> ReadBytes(const fs::path& File)
{
    std::ifstream in(File, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The memory dump of the headless --save-memory: CPU addresses 642..11641.
constexpr int DumpStart = 642;
// The firmware's video block and the layout of its 40-column text.
constexpr int VideoRam = 0x0400;
// The kernel's 50 Hz tick count (4 bytes), the first of its variables at the top of the RAM.
constexpr uint16_t TicksAddress = 0x7F00;
constexpr int RowBytes40 = 64;
constexpr int TextOffset40 = 2;

class FirmwareTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        Home = fs::temp_directory_path() / "nb-firmware-tests" / (std::string(info->test_suite_name()) + "." + info->name());
        fs::remove_all(Home);
        fs::create_directories(Home / "roms");
        for (const char* name : ImageNames)
            fs::copy_file(ImageDir / name, Home / "roms" / name);
        for (const char* name : {"Keymap.txt", "Keymap1.txt"})
            fs::copy_file(fs::path(KEYMAP_DIR) / name, Home / name);
        fs::copy_file(fs::path(CHARSET_DIR) / "CharSet2.chr", Home / "CharSet2.chr");
    }
    void TearDown() override { fs::remove_all(Home); }

    // The expansion module's pages under the names its configuration loads.
    void AddExpansionPages() const
    {
        for (const auto& [built, name] : {std::pair{"expansion-pos.rom", "16#8#83.POS"},
                                          std::pair{"expansion-mtv.rom", "10#8#83.MTV"},
                                          std::pair{"expansion-aci.rom", "19#8#83.ACI"}})
            fs::copy_file(ImageDir / built, Home / "roms" / name);
    }

    // Runs the headless emulator in Home with Args, as fast as it goes, with Host's
    // channels; false (and a failure) when it fails.
    // True when the run ended with the exit status Expected.
    bool Run(std::vector<std::string> Args, nb::THostPorts* Host = nullptr, int Expected = 0)
    {
        Args.insert(Args.begin(), {"--headless", "--unthrottled"});
        std::ostringstream out, err;
        const int status = nb::RunHeadless(Args, Home, out, err, Host);
        Errors = err.str();
        EXPECT_EQ(status, Expected) << err.str();
        Output = out.str();
        return status == Expected;
    }

    fs::path Home;
    std::string Output;
    std::string Errors;
};

}  // namespace fwtest
