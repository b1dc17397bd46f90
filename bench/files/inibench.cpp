// How long reading a settings file takes as it grows: a generated ini file of
// N sections of three keys each is written to a temporary folder, read back
// and one key of the last section looked up. Prints the time per size.
//
// usage: inibench [largest section count, default 30000]
#include "foundation/IniFile.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

int main(int Argc, char** Argv)
{
    const int largest = Argc > 1 ? std::atoi(Argv[1]) : 30000;
    const fs::path folder = fs::temp_directory_path() / "nb-inibench";
    fs::create_directories(folder);
    for (int sections = largest / 8; sections <= largest; sections *= 2) {
        const fs::path file = folder / "Config.Ini";
        {
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            for (int s = 0; s < sections; ++s)
                out << "[Section" << s << "]\r\nLeft=" << s << "\r\nTop=" << s * 2 << "\r\nName=window " << s
                    << "\r\n\r\n";
        }
        const auto start = std::chrono::steady_clock::now();
        const nb::TIniFile ini = nb::TIniFile::Load(file);
        const std::string last = ini.ReadString("section" + std::to_string(sections - 1), "TOP", "?");
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("%6d sections (%7ju bytes): %8.3f s  (last Top=%s)\n", sections,
                    static_cast<uintmax_t>(fs::file_size(file)), seconds, last.c_str());
        if (sections == largest)
            break;
        if (sections * 2 > largest)
            sections = largest / 2;
    }
    fs::remove_all(folder);
    return 0;
}
