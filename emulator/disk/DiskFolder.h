// A disk folder and the image made of it, file by file.
//
// Packing stores the folder's plain files as user 0 and the files of its
// subfolders "1" .. "15" as those users, and records for each stored file
// what it was on the host and in the image. Writing back compares the image
// with that record: a file CP/M never touched is left alone, byte for byte; a
// file CP/M changed or made is saved safely (the folder holds its old or its
// new content at every instant); a file CP/M erased is removed. A host file
// that changed on the host meanwhile is never overwritten nor removed: CP/M's
// version then takes a free name; one the host lost comes back from the
// image. Writing back twice gives the same folder, so an interrupted
// write-back can simply run again.
#pragma once

#include "disk/DiskDirectory.h"
#include "disk/DiskLayout.h"
#include "foundation/HostFiles.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace nb {

using TDriveBuffer = std::vector<uint8_t>;

// One file packed into an image: where it came from and what it was.
struct TPackedFile {
    int User = 0;
    std::string CpmName;   // "NAME.TYP" as the image's directory reads
    std::string HostPath;  // relative to the disk folder: "readme.txt", "3/X.COM"
    int64_t HostSize = 0;
    uint64_t HostHash = 0;
    uint64_t ImageHash = 0;  // of the file's records in the image
};

// The result of storing a folder's files into an image.
struct TPackResult {
    std::vector<TPackedFile> Stored;   // in folder order, user 0 first
    std::vector<std::string> LeftOut;  // "name: reason"
};

// What a write-back did; Notes tells of files kept under another name.
struct TWriteBackResult {
    std::vector<std::string> Written;
    std::vector<std::string> Removed;
    std::vector<std::string> Notes;
};

// The record kept beside a disk in a drive: the image's layout and its files.
struct TDiskRecord {
    TDiskGeometry Geometry;
    std::vector<TPackedFile> Files;

    std::string Text() const;
    // Nothing when Text is not a record this program wrote.
    static std::optional<TDiskRecord> Parse(const std::string& Text);
};

uint64_t ContentHash(std::span<const uint8_t> Bytes);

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
// A drive buffer: 0xE5 throughout, with Bytes at its start.
TDriveBuffer NewDriveBuffer(std::span<const uint8_t> Bytes);

// Stores the files of Folder into Buffer (system tracks in place). Links,
// names CP/M cannot hold and files that cannot be read or do not fit are left
// out and named; hidden files (".name") are not disk files.
TPackResult PackFiles(TDriveBuffer& Buffer, const std::filesystem::path& Folder);

// Brings Folder (created when missing) up to the image in Buffer, given the
// files Packed into it. Throws TInvalidImage when the directory cannot be
// read (nothing is written then), TDiskError when a file cannot be saved
// (files saved before stay saved).
TWriteBackResult WriteBack(std::span<const uint8_t> Buffer, const TDiskGeometry& Geometry,
                           const std::vector<TPackedFile>& Packed, const std::filesystem::path& Folder);

// Writes the files of the image in Buffer into Folder and returns the host
// names written. An existing file with other content keeps its name and the
// image's file takes a free one.
std::vector<std::string> UnpackFiles(const TDriveBuffer& Buffer, const TDiskGeometry& Geometry,
                                     const std::filesystem::path& Folder, bool AllowEmpty);

}  // namespace nb
