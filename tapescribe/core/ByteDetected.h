// Detected bytes: ten classified cells each (a start bit that must be one,
// eight data bits most significant first, a stop bit that must be zero), and
// the ordered list of them that becomes the cassette file.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace nb::scribe {

// Cell values as the engines report them.
inline constexpr uint8_t CellZero = 0;
inline constexpr uint8_t CellOne = 1;
inline constexpr uint8_t CellNothing = 128;
inline constexpr uint8_t CellPilot = 255;  // also "not classified yet"

struct TBitRec {
    int32_t StartSample = 0;
    int32_t EndSample = 0;  // the next cell of the byte begins here
    uint8_t BitValue = CellPilot;
    bool Clean = false;
};

class TByteDetected {
public:
    static constexpr int BitCount = 10;

    std::array<TBitRec, BitCount> Bits{};
    int Value = 0;
    bool Valid = false;
    std::string ErrorText;
    int ByteNo = 0;

    explicit TByteDetected(int OneLength);
    // Every bit starts at P and is OneLength long, the next one sample after.
    void LayOut(int64_t P, int OneLength);
    void Reset();
    int64_t FirstSample() const { return Bits.front().StartSample; }
    int64_t LastSample() const { return Bits.back().EndSample; }
    // Value and Valid from the bits; ErrorText says what is wrong.
    void Decode();
};

// The bytes in detection order; entry i keeps the first sample it was
// detected at beside the byte it owns.
class TByteList {
public:
    struct TEntry {
        int64_t Start = 0;
        std::unique_ptr<TByteDetected> Byte;
    };

    size_t Count() const { return FEntries.size(); }
    bool Empty() const { return FEntries.empty(); }
    TByteDetected& operator[](size_t I) { return *FEntries[I].Byte; }
    const TByteDetected& operator[](size_t I) const { return *FEntries[I].Byte; }
    int64_t Start(size_t I) const { return FEntries[I].Start; }
    void SetStart(size_t I, int64_t Start) { FEntries[I].Start = Start; }
    TByteDetected* Last() { return FEntries.empty() ? nullptr : FEntries.back().Byte.get(); }
    std::optional<size_t> IndexOf(const TByteDetected* Byte) const;

    // Appends a byte laid out at P, numbered from 1.
    TByteDetected& NewByte(int64_t P, int OneLength);
    // Keeps the first N bytes.
    void Truncate(size_t N);
    void Clear() { FEntries.clear(); }

    // The last byte whose first sample is below P; when every byte starts
    // below P, the last byte only while P lies before its last sample.
    std::optional<size_t> FindByte(int64_t P) const;
    // The byte and bit holding sample P.
    std::optional<std::pair<size_t, int>> FindBit(int64_t P) const;
    // The first entry that begins at P.
    std::optional<size_t> StartingAt(int64_t P) const;

    // The cassette file: the low 8 bits of every byte's value, in order.
    std::vector<uint8_t> FileBytes() const;

private:
    std::vector<TEntry> FEntries;
};

}  // namespace nb::scribe
