#include "disk/DiskDrives.h"

#include "cop/CassetteName.h"
#include "foundation/HostFiles.h"

#include <algorithm>
#include <set>

namespace nb {

namespace fs = std::filesystem;

namespace {

std::string LowerCase(std::string Text)
{
    std::ranges::transform(Text, Text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return Text;
}

// Name, or Name with "_1", "_2", ... before its type, whichever is not taken.
std::string FreeName(const std::string& Name, const fs::path& Folder, const std::set<std::string>& Taken)
{
    const auto dot = Name.find('.');
    const std::string base = Name.substr(0, dot);
    const std::string type = dot == std::string::npos ? std::string() : Name.substr(dot);
    std::string candidate = Name;
    std::error_code ec;
    for (int n = 1; Taken.contains(LowerCase(candidate)) || fs::exists(Folder / candidate, ec); ++n)
        candidate = base + "_" + std::to_string(n) + type;
    return candidate;
}

}  // namespace

std::string HostName(const TDiskFile& File)
{
    std::string name = SafeCassetteName(File.Name);
    if (name.empty())
        name = "NONAME";
    const std::string type = SafeCassetteName(File.Type);
    return type.empty() ? name : name + "." + type;
}

std::vector<std::string> ListPlainFiles(const fs::path& Folder)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(Folder, ec))
        if (entry.is_regular_file(ec) && !IsSaveTemporaryName(entry.path().filename().string()))
            names.push_back(entry.path().filename().string());
    if (ec)
        throw TDiskError("Cannot list the disk folder " + Folder.string());
    std::ranges::sort(names);
    return names;
}

std::vector<uint8_t> ReadHostFile(const fs::path& File)
{
    try {
        return ReadWholeFile(File, DriveBytes);
    } catch (const std::runtime_error& e) {
        throw TDiskError(e.what());
    }
}

TFileStart ReadImageFile(const fs::path& File)
{
    try {
        return ReadFileStart(File, DriveBytes);
    } catch (const std::runtime_error& e) {
        throw TDiskError(e.what());
    }
}

std::vector<uint8_t> ReadSystemTracks(const fs::path& File)
{
    TFileStart start;
    try {
        start = ReadFileStart(File, SystemBytes);
    } catch (const std::runtime_error& e) {
        throw TDiskError(e.what());
    }
    if (start.Bytes.size() < SystemBytes)
        throw TDiskError(File.string() + " holds " + std::to_string(start.Bytes.size()) +
                         " bytes; system tracks need 10240");
    return std::move(start.Bytes);
}

TDriveBuffer NewDriveBuffer(std::span<const uint8_t> System)
{
    TDriveBuffer buffer(DriveBytes + 1, Unused);
    std::ranges::copy(System.first(std::min<size_t>(System.size(), DriveBytes)), buffer.begin());
    return buffer;
}

TPackResult PackFiles(TDriveBuffer& Buffer, const fs::path& Folder)
{
    TPackResult result;
    TDirectoryWriter writer(Buffer);
    for (const std::string& name : ListPlainFiles(Folder)) {
        std::error_code ec;
        const auto size = fs::file_size(Folder / name, ec);
        std::string reason;
        if (ec)
            reason = "cannot be read";
        else if (!writer.Fits(static_cast<int64_t>(size)))
            reason = "the disk is full";
        else
            reason = writer.AddHostFile(name, ReadHostFile(Folder / name));
        if (reason.empty())
            result.Stored.push_back(name);
        else
            result.LeftOut.push_back(name + ": " + reason);
    }
    return result;
}

