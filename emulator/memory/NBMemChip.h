// One 8 KB memory page of the NewBrain (a RAM page, a page of a ROM image, or
// the empty page) with the links that chain the pages of one ROM image.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace nb {

constexpr int PageSize = 8192;
constexpr int EmptyPageNo = -1;

using TNBMemBank = std::array<uint8_t, PageSize>;

struct TNBMemChip {
    TNBMemBank Memory;
    bool IsRom = false;    // filled from a ROM image, or the empty page
    std::string Name;      // "RAM", the image's file name, or "EMPTY_PAGE"
    int Page = 0;          // the page's own number, -1 for the empty page
    int LnkPageTo = -1;    // next page of the same image
    int LnkPageFrom = -1;  // previous page of the same image
    int TotalBytes = 0;    // size of the image file the page came from; 0 for RAM
};
using PNBMemChip = TNBMemChip*;

}  // namespace nb
