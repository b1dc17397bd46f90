// nbdisk: converts between disk folders and 800 KB CP/M disk images without
// starting the emulator, with the same code the emulator's drives use.
//
//   nbdisk pack FOLDER IMAGE [--system FILE]
//   nbdisk unpack IMAGE FOLDER
//   nbdisk ls IMAGE
//   nbdisk extract IMAGE [--into DIR]
//   nbdisk strip IMAGE VALID STRIP
//
// Exit status: 0 done, 1 an input refused (one line says why), 2 a wrong
// command line.
#include "disk/DiskDrives.h"

#include "foundation/HostFiles.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace nb;

constexpr const char* UsageText =
    "usage: nbdisk pack FOLDER IMAGE [--system FILE]   store the folder's files in a new image\n"
    "       nbdisk unpack IMAGE FOLDER                 write the image's files into the folder\n"
    "       nbdisk ls IMAGE                            list names, sizes and directory entries\n"
    "       nbdisk extract IMAGE [--into DIR]          make the disk folder DIR/<image name>,\n"
    "                                                  stripping raw images when needed\n"
    "       nbdisk strip IMAGE VALID STRIP             keep VALID bytes, drop STRIP, and so on\n"
    "FILE defaults to Discs/System.Dsk beside nbdisk; DIR to the image's folder.\n";

fs::path ExecutableFolder(const char* Argv0)
{
    std::error_code ec;
    const auto self = fs::canonical("/proc/self/exe", ec);
    return ec ? fs::absolute(Argv0, ec).parent_path() : self.parent_path();
}

std::optional<int> Count(const std::string& Text)
{
    int value = 0;
    const auto [end, ec] = std::from_chars(Text.data(), Text.data() + Text.size(), value);
    if (ec != std::errc() || end != Text.data() + Text.size() || value < 0)
        return std::nullopt;
    return value;
}

std::string OneLine(std::string Text)
{
    for (char& c : Text)
        if (c == '\r')
            c = '\n';
    return Text;
}

struct TImage {
    TDriveBuffer Buffer;
    TDiskGeometry Geometry;
};

TImage LoadImage(const fs::path& File)
{
    const std::vector<uint8_t> bytes = ReadHostFile(File);
    const auto size = static_cast<int64_t>(bytes.size());
    return {NewDriveBuffer(bytes), {DetectLayout(size), size}};
}

int Pack(const fs::path& Folder, const fs::path& Image, const fs::path& System)
{
    if (!fs::is_directory(Folder))
        throw TDiskError("No folder " + Folder.string());
    TDriveBuffer buffer = NewDriveBuffer(ReadSystemTracks(System));
    const TPackResult result = PackFiles(buffer, Folder);
    try {
        WriteFileAtomically(Image, std::span(buffer).first(DriveBytes));
    } catch (const std::runtime_error& e) {
        throw TDiskError(e.what());
    }
    std::cout << "packed " << result.Stored.size() << " files into " << Image.string() << "\n";
    for (const std::string& line : result.LeftOut)
        std::cerr << "nbdisk: left out " << line << "\n";
    return result.LeftOut.empty() ? 0 : 1;
}

int Unpack(const fs::path& Image, const fs::path& Folder)
{
    const TImage image = LoadImage(Image);
    for (const std::string& name : UnpackFiles(image.Buffer, image.Geometry, Folder, true))
        std::cout << name << "\n";
    return 0;
}

int List(const fs::path& Image)
{
    const TImage image = LoadImage(Image);
    for (const TDiskFile& file : ReadDirectory(image.Buffer, image.Geometry, true)) {
        char line[80];
        std::snprintf(line, sizeof line, "%-12s %8lld %3d", file.CpmName().c_str(),
                      static_cast<long long>(file.Size), file.Extents);
        std::cout << line << (file.User != 0 ? " user " + std::to_string(file.User) : std::string()) << "\n";
    }
    return 0;
}

int Extract(const fs::path& Image, const fs::path& Into)
{
    TStatusSink status;
    TDiskDrives drives(Into, status);
    const TDiskDrives::TExtractOutcome outcome = drives.Extract(Image, 0, 0);
    for (const std::string& text : outcome.Messages)
        (outcome.Done ? std::cout : std::cerr) << (outcome.Done ? "" : "nbdisk: ") << OneLine(text) << "\n";
    if (outcome.Done)
        std::cout << "extracted into " << (Into / Image.stem()).string() << "\n";
    return outcome.Done ? 0 : 1;
}

int Strip(const fs::path& Image, int Valid, int Strip)
{
    const std::vector<uint8_t> bytes = StripBytes(ReadHostFile(Image), Valid, Strip);
    try {
        WriteFileAtomically(Image, bytes);
    } catch (const std::runtime_error& e) {
        throw TDiskError(e.what());
    }
    std::cout << Image.string() << ": " << bytes.size() << " bytes\n";
    return 0;
}

int Usage()
{
    std::cerr << UsageText;
    return 2;
}

}  // namespace

int main(int Argc, char** Argv)
{
    std::vector<std::string> words;
    std::optional<fs::path> system;
    std::optional<fs::path> into;
    for (int i = 1; i < Argc; ++i) {
        const std::string arg = Argv[i];
        if ((arg == "--system" || arg == "--into") && i + 1 < Argc)
            (arg == "--system" ? system : into) = Argv[++i];
        else if (arg.starts_with("-"))
            return Usage();
        else
            words.push_back(arg);
    }
    if (words.empty())
        return Usage();
    const std::string& command = words[0];
    const size_t operands = words.size() - 1;
    try {
        if (command == "pack" && operands == 2 && !into)
            return Pack(words[1], words[2], system.value_or(ExecutableFolder(Argv[0]) / "Discs" / "System.Dsk"));
        if (command == "unpack" && operands == 2 && !system && !into)
            return Unpack(words[1], words[2]);
        if (command == "ls" && operands == 1 && !system && !into)
            return List(words[1]);
        if (command == "extract" && operands == 1 && !system) {
            const fs::path image = words[1];
            return Extract(image, into.value_or(image.parent_path().empty() ? fs::path(".") : image.parent_path()));
        }
        if (command == "strip" && operands == 3 && !system && !into) {
            const auto valid = Count(words[2]);
            const auto strip = Count(words[3]);
            if (!valid || !strip || *valid == 0)
                return Usage();
            return Strip(words[1], *valid, *strip);
        }
    } catch (const TDiskError& e) {
        std::cerr << "nbdisk: " << OneLine(e.what()) << "\n";
        return 1;
    }
    return Usage();
}
