// TDiskDrives: the two drives of the disk controller and the disks folder.
//
// A disk is a folder of host files under "Discs" in the program folder. Putting
// a disk into a drive packs the folder's files into a fresh 800 KB CP/M image
// behind the system tracks of "Discs/System.Dsk", keeps that image as
// "Discs/<name>.dsk" and removes the stored files from the folder; taking it
// out writes every file of the image's directory back into the folder and
// only then deletes <name>.dsk. A folder without files is filled from
// <name>.dsk or <name>.img instead, which also brings back a disk whose
// program stopped while it was in a drive.
//
// Files are never lost on the way: a file that does not fit (disk or
// directory full, a CP/M name another file has) stays in its folder and is
// reported; an existing file is never overwritten by one from an image (the
// image's copy gets a free name); an image that cannot be read stays in the
// drive and on the host. Each drive keeps the layout of the image it holds.
//
// Owned by the disk controller, or by the nbdisk tool without a machine.
// Errors are thrown as TDiskError with the user's text.
#pragma once

#include "disk/DiskDirectory.h"
#include "disk/DiskLayout.h"
#include "foundation/HostFiles.h"
#include "foundation/StatusSink.h"

#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace nb {

using TDriveBuffer = std::vector<uint8_t>;

// The result of storing a folder's files into an image.
struct TPackResult {
    std::vector<std::string> Stored;    // host names, in folder order
    std::vector<std::string> LeftOut;   // "name: reason"
};

// The plain files of Folder (no subfolders, nor what a save killed half way left), sorted by name.
std::vector<std::string> ListPlainFiles(const std::filesystem::path& Folder);
// The first 10,240 bytes of a system tracks file. Throws TDiskError.
std::vector<uint8_t> ReadSystemTracks(const std::filesystem::path& File);
// A whole plain file of at most one disk's bytes. Throws TDiskError.
std::vector<uint8_t> ReadHostFile(const std::filesystem::path& File);
// The bytes a drive uses of an image file (the first 819,200), with the file's
// size, which gives its layout. Throws TDiskError.
TFileStart ReadImageFile(const std::filesystem::path& File);
// The name a file read from an image gets in a folder, cleaned as cassette names are.
std::string HostName(const TDiskFile& File);
// A drive buffer: 0xE5 throughout, with System at its start.
TDriveBuffer NewDriveBuffer(std::span<const uint8_t> System);
// Stores the plain files of Folder into Buffer (system tracks in place).
TPackResult PackFiles(TDriveBuffer& Buffer, const std::filesystem::path& Folder);
// Writes the files of the image in Buffer into Folder (created when missing)
// and returns their host names. Names are cleaned as cassette names are; an
// existing file keeps its name and the image's file takes a free one.
std::vector<std::string> UnpackFiles(const TDriveBuffer& Buffer, const TDiskGeometry& Geometry,
                                     const std::filesystem::path& Folder, bool AllowEmpty);

class TDiskDrives {
public:
    TDiskDrives(std::filesystem::path DisksFolder, TStatusSink& Status);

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
    void SetDir(int Drive, const std::string& Value);

    // The 819,200 bytes of drive DiskNo into File (replaced whole).
    void WriteDisk(const std::filesystem::path& File) const;
    // The system tracks of drive DiskNo into SysNm in the disks folder.
    void SaveNewSystem(const std::string& SysNm) const;

    // The disk window's extraction, one attempt: turns the image file Image
    // (stripped first when Valid is not 0) into the disk folder named after
    // it, through drive A, which is left empty. Image itself is never changed.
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
    // The host files packed into each drive, as found in the folder.
    std::array<std::vector<std::string>, DriveCount> DirList;

private:
    std::filesystem::path DiskFolder(const std::string& Name) const { return FDisksFolder / Name; }
    std::filesystem::path ImagePath(const std::string& Name, const char* Ext) const
    {
        return FDisksFolder / (Name + Ext);
    }
    void PackFolder(const std::string& Name);
    void UnpackFolder(const std::string& Name);
    void LoadImage(std::span<const uint8_t> Bytes, int64_t Size);
    void LoadImageFile(const std::filesystem::path& File);

    std::filesystem::path FDisksFolder;
    TStatusSink& FStatus;
    std::array<std::string, DriveCount> FDir;
};

}  // namespace nb
