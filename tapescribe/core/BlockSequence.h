// The blocks of a recording in the order they were read, checked as a
// cassette file needs them: each whole and checking, nothing between them,
// and a program's blocks complete (a block whose flag says more follow is
// followed by one). The three digitizer programs' command line modes and the
// window's messages judge a recording by it.
#pragma once

#include "BlockCheck.h"

#include <span>
#include <string>
#include <vector>

namespace nb::scribe {

// A block's flag byte as the reports write it ("0x81"), "??" when unknown (negative).
std::string FlagText(int Flag);

struct TBlockVerdict {
    TBlockCheck Check;
    bool Good = false;    // decoded cleanly and its checksum holds
    size_t Whole = 0;     // the bytes that belong to it when good: its length and frame
    size_t Stray = 0;     // bytes decoded behind its end
    std::string Problem;  // what is wrong with it or around it, empty when nothing
};

class TBlockSequence {
public:
    // The next block as decoded; Problem when its decoding ended on a fault.
    TBlockVerdict Add(std::span<const TBlockByte> Bytes, bool Problem);
    // After the last block: what is missing, or empty when the last program
    // read is complete.
    std::string Missing() const;

private:
    int FOpenFlag = -1;  // the flag of a good block that said more follow, -1 when none did
};

// Appends a good block to a cassette file: its bytes through the checksum
// and the nine zeros that close it, whether the recording held them all
// or not (the OS sends zeros; a recording may end inside them).
void AppendBlock(std::span<const TBlockByte> Bytes, const TBlockVerdict& Verdict, std::vector<uint8_t>& Out);

// The flag's bit that marks a program's last block, and the one that marks its first.
inline constexpr int LastBlockFlag = 0x40;
inline constexpr int FirstBlockFlag = 0x80;

}  // namespace nb::scribe
