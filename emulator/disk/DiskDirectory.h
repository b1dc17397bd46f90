// The CP/M 2.2 directory of a disk image: storing host files into a freshly
// built image, and reading the files of any image back out.
//
// An entry is 32 bytes: user number (0xE5 = unused), name (8) and type (3) in
// upper case padded with spaces, EX (extent), S1, S2, RC (records of 128 bytes
// in the last logical extent) and 16 one-byte block numbers. A packed file
// lies on consecutive blocks; its entries each cover 16 blocks.
//
// Reading follows each entry's own block list in extent order and skips
// unused entries wherever they lie, so directories that CP/M changed (erased
// files, scattered blocks) come out whole. Names read from an image are made
// safe host names before they touch a folder.
#pragma once

#include "disk/DiskLayout.h"

#include <cstdint>
#include <set>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace nb {

class TDiskError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The image's directory is not one this system reads ("Invalid Image").
class TInvalidImage : public TDiskError {
public:
    TInvalidImage() : TDiskError("Invalid Image") {}
};

// Stores host files one after the other into a drive buffer whose system
// tracks are in place; blocks and directory entries carry over from file to
// file. The buffer uses the 4 KB layout of every packed disk.
class TDirectoryWriter {
public:
    // Throws TDiskError when the system tracks' parameters give no 4 KB blocks.
    explicit TDirectoryWriter(std::span<uint8_t> Buffer);

    // Stores the file HostName with Bytes; empty on success, otherwise why it
    // was left out (nothing is written for it then).
    std::string AddHostFile(const std::string& HostName, std::span<const uint8_t> Bytes);
    // Whether a file of Size bytes could still be stored (for not reading
    // files that cannot fit).
    bool Fits(int64_t Size) const;

    // The 11 bytes of name and type that a host file name gets: upper case,
    // split at the first ".", 8 + 3 characters padded with spaces; a host type
    // "CPM" is stored as "COM".
    static std::string EntryName(const std::string& HostName);

private:
    static int EntriesFor(int64_t Size);
    int BlocksFor(int64_t Size) const;

    std::span<uint8_t> FBuffer;
    TDiskGeometry FGeometry;
    int FBlockCount = 0;     // blocks 0 .. FBlockCount - 1 exist
    int FNextBlock = 1;      // block 0 is the directory
    int FEntries = 0;
    std::set<std::string> FNames;
};

// One file of an image's directory.
struct TDiskFile {
    int User = 0;
    std::string Name;        // trimmed, attribute bits cleared
    std::string Type;
    int64_t Size = 0;        // bytes, by the records of its last extent
    int Extents = 0;         // directory entries
    std::vector<int> Blocks; // in file order

    // "NAME.TYP" ("NAME" without a type).
    std::string CpmName() const { return Type.empty() ? Name : Name + "." + Type; }
};

// The files of the image in Buffer. Throws TInvalidImage when the first used
// entry has a user number above 2 or an empty name, or, unless AllowEmpty,
// when no entry is used at all.
std::vector<TDiskFile> ReadDirectory(std::span<const uint8_t> Buffer, const TDiskGeometry& Geometry,
                                     bool AllowEmpty);

// The bytes of File, read through its block list (blocks that would leave the
// buffer end it early).
std::vector<uint8_t> ReadDiskFile(std::span<const uint8_t> Buffer, const TDiskGeometry& Geometry,
                                  const TDiskFile& File);

}  // namespace nb
