/*
 * Reads a block's length, flag and stored checksum out of decoded bytes and recomputes the sum, so
 * that Ok() can compare the two. The list overload copies its range into plain bytes and the span
 * overload does the work. Too few bytes end the check early with Complete still false.
 */
#include "BlockCheck.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace nb::scribe {

namespace {
constexpr uint16_t ChecksumBase = 0x3B;
}

TBlockCheck CheckBlock(const TByteList& Bytes, size_t First, size_t End)
{
    std::vector<TBlockByte> bytes;
    for (size_t i = First; i < std::min(End, Bytes.Count()); ++i)
        bytes.push_back({static_cast<uint8_t>(Bytes[i].Value), Bytes[i].Valid});
    return CheckBlock(bytes);
}

TBlockCheck CheckBlock(std::span<const TBlockByte> Bytes)
{
    TBlockCheck check;
    if (Bytes.size() < 3)
        return check;
    auto value = [&](size_t i) { return static_cast<uint16_t>(Bytes[i].Value); };
    check.Length = value(1) | (value(2) << 8);
    const size_t n = static_cast<size_t>(check.Length);
    // The closing zeros are not required: n = 2 needs 8 bytes, with the flag at index 5 and the
    // checksum at 6 and 7.
    if (n + 6 > Bytes.size())
        return check;
    check.Complete = true;
    check.Flag = value(3 + n);
    check.Stored = static_cast<uint16_t>(value(4 + n) | (value(5 + n) << 8));
    uint16_t sum = ChecksumBase;
    for (size_t i = 1; i <= 3 + n; ++i)
        sum = static_cast<uint16_t>(sum + value(i));
    check.Computed = sum;
    check.AllValid = true;
    for (size_t i = 0; i < n + 6; ++i)
        check.AllValid = check.AllValid && Bytes[i].Valid;
    return check;
}

std::string Hex4(uint16_t Value)
{
    char text[8];
    std::snprintf(text, sizeof text, "%04X", Value);
    return text;
}

}  // namespace nb::scribe
