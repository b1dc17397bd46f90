// A cassette block read back from detected bytes: sync byte 0, the length n
// (little-endian), n data bytes, the flag, the checksum (0x3B plus the sum of
// every byte from the length's low byte through the flag, mod 65536), then
// the nine zeros that close it.
#pragma once

#include "ByteDetected.h"

#include <cstdint>
#include <string>

namespace nb::scribe {

struct TBlockCheck {
    bool Complete = false;    // enough bytes for the length the block states
    int Length = -1;          // n, -1 when the length bytes are missing
    int Flag = -1;
    uint16_t Stored = 0;
    uint16_t Computed = 0;
    bool AllValid = false;    // every byte up to the checksum decoded cleanly
    bool Ok() const { return Complete && AllValid && Stored == Computed; }
};

// The block whose sync byte is entry First of Bytes, using no entry at or
// beyond End.
TBlockCheck CheckBlock(const TByteList& Bytes, size_t First, size_t End);

// Four upper-case hexadecimal digits.
std::string Hex4(uint16_t Value);

}  // namespace nb::scribe
