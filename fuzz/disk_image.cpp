// Disk images: the input is an image handed to the disk window's extraction, which reads its
// layout and directory and writes its files into a disk folder; a disk folder made that way is
// then put into a drive and taken out again, packing the names the image brought. Then the
// image is what CP/M leaves in a drive: a disk folder with a file, a user's ".tmp" file and a
// link out of the folder, beside an image of the same name, goes in, gets the input's
// directory and blocks written over its own, and comes out; the user's file, the link, what it
// points at and the image beside the folder must come through unchanged.
// Whole images are 800 KB, too large to mutate well, so an input whose first byte is odd is laid
// out as a fresh image: its next 256 bytes over the system tracks' start (the layout's parameter
// block lives there) and the rest from the directory on. An even first byte hands the remaining
// bytes over as the image itself, for the size checks and the strip retry.
#include "FuzzSupport.h"

#include "disk/DiskDrives.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr size_t ImageBytes = 819200;
constexpr size_t SystemBytes = 10240;
constexpr size_t HeaderBytes = 256;

std::string ImageOf(const uint8_t* Data, size_t Size)
{
    if (Size == 0 || (Data[0] & 1) == 0)
        return std::string(reinterpret_cast<const char*>(Data) + (Size ? 1 : 0), Size ? Size - 1 : 0);
    std::string image(ImageBytes, '\xE5');
    const size_t header = std::min(Size - 1, HeaderBytes);
    std::copy_n(Data + 1, header, image.begin());
    const size_t rest = std::min(Size - 1 - header, ImageBytes - SystemBytes);
    std::copy_n(Data + 1 + header, rest, image.begin() + SystemBytes);
    return image;
}

// System tracks whose parameter block describes the 800 KB disk the drives pack.
std::string SystemTracks()
{
    std::string tracks(SystemBytes, '\0');
    const char dpb[] = {40, 0, 5, 31, 3, char(196), 0, 127, 0, char(0x80), 0, 32, 0, 2, 0};
    std::copy(std::begin(dpb), std::end(dpb), tracks.begin() + 7);
    return tracks;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    static const nbfuzz::fs::path Home = nbfuzz::MakeHome();
    const nbfuzz::fs::path discs = Home / "Discs";
    nbfuzz::fs::remove_all(discs);
    nbfuzz::fs::remove_all(Home / "in");
    nbfuzz::WriteFile(discs / "System.Dsk", SystemTracks());

    const std::string image = ImageOf(Data, Size);
    nbfuzz::WriteFile(Home / "in" / "fuzzed.img", image);

    nb::TStatusSink status;
    status.OnMessage = [](const std::string&) {};
    nb::TDiskDrives drives(discs, status);
    if (drives.Extract(Home / "in" / "fuzzed.img", 0, 0).Done) {
        try {
            drives.SetDir1("fuzzed");
            drives.SetDir1("");
        } catch (const nb::TDiskError&) {
        }
    }

    const nbfuzz::fs::path keep = discs / "keep";
    const nbfuzz::fs::path outside = Home / "in" / "outside.txt";
    nbfuzz::WriteFile(keep / "GAME.BAS", "10 PRINT 1\r\n");
    nbfuzz::WriteFile(keep / "GAME.BAS.tmp", "the user's own\r\n");
    nbfuzz::WriteFile(outside, "outside the folder\r\n");
    nbfuzz::fs::create_symlink(outside, keep / "README.TXT.tmp");
    nbfuzz::WriteFile(discs / "keep.dsk", image);
    try {
        drives.SetDir1("keep");
        auto& buffer = drives.DiskBuf[0];
        const size_t end = std::min(image.size(), ImageBytes);
        const size_t written = end > SystemBytes ? end - SystemBytes : 0;
        std::copy_n(image.begin() + SystemBytes, written, buffer.begin() + SystemBytes);
        drives.Written(0, SystemBytes, static_cast<int64_t>(written));
        drives.SetDir1("");
    } catch (const nb::TDiskError&) {
    }
    if (nbfuzz::ReadFile(keep / "GAME.BAS.tmp") != "the user's own\r\n" ||
        !nbfuzz::fs::is_symlink(keep / "README.TXT.tmp") || nbfuzz::ReadFile(outside) != "outside the folder\r\n" ||
        nbfuzz::ReadFile(discs / "keep.dsk") != image)
        std::abort();
    nbfuzz::CheckNothingOutsideHome();
    return 0;
}
