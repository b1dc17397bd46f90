// Helpers of the fuzz targets: a private folder per process, a program folder in it with
// stand-in ROM images, inputs cut into several files, and the check that nothing was written
// outside the program folder.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace nbfuzz {

namespace fs = std::filesystem;

// /tmp/nbfuzz-PID, removed when the process ends normally.
inline const fs::path& WorkDir()
{
    static const fs::path Dir = [] {
        fs::path d = fs::temp_directory_path() / ("nbfuzz-" + std::to_string(getpid()));
        fs::remove_all(d);
        fs::create_directories(d);
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(fs::temp_directory_path() / ("nbfuzz-" + std::to_string(getpid())), ignored);
        });
        return d;
    }();
    return Dir;
}

inline void WriteFile(const fs::path& File, std::string_view Data)
{
    fs::create_directories(File.parent_path());
    std::ofstream(File, std::ios::binary | std::ios::trunc).write(Data.data(), static_cast<std::streamsize>(Data.size()));
}

inline std::string ReadFile(const fs::path& File)
{
    std::ifstream in(File, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The input cut at NUL bytes into at most Count parts (the last part keeps any further NULs).
inline std::vector<std::string> Split(const uint8_t* Data, size_t Size, size_t Count)
{
    std::vector<std::string> parts(1);
    for (size_t i = 0; i < Size; ++i) {
        if (Data[i] == 0 && parts.size() < Count)
            parts.emplace_back();
        else
            parts.back().push_back(static_cast<char>(Data[i]));
    }
    parts.resize(Count);
    return parts;
}

// A program folder with 8 KB ROM images (DI, HALT) under the names the default machine loads.
inline fs::path MakeHome()
{
    const fs::path home = WorkDir() / "home";
    std::string image(8192, '\0');
    image[0] = '\xF3';
    image[1] = '\x76';
    for (const char* name : {"Aben191.rom", "cd.rom", "ef1x.rom", "ZRT20AB.rom"})
        WriteFile(home / "roms" / name, image);
    fs::create_directories(home / "Basic");
    return home;
}

// Everything the targets write stays in the program folder: the private folder holds nothing else.
inline void CheckNothingOutsideHome()
{
    for (const fs::directory_entry& entry : fs::directory_iterator(WorkDir())) {
        if (entry.path().filename() != "home" && entry.path().filename() != "work") {
            std::fprintf(stderr, "written outside the program folder: %s\n", entry.path().c_str());
            std::abort();
        }
    }
}

}  // namespace nbfuzz