std::vector<std::string> UnpackFiles(const TDriveBuffer& Buffer, const TDiskGeometry& Geometry,
                                     const fs::path& Folder, bool AllowEmpty)
{
    const std::vector<TDiskFile> files = ReadDirectory(Buffer, Geometry, AllowEmpty);
    std::error_code ec;
    fs::create_directories(Folder, ec);
    if (ec)
        throw TDiskError("Cannot create the disk folder " + Folder.string());
    std::vector<std::string> written;
    std::set<std::string> taken;
    for (const TDiskFile& file : files) {
        const std::string name = FreeName(HostName(file), Folder, taken);
        try {
            WriteFileAtomically(Folder / name, ReadDiskFile(Buffer, Geometry, file));
        } catch (const std::runtime_error& e) {
            throw TDiskError(e.what());
        }
        taken.insert(LowerCase(name));
        written.push_back(name);
    }
    return written;
}

TDiskDrives::TDiskDrives(fs::path DisksFolder, TStatusSink& Status)
    : FDisksFolder(std::move(DisksFolder)), FStatus(Status)
{
    for (TDriveBuffer& buffer : DiskBuf)
        buffer.assign(DriveBytes + 1, Unused);
}

void TDiskDrives::SetDir(int Drive, const std::string& Value)
{
    const auto d = static_cast<size_t>(Drive);
    if (Value == FDir[d])
        return;
    if (!Value.empty() && !IsBareFileName(Value))
        throw TDiskError("Not a disk name: " + Value);
    if (!Value.empty() && Value == FDir[1 - d])
        throw TDiskError("The disk " + Value + " is already in drive " + (d == 0 ? "B" : "A"));
    DiskNo = Drive;
    if (!FDir[d].empty()) {
        UnpackFolder(FDir[d]);
        FDir[d].clear();
    }
    if (!Value.empty()) {
        PackFolder(Value);
        FDir[d] = Value;
    }
}

void TDiskDrives::PackFolder(const std::string& Name)
{
    const auto d = static_cast<size_t>(DiskNo);
    const fs::path folder = DiskFolder(Name);
    const auto system = ResolveInFolder(FDisksFolder, "System.Dsk");
    TDriveBuffer buffer = NewDriveBuffer(ReadSystemTracks(system.value_or(FDisksFolder / "System.Dsk")));
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec)
        throw TDiskError("Cannot create the disk folder " + folder.string());

    const fs::path dsk = ImagePath(Name, ".dsk");
    TPackResult packed;
    if (ListPlainFiles(folder).empty()) {
        DiskBuf[d] = std::move(buffer);
        Geometry[d] = {};
        if (fs::exists(dsk, ec))
            LoadImageFile(dsk);
        else if (const fs::path img = ImagePath(Name, ".img"); fs::exists(img, ec))
            LoadImageFile(img);
    } else {
        packed = PackFiles(buffer, folder);
        // An image left from before (a user's, or a disk whose program stopped)
        // is kept aside, not overwritten.
        if (fs::exists(dsk, ec)) {
            fs::rename(dsk, ImagePath(Name, ".dsk.bak"), ec);
            if (ec)
                throw TDiskError("Cannot keep the older " + dsk.string() + " aside");
        }
        DiskBuf[d] = std::move(buffer);
        Geometry[d] = {};
    }
    WriteDisk(dsk);
    // Only files that are safely in the written image leave the folder.
    for (const std::string& name : packed.Stored)
        fs::remove(folder / name, ec);
    DirList[d] = packed.Stored;
    if (!packed.LeftOut.empty()) {
        std::string text = "These files of disk " + Name + " did not fit and stay in its folder:";
        for (const std::string& line : packed.LeftOut)
            text += "\r" + line;
        FStatus.Message(text);
    }
}

void TDiskDrives::UnpackFolder(const std::string& Name)
{
    const auto d = static_cast<size_t>(DiskNo);
    UnpackFiles(DiskBuf[d], Geometry[d], DiskFolder(Name), true);
    std::error_code ec;
    fs::remove(ImagePath(Name, ".dsk"), ec);
    DirList[d].clear();
}

