/*
 * Moves disks between host folders and the two in-memory drive buffers, and mirrors each inserted
 * disk into an image file and a record file on the host. SetDir is the central path: UnpackFolder
 * sends the outgoing disk through WriteBack, then PackFolder fills the buffer from the folder or
 * an image file, and KeepInUse opens the mirror that Written updates. DiskNo is shared state that
 * PackFolder, UnpackFolder, LoadImage and WriteDisk read instead of taking a drive argument, so it
 * must be right before they run. DiskExtract works in a buffer of its own, but passes
 * LastImageSize and LastImageCapacity to Extract's retry.
 */
#include "disk/DiskDrives.h"

#include "cop/CassetteName.h"
#include "foundation/HostFiles.h"
#include "state/StateStream.h"

#include <algorithm>

namespace nb {

namespace fs = std::filesystem;

namespace {

// InUseImage builds names with this ending and WriteBackUnfinished finds leftover images by it, so
// both depend on the same text.
constexpr const char* InUseEnd = ".inuse.dsk";

std::string Listed(const std::vector<std::string>& Names)
{
    std::string text;
    for (const std::string& name : Names)
        text += (text.empty() ? "" : ", ") + name;
    return text;
}

// What a write-back changed, in words.
std::string Summary(const TWriteBackResult& Result)
{
    std::string text;
    if (!Result.Written.empty())
        text += " Saved: " + Listed(Result.Written) + ".";
    if (!Result.Removed.empty())
        text += " Removed as CP/M erased them: " + Listed(Result.Removed) + ".";
    for (const std::string& note : Result.Notes)
        text += "\r" + note + ".";
    // The text is still empty here when nothing was written, removed or noted.
    return text.empty() ? " CP/M had changed nothing." : text;
}

// Errors are dropped. A folder that does not exist gives an empty listing, so callers may pass
// user folders that may not be there.
void RemoveSaveTemporaries(const fs::path& Folder)
{
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(Folder, ec))
        if (IsSaveTemporaryName(entry.path().filename().string()))
            fs::remove(entry.path(), ec);
}

}  // namespace

TDiskDrives::TDiskDrives(fs::path DisksFolder, TStatusSink& Status)
    : FDisksFolder(std::move(DisksFolder)), FStatus(Status)
{
    // A drive that never held a disk still gets a buffer of full size, because Image and
    // SaveNewSystem take slices of it without checking.
    for (TDriveBuffer& buffer : DiskBuf)
        buffer.assign(DriveBytes + 1, Unused);
}

TDiskDrives::~TDiskDrives() = default;

fs::path TDiskDrives::InUseImage(const std::string& Name) const
{
    // GAMES gives ".GAMES.inuse.dsk"; WriteBackUnfinished gets the name back by cutting off the
    // dot and the ending.
    return FDisksFolder / ("." + Name + InUseEnd);
}

fs::path TDiskDrives::InUseRecord(const std::string& Name) const
{
    return FDisksFolder / ("." + Name + ".inuse.lst");
}

// Both checks come before anything is changed, so a refused name leaves the old disk in. If the
// write-back of the old disk throws, the new one is not tried.
void TDiskDrives::SetDir(int Drive, const std::string& Value)
{
    const auto d = static_cast<size_t>(Drive);
    // Setting the name a drive already has does not pack the folder again, so files added on the
    // host meanwhile are not picked up.
    if (Value == FDir[d])
        return;
    if (!Value.empty() && !IsBareFileName(Value))
        throw TDiskError("Not a disk name: " + Value);
    // The same disk in both drives would share one folder, one in-use image and one record. With
    // two drives, 1 - d is the other one.
    if (!Value.empty() && Value == FDir[1 - d])
        throw TDiskError("The disk " + Value + " is already in drive " + (d == 0 ? "B" : "A"));
    DiskNo = Drive;
    if (!FDir[d].empty()) {
        // UnpackFolder takes the name by reference, so a copy is made before the drive's own is
        // cleared. It is cleared first so that the drive counts as empty even when the write-back
        // throws.
        const std::string old = FDir[d];
        FDir[d].clear();
        UnpackFolder(old);
    }
    if (!Value.empty()) {
        PackFolder(Value);
        FDir[d] = Value;
    }
}

