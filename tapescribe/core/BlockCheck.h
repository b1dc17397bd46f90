// A cassette block read back from detected bytes: sync byte 0, the length n
// (little-endian), n data bytes, the flag, the checksum (0x3B plus the sum of
// every byte from the length's low byte through the flag, mod 65536), then
// the nine zeros that close it.
#pragma once

#include "ByteDetected.h"

#include <cstdint>
#include <span>
#include <string>

namespace nb::scribe {

// The bytes of a block besides its data: sync, two length bytes, flag, two
// checksum bytes and the nine closing zeros.
inline constexpr size_t BlockFrame = 1 + 2 + 1 + 2 + 9;

// One decoded byte as a block check reads it.
struct TBlockByte {
    uint8_t Value = 0;
    bool Valid = false;
};

struct TBlockCheck {
    bool Complete = false;  // enough bytes for the length the block states
    int Length = -1;        // n, -1 when the length bytes are missing
    int Flag = -1;
    uint16_t Stored = 0;
    uint16_t Computed = 0;
    bool AllValid = false;  // every byte up to the checksum decoded cleanly
    bool Ok() const { return Complete && AllValid && Stored == Computed; }
};

// The block whose sync byte is entry First of Bytes, using no entry at or
// beyond End.
TBlockCheck CheckBlock(const TByteList& Bytes, size_t First, size_t End);
// The block whose sync byte is Bytes' first.
TBlockCheck CheckBlock(std::span<const TBlockByte> Bytes);

// Four upper-case hexadecimal digits.
std::string Hex4(uint16_t Value);

}  // namespace nb::scribe
