// Helpers for the disk tests: a temporary disks folder, system tracks made by
// hand, patterned images and the bytes of directory entries.
#pragma once

#include "disk/DiskDrives.h"

#include "../TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <filesystem>
#include <string>
#include <vector>

namespace nbtest {

// System tracks whose parameter block (from byte 7) gives block shift Bsh,
// block mask Blm and highest block DsmLow: 5/31/196 is the 800 KB disk.
inline std::vector<uint8_t> SystemTracks(uint8_t Bsh = 5, uint8_t Blm = 31, uint8_t DsmLow = 196)
{
    std::vector<uint8_t> tracks(10240, 0x00);
    tracks[9] = Bsh;
    tracks[10] = Blm;
    tracks[12] = DsmLow;
    return tracks;
}

// Size bytes in which every 512-byte sector s holds s * 7 + its offset in the sector (mod 256).
inline std::vector<uint8_t> PatternImage(size_t Size, uint8_t Salt = 0)
{
    std::vector<uint8_t> bytes(Size);
    for (size_t i = 0; i < Size; ++i)
        bytes[i] = static_cast<uint8_t>((i / 512) * 7 + i % 512 + Salt);
    return bytes;
}

// Count bytes of pseudo-random content (a file's bytes the test can tell apart).
inline std::vector<uint8_t> Content(size_t Count, uint32_t Start)
{
    std::vector<uint8_t> bytes(Count);
    uint32_t state = Start;
    for (uint8_t& b : bytes) {
        state = state * 1103515245u + 12345u;
        b = static_cast<uint8_t>(state >> 16);
    }
    return bytes;
}

inline std::vector<uint8_t> ReadBytes(const fs::path& Path)
{
    std::ifstream in(Path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A fresh temporary folder per test, removed afterwards, with a disks folder
// holding the 800 KB system tracks.
class DiskFolderTest : public ::testing::Test {
protected:
    DiskFolderTest()
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        Root = fs::temp_directory_path() / "nb-disk-tests" / (std::string(info->test_suite_name()) + "." + info->name());
        Discs = Root / "Discs";
    }
    void SetUp() override
    {
        fs::remove_all(Root);
        WriteFile(Discs / "System.Dsk", SystemTracks());
    }
    void TearDown() override { fs::remove_all(Root); }

    // The files of a folder, sorted.
    std::vector<std::string> Files(const fs::path& Folder) const { return nb::ListPlainFiles(Folder); }

    fs::path Root;
    fs::path Discs;
};

}  // namespace nbtest
