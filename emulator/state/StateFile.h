// The ".nbs" state file: a whole machine saved to return to later.
//
// A text header a person can read (head -c 64 shows what it is, its format
// and the machine), then two zlib-compressed blocks: a small picture of the
// screen and the machine's state as the devices wrote it (StateStream.h).
//
//   NewBrain machine state
//   format 1
//   machine Expansion, ROM 2.0
//   roms 1f2e3d4c5b6a7988
//   thumbnail 161 126 5021
//   state 201344 40211
//   check 8a7b6c5d
//   <empty line>
//   <thumbnail block><state block>
//
// "check" is the CRC-32 of every byte of the file but its own line. A file of
// a newer format, a damaged or cut-short one is refused with a TStateError
// that says so; nothing is decoded half.
#pragma once

#include "state/StateStream.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace nb {

// A small picture of the screen: Width x Height pixels 0x00RRGGBB.
struct TStateThumbnail {
    int Width = 0;
    int Height = 0;
    std::vector<uint32_t> Pixels;

    // A Width x Height picture made Step times smaller, each pixel the mean of its block.
    static TStateThumbnail Shrunk(std::span<const uint32_t> Pixels, int Width, int Height, int Step);
};

struct TStateFile {
    static constexpr int CurrentFormat = 1;

    std::string Machine;      // the configuration in words, one line
    uint64_t RomSetHash = 0;  // of the ROM pages as the machine started
    TStateThumbnail Thumbnail;
    std::vector<uint8_t> State;
};

std::vector<uint8_t> EncodeStateFile(const TStateFile& File);
// Throws TStateError when Bytes is no state file this program can use.
TStateFile DecodeStateFile(std::span<const uint8_t> Bytes);
// Only the header and the picture, for a file dialog's preview.
TStateFile DecodeStateHeader(std::span<const uint8_t> Bytes);

// Written with the suite's safe save: the old file stays whole until the new one is.
void WriteStateFile(const std::filesystem::path& Path, const TStateFile& File);
// Throws TStateError naming the file.
TStateFile ReadStateFile(const std::filesystem::path& Path);

// zlib at the given level (1 fast .. 9 small), and back to exactly Size bytes
// (TStateError otherwise).
std::vector<uint8_t> Compress(std::span<const uint8_t> Bytes, int Level);
std::vector<uint8_t> Decompress(std::span<const uint8_t> Bytes, size_t Size);

}  // namespace nb