void TDiskDrives::SetDirs(const std::array<std::string, 2>& Values)
{
    std::string errors;
    // Gathers the text of each TDiskError so that a failure in one drive does not stop the other;
    // an exception of another type ends the call.
    auto attempt = [&](int Drive, const std::string& Value) {
        try {
            SetDir(Drive, Value);
        } catch (const TDiskError& e) {
            errors += (errors.empty() ? "" : "\r") + std::string(e.what());
        }
    };
    // Drives whose disk changes are emptied before any disk goes in. To swap GAMES in A with WORK
    // in B, putting WORK into A directly would be refused, as B still holds it.
    for (int d = 0; d < DriveCount; ++d)
        if (FDir[static_cast<size_t>(d)] != Values[static_cast<size_t>(d)])
            attempt(d, "");
    // A drive that keeps its disk is given its own name again here, which SetDir returns from at
    // once.
    for (int d = 0; d < DriveCount; ++d)
        if (!Values[static_cast<size_t>(d)].empty())
            attempt(d, Values[static_cast<size_t>(d)]);
    if (!errors.empty())
        throw TDiskError(errors);
}

int64_t TDiskDrives::ImageLength(int Drive) const
{
    const TDiskGeometry& geometry = Geometry[static_cast<size_t>(Drive)];
    if (geometry.Layout == TDiskLayout::dlDouble4K)
        return DriveBytes;
    // The result stays within the buffer, so Image can slice without a check: a size of 0 gives 1,
    // and 1,000,000 gives 819,200.
    return std::clamp<int64_t>(geometry.ImageSize, 1, DriveBytes);
}

std::span<const uint8_t> TDiskDrives::Image(int Drive) const
{
    return std::span(DiskBuf[static_cast<size_t>(Drive)]).first(static_cast<size_t>(ImageLength(Drive)));
}

std::vector<TDiskFile> TDiskDrives::Directory(int Drive) const
{
    // The buffer keeps a disk's bytes after it was taken out, so the name decides whether a disk
    // is in, not the content.
    if (FDir[static_cast<size_t>(Drive)].empty())
        return {};
    return ReadDirectory(Image(Drive), Geometry[static_cast<size_t>(Drive)], true);
}

void TDiskDrives::PackFolder(const std::string& Name)
{
    const auto d = static_cast<size_t>(DiskNo);
    // An in-use image left behind for this disk may hold changes the folder lacks. It goes back
    // before the folder is read, as KeepInUse would later write over it.
    WriteBackUnfinished(Name);
    const fs::path folder = DiskFolder(Name);
    const auto system = ResolveInFolder(FDisksFolder, "System.Dsk");
    TDriveBuffer buffer = NewDriveBuffer(ReadSystemTracks(system.value_or(FDisksFolder / "System.Dsk")));
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec)
        throw TDiskError("Cannot create the disk folder " + folder.string());

    TPackResult packed;
    bool empty = true;
    // Entries starting with a dot do not count as content, but a subfolder does: a folder that
    // holds just "1" is packed and no image file is looked for.
    for (const auto& entry : fs::directory_iterator(folder, ec))
        empty = empty && entry.path().filename().string().starts_with('.');
    if (empty) {
        // The fresh buffer goes in before the image, because LoadImage overwrites just its front;
        // otherwise the tail behind a short image would come from the drive's previous disk.
        DiskBuf[d] = std::move(buffer);
        Geometry[d] = {};
        // The .dsk file wins when both exist. With neither, the drive keeps the fresh buffer,
        // which is an empty disk behind the system tracks.
        if (const fs::path dsk = ImagePath(Name, ".dsk"); fs::exists(dsk, ec))
            LoadImageFile(dsk);
        else if (const fs::path img = ImagePath(Name, ".img"); fs::exists(img, ec))
            LoadImageFile(img);
    } else {
        packed = PackFiles(buffer, folder);
        DiskBuf[d] = std::move(buffer);
        Geometry[d] = {};
    }

    // For a disk filled from an image file this list is empty, so at take-out each file of the
    // image counts as new and is saved into the folder.
    FPacked[d] = packed.Stored;
    // KeepInUse reads the name and the packed list from these fields, so they are set before the
    // call and taken back when it fails, which leaves the drive empty.
    FDir[d] = Name;
    try {
        KeepInUse(DiskNo);
    } catch (const TDiskError&) {
        FDir[d].clear();
        FPacked[d].clear();
        throw;
    }
    FWritten[d] = false;
    DirList[d].clear();
    for (const TPackedFile& file : packed.Stored)
        DirList[d].push_back(file.HostPath);
    if (!packed.LeftOut.empty()) {
        std::string text = "These files of disk " + Name + " are not on the disk and stay in its folder as they are:";
        for (const std::string& line : packed.LeftOut)
            text += "\r" + line;
        FStatus.Message(text);
    }
}

