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
// files, scattered blocks, files of any user 0..15) come out whole. Names read
// from an image are made safe host names before they touch a folder.
//
// A host text file (see IsText) gets 1Ah, CP/M's end of text, in the rest of
// its last record; CutTextPadding takes it off again, so text round-trips byte
// for byte while binary files keep whole records.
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
    TInvalidImage()
        : TDiskError("Invalid Image") {}
};

// Stores host files one after the other into a drive buffer whose system
// tracks are in place; blocks and directory entries carry over from file to
// file. The buffer uses the 4 KB layout of every packed disk.
class TDirectoryWriter {
public:
    // Throws TDiskError when the system tracks' parameters give no 4 KB blocks.
    explicit TDirectoryWriter(std::span<uint8_t> Buffer);

    // Stores the file HostName of user User with Bytes; empty on success,
    // otherwise why it was left out (nothing is written for it then).
    std::string AddHostFile(const std::string& HostName, std::span<const uint8_t> Bytes, int User = 0);
    // Why a file HostName of Size bytes could not be stored now; empty when it
    // can (checked before a file is read, so big files are never read in vain).
    std::string Refusal(const std::string& HostName, int64_t Size, int User = 0) const;

    // The 11 bytes of name and type that a host file name gets: upper case,
    // split at the first ".", 8 + 3 characters padded with spaces; a host type
    // "CPM" is stored as "COM".
    static std::string EntryName(const std::string& HostName);

private:
    static int EntriesFor(int64_t Size);
    int BlocksFor(int64_t Size) const;
    static bool IsCpmEntryName(const std::string& EntryName);

    std::span<uint8_t> FBuffer;
    TDiskGeometry FGeometry;
    int FBlockCount = 0;  // blocks 0 .. FBlockCount - 1 exist
    int FNextBlock = 1;   // block 0 is the directory
    int FEntries = 0;
    std::set<std::string> FNames;
};

// One file of an image's directory.
struct TDiskFile {
    int User = 0;
    std::string Name;  // trimmed, attribute bits cleared
    std::string Type;
    int64_t Size = 0;         // bytes, by the records of its last extent
    int Extents = 0;          // directory entries
    std::vector<int> Blocks;  // by place in the file, 0 for a hole

    // "NAME.TYP" ("NAME" without a type).
    std::string CpmName() const { return Type.empty() ? Name : Name + "." + Type; }
};

// The files of the image in Buffer, of every user 0..15 wherever their entries
// lie. Throws TInvalidImage when the first used entry is no file of a user
// 0..15 nor a disk label (20h), or has an empty name, or, unless AllowEmpty,
// when no entry is used at all.
std::vector<TDiskFile> ReadDirectory(std::span<const uint8_t> Buffer, const TDiskGeometry& Geometry,
                                     bool AllowEmpty);

// The bytes of File, read through its block list (a hole reads as zeros; blocks that would leave the
// buffer end it early).
std::vector<uint8_t> ReadDiskFile(std::span<const uint8_t> Buffer, const TDiskGeometry& Geometry,
                                  const TDiskFile& File);

// Text is what a host editor writes: tab, line feed, form feed, carriage
// return and every byte from 20h up but 7Fh. An empty file is no text.
bool IsText(std::span<const uint8_t> Bytes);
// Bytes read from a disk without the 1Ah padding of a text file: cut at the
// first 1Ah when it lies in the last record and all before it is text (so
// not at the very start);
// anything else is returned as it is.
std::vector<uint8_t> CutTextPadding(std::vector<uint8_t> Bytes);

}  // namespace nb
