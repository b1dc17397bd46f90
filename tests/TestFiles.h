// Whole-file reads and writes for the tests' temporary program folders.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace nbtest {

namespace fs = std::filesystem;

// Creates missing folders first and replaces any earlier content.
inline void WriteFile(const fs::path& Path, const std::vector<uint8_t>& Bytes)
{
    fs::create_directories(Path.parent_path());
    std::ofstream out(Path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(Bytes.data()), static_cast<std::streamsize>(Bytes.size()));
}

inline void WriteText(const fs::path& Path, const std::string& Text)
{
    // Goes through the binary writer, so line ends reach the file exactly as given.
    WriteFile(Path, std::vector<uint8_t>(Text.begin(), Text.end()));
}

// A file that can't be opened reads as an empty string, so a missing file looks like an empty one.
inline std::string ReadText(const fs::path& Path)
{
    std::ifstream in(Path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The names in Folder that a save uses for its temporary files (".<name>.<tag>.save~").
inline std::vector<std::string> SaveTemporaries(const fs::path& Folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(Folder)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with('.') && name.ends_with(".save~"))
            names.push_back(name);
    }
    return names;
}

}  // namespace nbtest
