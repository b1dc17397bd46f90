/*
 * Pure arithmetic that places things in a disk image. An image file's size picks its layout in
 * DetectLayout, and TDiskGeometry turns that layout into byte offsets of sectors, the directory
 * and blocks. The size stays with the layout because only it tells where a shifted image's
 * directory starts. Apart from that, three bytes of the system tracks give block size and
 * capacity, and the strip functions check and remove filler from raw images.
 */
#include "disk/DiskLayout.h"

#include <algorithm>

namespace nb {

TDiskLayout DetectLayout(int64_t Size)
{
    switch (Size) {
    case 819200:
    case 837632:
    case 839680:
    case 841728:
        return TDiskLayout::dlDouble4K;
    case 409600:
        return TDiskLayout::dlDouble2K;
    default:
        // A size in neither list is judged by magnitude alone, so a file longer than a whole disk
        // also counts as shifted.
        return Size <= 800000 ? TDiskLayout::dlSingle2K : TDiskLayout::dlDoubleShifted;
    }
}

int64_t TDiskGeometry::SectorOffset(int64_t Track, int Side, int Sector) const
{
    // A single-sided image ignores Side. In a double-sided one, track 3, side 1, sector 2 lies at
    // 7 * 5120 + 2 * 512 = 36864.
    const int64_t trackSide = Layout == TDiskLayout::dlSingle2K ? Track : Track * 2 + Side;
    return trackSide * SideBytes + int64_t(Sector) * LogicalSector;
}

int64_t TDiskGeometry::BlockSize() const
{
    return Layout == TDiskLayout::dlDouble4K || Layout == TDiskLayout::dlDoubleShifted ? 4096 : 2048;
}

int64_t TDiskGeometry::DirectoryOffset() const
{
    if (Layout != TDiskLayout::dlDoubleShifted)
        return SystemBytes;
    switch (ImageSize) {
    case 816128: return 7168;
    case 816768: return 7808;
    case 817664: return 8704;
    case 818176: return 9216;
    default: return -1;
    }
}

int64_t TDiskGeometry::BlockOffset(int Block) const
{
    const int64_t directory = DirectoryOffset();
    return directory < 0 ? 0 : directory + Block * BlockSize();
}

int TDiskParameters::BlockSize() const
{
    if (Bsh == 4 && Blm == 15)
        return 2048;
    if (Bsh == 5 && Blm == 31)
        return 4096;
    return 0;
}

TDiskParameters ReadDiskParameters(std::span<const uint8_t> SystemTracks)
{
    if (SystemTracks.size() < 13)
        return {};
    // Byte 11, the extent mask, is skipped. Shorter input gives all zeros, whose BlockSize is 0.
    return {SystemTracks[9], SystemTracks[10], SystemTracks[12]};
}

std::vector<uint8_t> StripBytes(std::span<const uint8_t> Image, int Valid, int Strip)
{
    const auto in = Image.first(std::min<size_t>(Image.size(), DriveBytes));
    const size_t size = in.size();
    std::vector<uint8_t> out;
    size_t s = 0;
    do {
        const size_t from = std::min(s, size);
        const size_t to = std::min(s + size_t(Valid), size);
        out.insert(out.end(), in.begin() + from, in.begin() + to);
        out.resize(out.size() + (size_t(Valid) - (to - from)), Unused);
        // With 5120 + 5120 on 20480 bytes, runs start at 0, 10240 and 20480; the third is all
        // filler, so 15360 bytes come out.
        s += size_t(Valid) + size_t(Strip);
    } while (size >= s);
    return out;
}

std::string StripProblem(int64_t Size, int Valid, int Strip)
{
    const int64_t used = std::min(Size, DriveBytes);
    if (int64_t(Valid) + Strip <= used)
        return {};
    return "A strip of " + std::to_string(Valid) + " + " + std::to_string(Strip) + " bytes runs past " +
           (Size > DriveBytes ? "the first 819200 bytes of the image, all that a strip reads"
                              : "the " + std::to_string(Size) + " bytes of the image");
}

int AutoStripChoice(int64_t LastImageSize, int64_t DpbCapacity)
{
    if (LastImageSize == 368640 && DpbCapacity == 194560)
        return 3;
    if (LastImageSize == 389120)
        return 2;
    return 0;
}

}  // namespace nb
