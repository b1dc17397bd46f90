/*
 * Turns ten classified cells into a byte value and keeps the bytes in a list searched by sample
 * position. NewByte lays out the cells, their BitValue is set from outside, and Decode then
 * derives Value, Valid and ErrorText. FindByte and FindBit scan from the front, so they need the
 * bytes in ascending sample order.
 */
#include "ByteDetected.h"

namespace nb::scribe {

TByteDetected::TByteDetected(int OneLength)
{
    for (TBitRec& bit : Bits) {
        bit.EndSample = OneLength;
        bit.BitValue = CellPilot;
    }
}

// With P = 100 and OneLength = 20 the cells run 100 to 120, 121 to 141 and so on.
void TByteDetected::LayOut(int64_t P, int OneLength)
{
    int64_t start = P;
    for (TBitRec& bit : Bits) {
        bit.StartSample = static_cast<int32_t>(start);
        bit.EndSample = static_cast<int32_t>(start + OneLength);
        start = bit.EndSample + 1;
    }
}

void TByteDetected::Reset()
{
    Valid = false;
    Value = 0;
    ErrorText.clear();
    for (TBitRec& bit : Bits)
        bit.StartSample = bit.EndSample = 0;
}

void TByteDetected::Decode()
{
    ErrorText.clear();
    if (Bits[0].BitValue != CellOne)
        ErrorText = "Error Starting bit not ONE";
    if (Bits[9].BitValue != CellZero)
        ErrorText += "\nError Ending bit not Zero";
    int value = 0;
    int weight = 128;
    for (int n = 1; n <= 8; ++n, weight /= 2) {
        const uint8_t bit = Bits[static_cast<size_t>(n)].BitValue;
        if (bit == CellOne) {
            value += weight;
        } else if (bit != CellZero) {
            // A bad data bit ends decoding, so Value keeps only the weights before it; a wrong
            // start or stop bit clears Valid but leaves Value whole.
            ErrorText += "\nError in bit no " + std::to_string(n) + "\n  " +
                         std::to_string(Bits[static_cast<size_t>(n)].StartSample);
            break;
        }
    }
    Value = value;
    Valid = ErrorText.empty();
}

std::optional<size_t> TByteList::IndexOf(const TByteDetected* Byte) const
{
    for (size_t i = 0; i < FEntries.size(); ++i)
        if (FEntries[i].Byte.get() == Byte)
            return i;
    return std::nullopt;
}

TByteDetected& TByteList::NewByte(int64_t P, int OneLength)
{
    auto byte = std::make_unique<TByteDetected>(OneLength);
    byte->ByteNo = static_cast<int>(FEntries.size()) + 1;
    byte->LayOut(P, OneLength);
    // The entry owns the byte by pointer, so the returned reference survives growth of the vector
    // until the entry is removed.
    FEntries.push_back({P, std::move(byte)});
    return *FEntries.back().Byte;
}

void TByteList::Truncate(size_t N)
{
    // Without this test resize could lengthen the list with entries whose Byte is null.
    if (N < FEntries.size())
        FEntries.resize(N);
}

std::optional<size_t> TByteList::FindByte(int64_t P) const
{
    if (FEntries.empty() || FEntries.front().Byte->FirstSample() >= P)
        return std::nullopt;
    // With bytes starting at 100 and 310, P = 310 still gives the first byte.
    for (size_t i = 1; i < FEntries.size(); ++i)
        if (FEntries[i].Byte->FirstSample() >= P)
            return i - 1;
    if (P < FEntries.back().Byte->LastSample())
        return FEntries.size() - 1;
    return std::nullopt;
}

std::optional<std::pair<size_t, int>> TByteList::FindBit(int64_t P) const
{
    const auto index = FindByte(P);
    if (!index)
        return std::nullopt;
    const auto& bits = FEntries[*index].Byte->Bits;
    if (bits.front().StartSample >= P)
        return std::nullopt;
    for (int i = 1; i < TByteDetected::BitCount; ++i)
        if (bits[static_cast<size_t>(i)].StartSample >= P)
            return std::make_pair(*index, i - 1);
    if (P < bits.back().EndSample)
        return std::make_pair(*index, TByteDetected::BitCount - 1);
    return std::nullopt;
}

std::optional<size_t> TByteList::StartingAt(int64_t P) const
{
    // Compares the byte's own first cell, not the entry's Start, which SetStart changes
    // separately.
    for (size_t i = 0; i < FEntries.size(); ++i)
        if (FEntries[i].Byte->FirstSample() == P)
            return i;
    return std::nullopt;
}

std::vector<uint8_t> TByteList::FileBytes() const
{
    std::vector<uint8_t> bytes;
    bytes.reserve(FEntries.size());
    // Bytes that failed to decode are written too, which keeps file offset i equal to entry i.
    for (const TEntry& entry : FEntries)
        bytes.push_back(static_cast<uint8_t>(entry.Byte->Value));
    return bytes;
}

}  // namespace nb::scribe
