/*
 * Builds wider integers from narrower ones on both sides, so byte order is settled in the 16-bit
 * pair alone. Variable-length data carries a 32-bit count in front. The reader's fetches all go
 * through Take, which checks the bounds and moves the position, so reads must mirror the writes in
 * order and width.
 */
#include "state/StateStream.h"

#include <algorithm>

namespace nb {

void TStateWriter::Part(const char (&Tag)[5])
{
    // Stops at 4 to leave out the array's closing NUL.
    FBytes.insert(FBytes.end(), Tag, Tag + 4);
}

void TStateWriter::U16(uint16_t Value)
{
    U8(static_cast<uint8_t>(Value));
    U8(static_cast<uint8_t>(Value >> 8));
}

void TStateWriter::U32(uint32_t Value)
{
    U16(static_cast<uint16_t>(Value));
    U16(static_cast<uint16_t>(Value >> 16));
}

void TStateWriter::I64(int64_t Value)
{
    const auto v = static_cast<uint64_t>(Value);
    U32(static_cast<uint32_t>(v));
    U32(static_cast<uint32_t>(v >> 32));
}

void TStateWriter::Text(const std::string& Value)
{
    Bytes(std::span(reinterpret_cast<const uint8_t*>(Value.data()), Value.size()));
}

void TStateWriter::Bytes(std::span<const uint8_t> Value)
{
    U32(static_cast<uint32_t>(Value.size()));
    FBytes.insert(FBytes.end(), Value.begin(), Value.end());
}

std::span<const uint8_t> TStateReader::Take(size_t Count)
{
    // FAt never passes the end, so this subtraction cannot wrap, while FAt + Count might for a
    // huge Count.
    if (Count > FBytes.size() - FAt)
        throw TStateError("the machine's state in the file ends early");
    const auto part = FBytes.subspan(FAt, Count);
    FAt += Count;
    return part;
}

void TStateReader::Part(const char (&Tag)[5])
{
    const auto tag = Take(4);
    if (!std::equal(tag.begin(), tag.end(), Tag))
        throw TStateError(std::string("the machine's state in the file is out of order at its part ") + Tag);
}

uint8_t TStateReader::U8()
{
    return Take(1)[0];
}

uint16_t TStateReader::U16()
{
    const auto b = Take(2);
    return static_cast<uint16_t>(b[0] | b[1] << 8);
}

uint32_t TStateReader::U32()
{
    // Read in its own statement because the operands of | have no fixed order: 78 56 34 12 gives
    // low 0x5678, then 0x12345678.
    const uint32_t low = U16();
    return low | static_cast<uint32_t>(U16()) << 16;
}

int64_t TStateReader::I64()
{
    const uint64_t low = U32();
    return static_cast<int64_t>(low | static_cast<uint64_t>(U32()) << 32);
}

std::string TStateReader::Text()
{
    // Take rejects an overlong count before the string is allocated.
    const auto b = Take(U32());
    return {b.begin(), b.end()};
}

std::vector<uint8_t> TStateReader::Bytes()
{
    const auto b = Take(U32());
    return {b.begin(), b.end()};
}

void TStateReader::BytesInto(std::span<uint8_t> Into)
{
    // Compared before copying, so a mismatch leaves Into untouched.
    if (U32() != Into.size())
        throw TStateError("the machine's state in the file holds a block of the wrong size");
    const auto b = Take(Into.size());
    std::copy(b.begin(), b.end(), Into.begin());
}

int32_t TStateReader::I32In(int32_t First, int32_t Last)
{
    const int32_t value = I32();
    // Both ends are allowed: 0..3 accepts 3 and refuses 4.
    if (value < First || value > Last)
        throw TStateError("the machine's state in the file holds a value out of range");
    return value;
}

}  // namespace nb