void TDiskDrives::KeepInUse(int Drive)
{
    const auto d = static_cast<size_t>(Drive);
    const std::string& name = FDir[d];
    // When LoadState reloads the disk that is already in, the stream is still open on the very
    // image replaced below, so it is closed first.
    FInUse[d].reset();
    // The record first: an image without its record is never taken for one with it.
    const fs::path image = InUseImage(name);
    try {
        WriteFileAtomically(InUseRecord(name), TDiskRecord{Geometry[d], FPacked[d]}.Text());
        WriteFileAtomically(image, Image(Drive));
    } catch (const std::runtime_error& e) {
        RemoveInUse(name);
        throw TDiskError(std::string("The disk ") + name + " cannot go in: " + e.what());
    }
    // Opened for reading too, as opening for output alone would empty the image just written. A
    // stream that does not open does not refuse the disk; it is marked stale, and UnpackFolder
    // rewrites the image if it has to be kept.
    FInUse[d] = std::make_unique<std::fstream>(image, std::ios::in | std::ios::out | std::ios::binary);
    FInUseStale[d] = !*FInUse[d];
}

void TDiskDrives::Written(int Drive, int64_t Offset, int64_t Length)
{
    const auto d = static_cast<size_t>(Drive);
    std::fstream* file = FInUse[d].get();
    // Bytes past the image's end are not mirrored. With an ImageLength of 204,800, 1,024 bytes
    // written at 204,288 are cut to 512, and a write wholly beyond the end does not count as a
    // change.
    const int64_t end = std::min(Offset + Length, ImageLength(Drive));
    if (Offset >= end)
        return;
    // Set before the mirror is looked at, so that a change is known even when it cannot be
    // mirrored.
    FWritten[d] = true;
    if (!file || FInUseStale[d])
        return;
    file->seekp(Offset);
    file->write(reinterpret_cast<const char*>(DiskBuf[d].data() + Offset), end - Offset);
    // Without the flush the bytes could wait in the stream's buffer, and a failed write would go
    // unnoticed by the check that follows.
    file->flush();
    FInUseStale[d] = !*file;
}

// Takes the disk out of drive DiskNo. SetDir has cleared FDir by now, which is why the name comes
// as an argument.
void TDiskDrives::UnpackFolder(const std::string& Name)
{
    const auto d = static_cast<size_t>(DiskNo);
    // The stream is closed first, as the image under it may be removed, rewritten or given another
    // name below.
    FInUse[d].reset();
    DirList[d].clear();
    const std::vector<TPackedFile> packed = std::move(FPacked[d]);
    // A moved-from vector has no promised content, so it is emptied explicitly.
    FPacked[d].clear();
    const fs::path folder = DiskFolder(Name);
    TWriteBackResult result;
    try {
        result = WriteBack(DiskBuf[d], Geometry[d], packed, folder);
    } catch (const TDiskError& e) {
        // Unwritten, the image is the image file it came from, which is never changed: nothing to keep.
        if (!FWritten[d] && dynamic_cast<const TInvalidImage*>(&e)) {
            RemoveInUse(Name);
            FStatus.Message("No file of disk " + Name + " came into its folder " + folder.string() +
                            ": its image holds no directory this system reads (Invalid Image). CP/M wrote "
                            "nothing to it, and its image file is as it was.");
            return;
        }
        // The in-use image is the whole disk; bring it up to the drive first.
        std::error_code ec;
        // A missing image is written anew as well, since KeepImage needs a file to link to.
        if (FInUseStale[d] || !fs::exists(InUseImage(Name), ec)) {
            try {
                WriteFileAtomically(InUseImage(Name), Image(DiskNo));
            } catch (const std::runtime_error&) {
                // What the in-use image holds is kept as it is.
            }
        }
        const fs::path kept = KeepImage(Name);
        throw TDiskError("The disk " + Name + " could not be written back into " + folder.string() + ": " +
                         e.what() + "\rIts whole image is kept as " + kept.string() +
                         "; \"Extract from Disk Image\" or nbdisk unpack takes its files out. Every file in the "
                         "folder is as it was before or as CP/M left it.");
    }
    RemoveInUse(Name);
    // A take-out that just saved and removed files says nothing; a message appears when there are
    // notes.
    if (!result.Notes.empty())
        FStatus.Message("Disk " + Name + ":" + Summary(result));
}