void TDiskDrives::LoadImage(std::span<const uint8_t> Bytes, int64_t Size)
{
    const auto d = static_cast<size_t>(DiskNo);
    LastImageSize = Size;
    Geometry[d] = {DetectLayout(LastImageSize), LastImageSize};
    // Only the drive's 819,200 bytes are used of a longer image.
    std::ranges::copy(Bytes.first(std::min<size_t>(Bytes.size(), DriveBytes)), DiskBuf[d].begin());
}

void TDiskDrives::LoadImageFile(const fs::path& File)
{
    const TFileStart image = ReadImageFile(File);
    LoadImage(image.Bytes, static_cast<int64_t>(image.Size));
}

void TDiskDrives::WriteDisk(const fs::path& File) const
{
    try {
        WriteFileAtomically(File, std::span(DiskBuf[static_cast<size_t>(DiskNo)]).first(DriveBytes));
    } catch (const std::runtime_error& e) {
        throw TDiskError(e.what());
    }
}

void TDiskDrives::SaveNewSystem(const std::string& SysNm) const
{
    if (!IsBareFileName(SysNm))
        throw TDiskError("Not a file name for the disks folder: " + SysNm);
    try {
        WriteFileAtomically(FDisksFolder / SysNm, std::span(DiskBuf[static_cast<size_t>(DiskNo)]).first(SystemBytes));
    } catch (const std::runtime_error& e) {
        throw TDiskError(e.what());
    }
}

void TDiskDrives::DiskExtract(const fs::path& Image, int Valid, int Strip)
{
    const std::string name = Image.stem().string();
    if (!IsBareFileName(name))
        throw TDiskError("No disk name can be made of " + Image.filename().string());
    if (name == FDir[0] || name == FDir[1])
        throw TDiskError("The disk " + name + " is in a drive; take it out first");
    const fs::path folder = DiskFolder(name);
    std::error_code ec;
    const bool created = !fs::exists(folder, ec);
    if (!created && !ListPlainFiles(folder).empty())
        throw TDiskError("The disk " + name + " already holds files; extracting into it would mix two disks");
    if (Valid < 0 || Strip < 0)
        throw TDiskError("The strip numbers cannot be negative");

    TFileStart image = ReadImageFile(Image);
    if (Valid != 0) {
        if (const std::string problem = StripProblem(static_cast<int64_t>(image.Size), Valid, Strip); !problem.empty())
            throw TDiskError(problem);
        image.Bytes = StripBytes(image.Bytes, Valid, Strip);
        image.Size = image.Bytes.size();
    }
    SetDir1("");
    DiskNo = 0;
    std::ranges::fill(DiskBuf[0], Unused);
    LoadImage(image.Bytes, static_cast<int64_t>(image.Size));
    try {
        UnpackFiles(DiskBuf[0], Geometry[0], folder, false);
    } catch (...) {
        if (created)
            fs::remove(folder, ec);
        throw;
    }
}

TDiskDrives::TExtractOutcome TDiskDrives::Extract(const fs::path& Image, int Valid, int Strip)
{
    TExtractOutcome outcome;
    bool second = false;
    for (;;) {
        try {
            DiskExtract(Image, Valid, Strip);
            outcome.Done = true;
            if (second)
                outcome.Messages.push_back("Automatic Stripping was Succesfull!!!");
            return outcome;
        } catch (const TInvalidImage&) {
            outcome.Preset = AutoStripChoice(LastImageSize, ReadDiskParameters(DiskBuf[0]).Capacity());
            if (outcome.Preset == 0) {
                outcome.Messages.push_back("Cannot auto strip image!!!\rYou can try to strip it manually.");
                return outcome;
            }
            if (second) {
                outcome.Messages.push_back(
                    "Automatic stripping Failed!!!\rPlease change strip params manually and try again.");
                return outcome;
            }
            second = true;
            Valid = StripPresets[static_cast<size_t>(outcome.Preset)].Valid;
            Strip = StripPresets[static_cast<size_t>(outcome.Preset)].Strip;
        } catch (const TDiskError& e) {
            outcome.Messages.push_back(e.what());
            return outcome;
        }
    }
}

}  // namespace nb
