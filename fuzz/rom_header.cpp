// The header tables of ROM images, as chipaudit scans them.
#include "RomHeader.h"

#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    (void)nb::ScanRomHeader(std::span<const uint8_t>(Data, Size));
    return 0;
}