void TDiskDrives::RemoveInUse(const std::string& Name)
{
    std::error_code ec;
    // The image goes first. If the program stops between the two, a lone record remains, which
    // WriteBackUnfinished simply deletes; a lone image would have all its files treated as new.
    fs::remove(InUseImage(Name), ec);
    fs::remove(InUseRecord(Name), ec);
}

fs::path TDiskDrives::KeepImage(const std::string& Name)
{
    const fs::path image = InUseImage(Name);
    std::error_code ec;
    // GAMES is tried as "GAMES.unsaved.dsk", then "GAMES.unsaved-2.dsk" and so on until a name is
    // free.
    for (int n = 1;; ++n) {
        const std::string end = n == 1 ? ".unsaved.dsk" : ".unsaved-" + std::to_string(n) + ".dsk";
        const fs::path kept = ImagePath(Name, end.c_str());
        // A hard link never replaces a file that is there.
        fs::create_hard_link(image, kept, ec);
        if (!ec) {
            // The link shares the image's content, so removing the in-use name leaves the data
            // under the kept one.
            RemoveInUse(Name);
            return kept;
        }
        // The next number is tried just when this name is taken. The status is read without
        // following links, so that a dangling link counts as taken too.
        if (std::error_code other; ec != std::errc::file_exists && !fs::exists(fs::symlink_status(kept, other)))
            return image;  // no links here: the in-use image stays, and the next start writes it back
    }
}

void TDiskDrives::WriteBackUnfinished()
{
    // What a save killed half way left here (of an in-use image, its record, a saved image) is no one's file.
    RemoveSaveTemporaries(FDisksFolder);
    // The names are gathered before any is worked on, as each write-back removes or adds files in
    // the folder being listed.
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(FDisksFolder, ec)) {
        const std::string file = entry.path().filename().string();
        // The length check leaves at least one character for the name: ".GAMES.inuse.dsk" has 16,
        // less the dot and the ending of 10 gives 5.
        if (file.size() > 1 + std::string_view(InUseEnd).size() && file.starts_with('.') && file.ends_with(InUseEnd))
            names.push_back(file.substr(1, file.size() - 1 - std::string_view(InUseEnd).size()));
    }
    std::ranges::sort(names);
    for (const std::string& name : names) {
        // The in-use image of a disk in a drive is live; writing it back would remove it while the
        // drive still depends on it.
        if (!IsBareFileName(name) || name == FDir[0] || name == FDir[1])
            continue;
        // A failure is shown and the next disk is tried. PackFolder calls the same overload
        // without a catch, so there the failure keeps the disk from going in.
        try {
            WriteBackUnfinished(name);
        } catch (const TDiskError& e) {
            FStatus.Message(e.what());
        }
    }
}

