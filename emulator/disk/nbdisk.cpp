// nbdisk: converts between disk folders and 800 KB CP/M disk images without
// starting the emulator, with the same code the emulator's drives use. Its
// command line is declared in CommandLine below (and shown by --help and its
// manual page).
#include "cli/Program.h"
#include "disk/DiskDrives.h"

#include "foundation/HostFiles.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace nb;

// What the command line gave. System and Into stay empty unless their option was used, which lets
// main refuse an option given to a command that does not take it.
struct TOptions {
    std::vector<std::string> Words;  // the command and its operands
    std::optional<fs::path> System;
    std::optional<fs::path> Into;
};

// The command line, filling Options as it parses; the command's operands are
// checked by main, which knows what each command takes.
std::unique_ptr<cli::TProgram> CommandLine(TOptions& Options)
{
    auto program = std::make_unique<cli::TProgram>("nbdisk", "convert between disk folders and CP/M disk images");
    program->Synopsis = {"pack FOLDER IMAGE [--system FILE]", "unpack IMAGE FOLDER", "ls IMAGE",
                         "extract IMAGE [--into DIR]", "strip IMAGE VALID STRIP"};
    program->Description =
        "pack stores the files of FOLDER in a new 800 KB image IMAGE, its system tracks taken from FILE "
        "(default: Discs/System.Dsk beside nbdisk). unpack writes the files of IMAGE into FOLDER. ls lists the "
        "names, sizes and directory entries of IMAGE. extract makes the disk folder DIR/<image name> (DIR "
        "defaults to the image's folder), stripping raw images when needed. strip keeps VALID bytes of IMAGE, "
        "drops the next STRIP, and so on to its end.";
    program->ManSections = {{"Exit status", "0 done; 1 an input refused (one line says why); 2 a wrong command "
                                            "line."}};
    CLI::App& app = program->App;
    // The app keeps references to the members of Options and fills them when it parses, so Options
    // has to live at least until Parse has returned.
    app.add_option("COMMAND", Options.Words, "pack, unpack, ls, extract or strip, then its operands")
        ->type_name("")
        ->required();
    app.add_option("--system", Options.System, "pack: the image whose system tracks the new image gets")
        ->type_name("FILE");
    app.add_option("--into", Options.Into, "extract: the folder that gets the disk folder")->type_name("DIR");
    return program;
}

// Reads a whole non-negative decimal number, or gives nothing. The end pointer must reach the end
// of Text, so "12x" is refused, as are an empty word, a leading space or plus sign, and a value
// too large for an int.
std::optional<int> Count(const std::string& Text)
{
    int value = 0;
    const auto [end, ec] = std::from_chars(Text.data(), Text.data() + Text.size(), value);
    if (ec != std::errc() || end != Text.data() + Text.size() || value < 0)
        return std::nullopt;
    return value;
}

// Turns carriage returns into newlines, because a bare one would make a terminal write over the
// start of the line. Newlines already in Text stay.
std::string OneLine(std::string Text)
{
    for (char& c : Text)
        if (c == '\r')
            c = '\n';
    return Text;
}

// A loaded image with the geometry that its offsets must be computed with; the two belong to the
// same file.
struct TImage {
    TDriveBuffer Buffer;
    TDiskGeometry Geometry;
};

TImage LoadImage(const fs::path& File)
{
    const TFileStart image = ReadImageFile(File);
    const auto size = static_cast<int64_t>(image.Size);
    // The layout comes from the size of the file, not from the number of bytes read, which stops
    // at 819200. A 900000-byte file is thus taken as shifted, where the capped count would give
    // dlDouble4K.
    return {NewDriveBuffer(image.Bytes), {DetectLayout(size), size}};
}

// Builds the whole image in memory first and writes it last, so a missing folder or unreadable
// system tracks leave an existing Image as it was.
int Pack(const fs::path& Folder, const fs::path& Image, const fs::path& System)
{
    if (!fs::is_directory(Folder))
        throw TDiskError("No folder " + Folder.string());
    TDriveBuffer buffer = NewDriveBuffer(ReadSystemTracks(System));
    const TPackResult result = PackFiles(buffer, Folder);
    try {
        // Taking the first DriveBytes requires a buffer at least that long; the file gets exactly
        // 819200 bytes whatever lies behind them.
        WriteFileAtomically(Image, std::span(buffer).first(DriveBytes));
    } catch (const std::runtime_error& e) {
        throw TDiskError(e.what());
    }
    std::cout << "packed " << result.Stored.size() << " files into " << Image.string() << "\n";
    for (const std::string& line : result.LeftOut)
        std::cerr << "nbdisk: left out " << line << "\n";
    // Files left out make the status 1 even though the image has been written with all the others.
    return result.LeftOut.empty() ? 0 : 1;
}

