// The geometry of the NewBrain's 800 KB disks and of the foreign image files
// the drives also read: where a sector and a CP/M block lie inside a drive
// buffer, which layout an image file of a given size has, the block size and
// count that the system tracks' CP/M 2.2 disk parameter block gives, and the
// strip step that turns raw images with filler bytes into plain ones.
//
// A track side holds 10 sectors of 512 bytes (5120 bytes); a double-sided
// image stores side 0 and side 1 of a track one after the other; every layout
// puts the directory (block 0) after 10,240 bytes of system tracks, but for
// the "shifted" images whose size says where it lies.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace nb {

inline constexpr int64_t DriveBytes = 819200;  // 80 tracks x 2 sides x 10 x 512
inline constexpr int64_t SystemBytes = 10240;  // track 0, both sides
inline constexpr int64_t SideBytes = 5120;
inline constexpr int64_t LogicalSector = 512;
inline constexpr int DirEntries = 128;
inline constexpr int DirEntryBytes = 32;
inline constexpr uint8_t Unused = 0xE5;  // the filler of a formatted disk

enum class TDiskLayout : uint8_t { dlDouble4K,
                                   dlDouble2K,
                                   dlSingle2K,
                                   dlDoubleShifted };

// The layout of an image file of Size bytes.
TDiskLayout DetectLayout(int64_t Size);

// A layout with the size of the image it came from (which places the directory
// of a shifted image).
struct TDiskGeometry {
    TDiskLayout Layout = TDiskLayout::dlDouble4K;
    int64_t ImageSize = DriveBytes;

    // Offset of the 512-byte sector (Track, Side, Sector) in the drive buffer.
    int64_t SectorOffset(int64_t Track, int Side, int Sector) const;
    int64_t BlockSize() const;
    // Offset of CP/M block 0, the start of the directory; -1 for a shifted
    // image of a size that says nothing, whose every block lies at offset 0.
    int64_t DirectoryOffset() const;
    int64_t BlockOffset(int Block) const;
};

// The three values packing needs from the CP/M 2.2 disk parameter block that
// the system tracks carry from image byte 7 on.
struct TDiskParameters {
    int Bsh = 0;
    int Blm = 0;
    int DsmLow = 0;
    // 2048 (BSH 4, BLM 15), 4096 (BSH 5, BLM 31), otherwise 0: not usable.
    int BlockSize() const;
    // (DSM low byte + 1) modulo 256.
    int BlockCount() const { return (DsmLow + 1) % 256; }
    int64_t Capacity() const { return int64_t(DsmLow + 1) * BlockSize(); }
};
TDiskParameters ReadDiskParameters(std::span<const uint8_t> SystemTracks);

// One choice of the disk window's strip list: the bytes kept and the bytes
// dropped after each kept run.
struct TStripPreset {
    const char* Text;
    int Valid;
    int Strip;
};
inline constexpr std::array<TStripPreset, 5> StripPresets{{
    {"No Strip", 0, 0},
    {"______80DS  _____________   (Filesize=798KB)", 5120, 5120},
    {"5_25 360Kb DSDD 300 - NB200 (Filesize=380KB)", 5120, 4608},
    {"5_25 320Kb DSDD 300 - NB200 (Filesize=360KB)", 5120, 4096},
    {"5_25 320Kb SSDD 300 - NB400 (Filesize=360KB)", 5120, 4096},
}};

// Keeps Valid bytes, drops Strip bytes, and so on while the image's size is
// at least the next source position, so an image whose size is a multiple of
// Valid + Strip gets one run more than it has data; that last run, and any
// run the image ends inside, is filled with the unused byte 0xE5. Only the
// first DriveBytes of Image are read. Valid must be above 0.
std::vector<uint8_t> StripBytes(std::span<const uint8_t> Image, int Valid, int Strip);

// Empty when Valid and Strip fit the part of an image of Size bytes that a
// strip reads; otherwise why not (a strip longer than that would only add
// filler or cut the image short).
std::string StripProblem(int64_t Size, int Valid, int Strip);

// The preset to retry a failed extraction with: 3 for a 368,640-byte image
// whose system tracks give a capacity of 194,560 bytes, 2 for a 389,120-byte
// image, otherwise 0 (none).
int AutoStripChoice(int64_t LastImageSize, int64_t DpbCapacity);

}  // namespace nb
