// TStateWriter and TStateReader: the bytes of a saved machine state, written
// and read back by each device's SaveState and LoadState, field by field.
//
// Little-endian throughout. Each device opens its part with a four-letter tag
// (Part), so a reader that gets out of step stops at the next part with a
// clear error instead of loading garbage. Reading past the end throws.
#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace nb {

// A state that cannot be used; the text says why, for the user.
class TStateError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TStateWriter {
public:
    void Part(const char (&Tag)[5]);
    void U8(uint8_t Value) { FBytes.push_back(Value); }
    void Bool(bool Value) { U8(Value ? 1 : 0); }
    void U16(uint16_t Value);
    void U32(uint32_t Value);
    void I32(int32_t Value) { U32(static_cast<uint32_t>(Value)); }
    void I64(int64_t Value);
    void Text(const std::string& Value);
    void Bytes(std::span<const uint8_t> Value);

    // Room for Count bytes at once: a state is megabytes, written piece by piece.
    void Reserve(size_t Count) { FBytes.reserve(Count); }
    const std::vector<uint8_t>& Data() const { return FBytes; }
    std::vector<uint8_t> Take() { return std::move(FBytes); }

private:
    std::vector<uint8_t> FBytes;
};

class TStateReader {
public:
    explicit TStateReader(std::span<const uint8_t> Bytes)
        : FBytes(Bytes) {}

    // Throws unless the next part has this tag.
    void Part(const char (&Tag)[5]);
    uint8_t U8();
    bool Bool() { return U8() != 0; }
    uint16_t U16();
    uint32_t U32();
    int32_t I32() { return static_cast<int32_t>(U32()); }
    int64_t I64();
    std::string Text();
    std::vector<uint8_t> Bytes();
    // Exactly Into.size() bytes, as written by Bytes of that length.
    void BytesInto(std::span<uint8_t> Into);
    // A value that must lie in First..Last.
    int32_t I32In(int32_t First, int32_t Last);

    bool AtEnd() const { return FAt == FBytes.size(); }

private:
    std::span<const uint8_t> Take(size_t Count);

    std::span<const uint8_t> FBytes;
    size_t FAt = 0;
};

}  // namespace nb