void TDiskDrives::WriteBackUnfinished(const std::string& Name)
{
    const fs::path image = InUseImage(Name);
    std::error_code ec;
    // Without a plain image file a record has no use. This is the ordinary way out when PackFolder
    // calls for a disk that was taken out properly.
    if (!fs::is_regular_file(fs::symlink_status(image, ec))) {
        fs::remove(InUseRecord(Name), ec);
        return;
    }
    const fs::path folder = DiskFolder(Name);
    // Without its record every file of the image counts as new: nothing is
    // removed and a file that differs is saved beside the folder's own.
    std::optional<TDiskRecord> record;
    if (fs::is_regular_file(fs::symlink_status(InUseRecord(Name), ec))) {
        const std::vector<uint8_t> text = ReadHostFile(InUseRecord(Name));
        // A record that cannot be parsed gives no value, and is then treated like a missing one.
        record = TDiskRecord::Parse({text.begin(), text.end()});
    }
    // Reading happens outside the try below, so an image that cannot be read stays in place with
    // its record for a later attempt.
    const std::vector<uint8_t> bytes = ReadHostFile(image);
    const auto size = static_cast<int64_t>(bytes.size());
    // Without a record the layout is worked out from the image's length alone.
    const TDiskGeometry geometry = record ? record->Geometry : TDiskGeometry{DetectLayout(size), size};
    const std::string intro = "The disk " + Name + " was still in a drive when the emulator last stopped.";
    TWriteBackResult result;
    try {
        const std::vector<TPackedFile> packed = record ? record->Files : std::vector<TPackedFile>{};
        result = WriteBack(NewDriveBuffer(bytes), geometry, packed, folder);
    } catch (const TDiskError& e) {
        const fs::path kept = KeepImage(Name);
        throw TDiskError(intro + " Its image could not be written back into " + folder.string() + ": " + e.what() +
                         "\rThe whole image is kept as " + kept.string() +
                         "; \"Extract from Disk Image\" or nbdisk unpack takes its files out.");
    }
    // Both files stay until WriteBack has returned. If the program stops before that, the next
    // start repeats the write-back, which recognises by content what was already saved.
    RemoveInUse(Name);
    RemoveSaveTemporaries(folder);
    for (int user = 1; user <= 15; ++user)
        RemoveSaveTemporaries(folder / std::to_string(user));
    FStatus.Message(intro + " What CP/M had changed is now in its folder " + folder.string() + "." + Summary(result));
}

void TDiskDrives::LoadImage(std::span<const uint8_t> Bytes, int64_t Size)
{
    const auto d = static_cast<size_t>(DiskNo);
    // Size is the length of the whole file and may exceed that of Bytes; the layout is chosen by
    // it, not by the bytes at hand.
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
        WriteFileAtomically(File, Image(DiskNo));
    } catch (const std::runtime_error& e) {
        throw TDiskError(e.what());
    }
}