// Prints the host names that UnpackFiles returns, which can differ from the names in the image
// when a name was already taken. They appear only once all files are written; if it throws, none
// is listed.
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
        // Cleaned as unpack names the file: no byte of a name reaches the terminal raw.
        std::snprintf(line, sizeof line, "%-12s %8lld %3d", HostName(file).c_str(),
                      static_cast<long long>(file.Size), file.Extents);
        // The user number is added outside the fixed buffer, so it is never cut off by snprintf's
        // limit, and it shows only for users other than 0.
        std::cout << line << (file.User != 0 ? " user " + std::to_string(file.User) : std::string()) << "\n";
    }
    return 0;
}

// Leaves the work to the drives' own Extract and reports its outcome: messages go to standard
// output on success, otherwise to standard error with the program's name in front.
int Extract(const fs::path& Image, const fs::path& Into)
{
    // Declared before drives so that it is destroyed after it.
    TStatusSink status;
    TDiskDrives drives(Into, status);
    const TDiskDrives::TExtractOutcome outcome = drives.Extract(Image, 0, 0);
    for (const std::string& text : outcome.Messages)
        (outcome.Done ? std::cout : std::cerr) << (outcome.Done ? "" : "nbdisk: ") << OneLine(text) << "\n";
    if (outcome.Done)
        std::cout << "extracted into " << (Into / Image.stem()).string() << "\n";
    return outcome.Done ? 0 : 1;
}

// Replaces Image itself with the stripped bytes, so a second run strips the result once more. With
// 5120 + 5120, an 819200-byte image gives 81 runs, the last all filler, and becomes 414720 bytes
// long.
int Strip(const fs::path& Image, int Valid, int Strip)
{
    const TFileStart image = ReadImageFile(Image);
    // Checked before the write, so a strip that does not fit leaves the file untouched.
    if (const std::string problem = StripProblem(static_cast<int64_t>(image.Size), Valid, Strip); !problem.empty())
        throw TDiskError(problem);
    const std::vector<uint8_t> bytes = StripBytes(image.Bytes, Valid, Strip);
    try {
        WriteFileAtomically(Image, bytes);
    } catch (const std::runtime_error& e) {
        throw TDiskError(e.what());
    }
    std::cout << Image.string() << ": " << bytes.size() << " bytes\n";
    return 0;
}

int Usage(const cli::TProgram& Program, const std::string& Problem)
{
    std::cerr << "nbdisk: " << Problem << "\n"
              << Program.Usage() << "Try 'nbdisk --help' for more information.\n";
    return cli::ExitUsage;
}

}  // namespace

int main(int Argc, char** Argv)
{
    TOptions options;
    const auto program = CommandLine(options);
    // A status from Parse means the run is already over, for instance after a wrong option, and
    // becomes the exit status.
    if (const auto status = program->Parse(Argc, Argv, std::cout, std::cerr))
        return *status;
    const std::vector<std::string>& words = options.Words;
    const std::optional<fs::path>& system = options.System;
    const std::optional<fs::path>& into = options.Into;
    // There is a first word because COMMAND is a required option; Parse does not let an empty list
    // through.
    const std::string& command = words[0];
    const size_t operands = words.size() - 1;
    try {
        // Each command runs only with its exact operand count and without options that belong to
        // another; all else falls through to the usage message at the end.
        if (command == "pack" && operands == 2 && !into)
            return Pack(words[1], words[2], system.value_or(nb::ExecutableFolder(Argv[0]) / "Discs" / "System.Dsk"));
        if (command == "unpack" && operands == 2 && !system && !into)
            return Unpack(words[1], words[2]);
        if (command == "ls" && operands == 1 && !system && !into)
            return List(words[1]);
        if (command == "extract" && operands == 1 && !system) {
            const fs::path image = words[1];
            // A bare file name such as "A.IMG" has an empty parent path, so the current folder
            // stands in for it.
            return Extract(image, into.value_or(image.parent_path().empty() ? fs::path(".") : image.parent_path()));
        }
        if (command == "strip" && operands == 3 && !system && !into) {
            const auto valid = Count(words[2]);
            const auto strip = Count(words[3]);
            // A VALID of 0 has to stop here: with a STRIP of 0 as well, the loop in StripBytes
            // would never advance.
            if (!valid || !strip || *valid == 0)
                return Usage(*program, "strip takes a VALID above 0 and a STRIP of 0 or more bytes");
            return Strip(words[1], *valid, *strip);
        }
    } catch (const std::exception& e) {
        // TDiskError, and whatever else an operand provokes (a folder that cannot be listed, no memory).
        std::cerr << "nbdisk: " << OneLine(e.what()) << "\n";
        return 1;
    }
    // Reached when no branch above matched. A known command then had the wrong operands or
    // options, and the message says so instead of calling it unknown.
    const bool known = command == "pack" || command == "unpack" || command == "ls" || command == "extract" ||
                       command == "strip";
    return Usage(*program, known ? "wrong operands or options for '" + command + "'"
                                 : "unknown command '" + command + "'");
}
