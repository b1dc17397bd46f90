// TDiskDrives: the two drives of the disk controller and the disks folder.
//
// A disk is a folder of host files under "Discs" in the program folder, and
// the folder keeps its files while its disk is in a drive. Putting a disk in
// packs the folder's files into a fresh 800 KB CP/M image behind the system
// tracks of "Discs/System.Dsk" (files of user 1..15 come from the subfolders
// "1".."15") and removes nothing. Taking it out writes back only what CP/M
// changed (see DiskFolder.h): files CP/M never touched stay as they are.
//
// While a disk is in, its image is kept as "Discs/.<name>.inuse.dsk", with
// every sector CP/M writes, and the record of what was packed as
// "Discs/.<name>.inuse.lst"; both go when the write-back is complete. A
// program that was killed leaves them behind: the next start writes that
// image back into the folder and says so. A take-out that cannot write back
// keeps the whole image as "Discs/<name>.unsaved.dsk" (or ".unsaved-2.dsk",
// ..., never overwriting one) and says where it is; an image whose directory
// cannot be read and that CP/M never wrote to is only named, as its image
// file holds it all.
//
// A folder without files is filled from <name>.dsk or <name>.img, which is
// read and never changed. Files are never lost on the way: a file that does
// not fit or that CP/M cannot name stays in its folder and is reported. Each
// drive keeps the layout of the image it holds, through its in-use image too.
//
// Owned by the disk controller, or by the nbdisk tool without a machine.
// Errors are thrown as TDiskError with the user's text.
#pragma once

#include "disk/DiskDirectory.h"
#include "disk/DiskFolder.h"
#include "disk/DiskLayout.h"
#include "foundation/StatusSink.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace nb {

class TStateReader;
class TStateWriter;

class TDiskDrives {
public:
    TDiskDrives(std::filesystem::path DisksFolder, TStatusSink& Status);
    ~TDiskDrives();
    TDiskDrives(const TDiskDrives&) = delete;
    TDiskDrives& operator=(const TDiskDrives&) = delete;

    static constexpr int DriveCount = 2;

    const std::filesystem::path& DisksFolder() const { return FDisksFolder; }

    // The disks in drives A and B; empty = no disk. Setting a name takes the
    // old disk out and puts the new one in; a failure to take the old one out
    // leaves it in, a failure to put the new one in leaves the drive empty.
    const std::string& Dir1() const { return FDir[0]; }
    const std::string& Dir2() const { return FDir[1]; }
    void SetDir1(const std::string& Value) { SetDir(0, Value); }
    void SetDir2(const std::string& Value) { SetDir(1, Value); }
    const std::string& Dir(int Drive) const { return FDir[static_cast<size_t>(Drive)]; }
    // A take-out that cannot write back keeps the whole image (see above),
    // leaves the drive empty and throws with the text that says where it is.
    void SetDir(int Drive, const std::string& Value);
    // Both drives in one step, so two disks can change places: the disks that
    // leave are taken out first. Every failure is reported, in one TDiskError.
    void SetDirs(const std::array<std::string, 2>& Values);

    // The state file's part: for each drive its disk's name, image, record of
    // what was packed and whether CP/M wrote to it. Loading takes out a disk
    // of another name as a normal take-out does, then puts the state's image
    // into the drive (kept as its in-use image, as a disk put in is), so that
    // the next take-out writes back what that image holds, by the same rules:
    // a host file changed since the state was saved is never overwritten.
    void SaveState(TStateWriter& W) const;
    void LoadState(TStateReader& R);

    // Writes the in-use images of disks a stopped program left behind back
    // into their folders, telling the user what happened to each, and removes
    // the temporary files of saves it was killed in.
    void WriteBackUnfinished();
    // CP/M wrote Length bytes at Offset of drive Drive's buffer.
    void Written(int Drive, int64_t Offset, int64_t Length);

    // The image of drive DiskNo into File (replaced whole): 819,200 bytes, or
    // as many as a foreign image of another layout had, so that it reads back
    // with the same layout.
    void WriteDisk(const std::filesystem::path& File) const;
    // The system tracks of drive DiskNo into SysNm in the disks folder.
    void SaveNewSystem(const std::string& SysNm) const;

    // The disk window's extraction, one attempt: turns the image file Image
    // (stripped first when Valid is not 0) into the disk folder named after
    // it; the drives keep their disks. Image itself is never changed.
    // Throws TInvalidImage when its directory is not acceptable, TDiskError
    // otherwise.
    void DiskExtract(const std::filesystem::path& Image, int Valid, int Strip);

    // The extraction with the automatic strip retry. Messages holds the texts
    // to show the user, in order; Preset the strip choice last tried (0 none).
    struct TExtractOutcome {
        bool Done = false;
        int Preset = 0;
        std::vector<std::string> Messages;
    };
    TExtractOutcome Extract(const std::filesystem::path& Image, int Valid, int Strip);

    // The drive buffers (819,201 bytes; the last byte is only ever 0xE5), the
    // layout of each drive's image and the drive last addressed.
    std::array<TDriveBuffer, DriveCount> DiskBuf;
    std::array<TDiskGeometry, DriveCount> Geometry;
    int DiskNo = 0;
    int64_t LastImageSize = 0;
    int64_t LastImageCapacity = 0;  // what the last extracted image's parameter block holds
    // The host files packed into each drive, as found in the folder.
    std::array<std::vector<std::string>, DriveCount> DirList;
    // The CP/M directory of drive Drive as it is now, files CP/M made, renamed
    // or erased since the disk went in included; empty without a disk. Throws
    // TInvalidImage when the directory cannot be read.
    std::vector<TDiskFile> Directory(int Drive) const;

    // Where a disk's image and record are kept while it is in a drive.
    std::filesystem::path InUseImage(const std::string& Name) const;
    std::filesystem::path InUseRecord(const std::string& Name) const;

private:
    std::filesystem::path DiskFolder(const std::string& Name) const { return FDisksFolder / Name; }
    std::filesystem::path ImagePath(const std::string& Name, const char* Ext) const
    {
        return FDisksFolder / (Name + Ext);
    }
    int64_t ImageLength(int Drive) const;
    // The bytes of drive Drive's image, ImageLength long.
    std::span<const uint8_t> Image(int Drive) const;
    void PackFolder(const std::string& Name);
    void UnpackFolder(const std::string& Name);
    void WriteBackUnfinished(const std::string& Name);
    // Moves the in-use image of Name to a name never used before; returns it.
    std::filesystem::path KeepImage(const std::string& Name);
    void RemoveInUse(const std::string& Name);
    void LoadImage(std::span<const uint8_t> Bytes, int64_t Size);
    void LoadImageFile(const std::filesystem::path& File);
    // Keeps the image and record of the disk in drive Drive as its in-use files.
    void KeepInUse(int Drive);

    std::filesystem::path FDisksFolder;
    TStatusSink& FStatus;
    std::array<std::string, DriveCount> FDir;
    std::array<std::vector<TPackedFile>, DriveCount> FPacked;
    // The in-use image each sector CP/M writes goes to at once, so that a
    // killed program loses nothing CP/M wrote; Stale when such a write failed.
    std::array<std::unique_ptr<std::fstream>, DriveCount> FInUse;
    std::array<bool, DriveCount> FInUseStale{};
    // Whether CP/M wrote to the drive since its disk went in.
    std::array<bool, DriveCount> FWritten{};
};

}  // namespace nb