void TDiskDrives::SaveNewSystem(const std::string& SysNm) const
{
    if (!IsBareFileName(SysNm))
        throw TDiskError("Not a file name for the disks folder: " + SysNm);
    try {
        // Taken from the buffer and not from Image, whose length can be less than the system
        // tracks.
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
    // Remembered so that a failure removes the folder just when this call made it.
    const bool created = !fs::exists(folder, ec);
    if (!created && !ListPlainFiles(folder).empty())
        throw TDiskError("The disk " + name + " already holds files; extracting into it would mix two disks");
    if (Valid < 0 || Strip < 0)
        throw TDiskError("The strip numbers cannot be negative");

    TFileStart image = ReadImageFile(Image);
    // Zero means no stripping. The numbers are checked against the image's size before StripBytes
    // uses them.
    if (Valid != 0) {
        if (const std::string problem = StripProblem(static_cast<int64_t>(image.Size), Valid, Strip); !problem.empty())
            throw TDiskError(problem);
        image.Bytes = StripBytes(image.Bytes, Valid, Strip);
        // The size must follow the stripped bytes, as the layout is detected from it below.
        image.Size = image.Bytes.size();
    }
    // A buffer of its own: the disks in the drives stay where they are, under
    // a running CP/M too.
    TDriveBuffer buffer(DiskBuf[0].size(), Unused);
    // This and the capacity are set before UnpackFiles can throw, because Extract picks its strip
    // preset from them after a TInvalidImage.
    LastImageSize = static_cast<int64_t>(image.Size);
    std::ranges::copy(std::span<const uint8_t>(image.Bytes).first(std::min<size_t>(image.Bytes.size(), DriveBytes)),
                      buffer.begin());
    LastImageCapacity = ReadDiskParameters(buffer).Capacity();
    const TDiskGeometry geometry{DetectLayout(LastImageSize), LastImageSize};
    try {
        UnpackFiles(buffer, geometry, folder, false);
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
    // Runs at most twice: once with the caller's numbers and once with the preset chosen after an
    // invalid directory. TInvalidImage is a kind of TDiskError, so its handler must stand first.
    for (;;) {
        try {
            DiskExtract(Image, Valid, Strip);
            outcome.Done = true;
            if (second)
                outcome.Messages.push_back("Automatic Stripping was Succesfull!!!");
            return outcome;
        } catch (const TInvalidImage&) {
            outcome.Preset = AutoStripChoice(LastImageSize, LastImageCapacity);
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
            // Other errors have nothing to do with the image's directory, so stripping is not
            // tried for them.
            outcome.Messages.push_back(e.what());
            return outcome;
        }
    }
}

void TDiskDrives::SaveState(TStateWriter& W) const
{
    // The order and types of the fields must match LoadState exactly.
    W.Part("DRVS");
    W.I32(DiskNo);
    W.I64(LastImageSize);
    for (size_t d = 0; d < DriveCount; ++d) {
        // An empty name is the mark of an empty drive, and nothing more follows for it.
        W.Text(FDir[d]);
        if (FDir[d].empty())
            continue;
        // The whole buffer is saved with its extra last byte, and LoadState insists on that
        // length.
        W.Bytes(DiskBuf[d]);
        W.Text(TDiskRecord{Geometry[d], FPacked[d]}.Text());
        W.Bool(FWritten[d]);
        W.U32(static_cast<uint32_t>(DirList[d].size()));
        for (const std::string& name : DirList[d])
            W.Text(name);
    }
}

void TDiskDrives::LoadState(TStateReader& R)
{
    R.Part("DRVS");
    // Both drives are read and checked into these copies first, so a state that is refused leaves
    // the drives untouched.
    struct TSaved {
        std::string Name;
        TDriveBuffer Buffer;
        TDiskRecord Record;
        bool Written = false;
        std::vector<std::string> List;
    };
    const int diskNo = R.I32In(0, DriveCount - 1);
    const int64_t lastSize = R.I64();
    std::array<TSaved, DriveCount> saved;
    for (TSaved& drive : saved) {
        drive.Name = R.Text();
        if (drive.Name.empty())
            continue;
        // The name becomes part of host paths, so it has to pass the same check as in SetDir.
        if (!IsBareFileName(drive.Name))
            throw TStateError("the state names a disk the disks folder cannot hold: " + drive.Name);
        drive.Buffer = R.Bytes();
        if (drive.Buffer.size() != DriveBytes + 1)
            throw TStateError("the state holds a drive image of the wrong size");
        const auto record = TDiskRecord::Parse(R.Text());
        if (!record)
            throw TStateError("the state holds a drive record this program cannot read");
        drive.Record = *record;
        drive.Written = R.Bool();
        for (uint32_t n = R.U32(); n > 0; --n)
            drive.List.push_back(R.Text());
    }
    // Disks of other names leave first, written back as any take-out.
    std::string errors;
    // A disk of the same name is not written back: the state's image simply replaces it. Both
    // drives are emptied before either is filled, so disks that changed places do not collide.
    for (int d = 0; d < DriveCount; ++d) {
        const auto i = static_cast<size_t>(d);
        if (!FDir[i].empty() && FDir[i] != saved[i].Name) {
            try {
                SetDir(d, "");
            } catch (const TDiskError& e) {
                errors += (errors.empty() ? "" : "\r") + std::string(e.what());
            }
        }
    }
    for (int d = 0; d < DriveCount; ++d) {
        const auto i = static_cast<size_t>(d);
        if (saved[i].Name.empty())
            continue;
        // All of the drive's fields are set before KeepInUse, which writes the image and record
        // from them.
        FDir[i] = saved[i].Name;
        DiskBuf[i] = std::move(saved[i].Buffer);
        Geometry[i] = saved[i].Record.Geometry;
        FPacked[i] = std::move(saved[i].Record.Files);
        FWritten[i] = saved[i].Written;
        DirList[i] = std::move(saved[i].List);
        try {
            KeepInUse(d);
        } catch (const TDiskError& e) {
            // The drive is left empty when its in-use files cannot be made, and the other drive is
            // still loaded.
            FDir[i].clear();
            errors += (errors.empty() ? "" : "\r") + std::string(e.what());
        }
    }
    // Set last, as the SetDir calls above change it.
    DiskNo = diskNo;
    LastImageSize = lastSize;
    // Shown and not thrown, so that a disk failure does not abort the loading of the state.
    if (!errors.empty())
        FStatus.Message(errors);
}

}  // namespace nb
