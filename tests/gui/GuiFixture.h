// Helpers for the window tests: a temporary program folder with a ROM set of
// tiny images (each page starts with DI; HALT), and file helpers.
#pragma once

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

// A fresh program folder per test, holding the images of version 1.91.
class HomeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        Home = fs::temp_directory_path() / "nb-gui-tests" / (std::string(info->test_suite_name()) + "-" + info->name());
        fs::remove_all(Home);
        fs::create_directories(Home);
        std::vector<uint8_t> image(8192, 0x00);
        image[0] = 0xF3;  // DI
        image[1] = 0x76;  // HALT
        for (const char* name : {"Aben191.rom", "cd.rom", "ef1x.rom", "ZRT20AB.rom"})
            WriteFile(Home / "roms" / name, image);
    }
    void TearDown() override { fs::remove_all(Home); }

    // What a machine with the disk controller needs: the CP/M ROM and the system
    // tracks of packed disks (a parameter block for 4 KB blocks).
    void AddDiskSystem()
    {
        WriteFile(Home / "roms" / "31#5#83.CPM", std::vector<uint8_t>(8192, 0));
        std::vector<uint8_t> system(10240, 0);
        system[9] = 5;
        system[10] = 31;
        system[12] = 196;
        WriteFile(Home / "Discs" / "System.Dsk", system);
    }

    fs::path Home;
};

}  // namespace nbtest
