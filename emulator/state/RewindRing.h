// TRewindRing: the last minute of a running machine, one compressed state a
// second, for rewinding and for the debugger's step back. The oldest state
// goes when a new one comes in beyond Capacity.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <vector>

namespace nb {

class TRewindRing {
public:
    static constexpr size_t DefaultCapacity = 60;

    explicit TRewindRing(size_t Capacity = DefaultCapacity)
        : FCapacity(Capacity) {}
    static constexpr int CompressLevel = 1;  // fast: the ring runs beside the emulation

    // Keeps State, compressed; Position is the machine's count of instructions at it.
    void Push(std::span<const uint8_t> State, uint64_t Position);
    // The newest state at or before Position, unpacked, with its position.
    struct TEntry {
        std::vector<uint8_t> State;
        uint64_t Position = 0;
    };
    std::optional<TEntry> NewestAtOrBefore(uint64_t Position) const;
    // Takes the newest state out of the ring.
    std::optional<TEntry> PopNewest();
    // Drops every state after Position (a rewind leaves no future behind).
    void DropAfter(uint64_t Position);
    void Clear() { FEntries.clear(); }

    size_t Count() const { return FEntries.size(); }
    // The bytes the ring holds.
    size_t MemoryBytes() const;

private:
    struct TPacked {
        std::vector<uint8_t> Bytes;
        size_t Size = 0;
        uint64_t Position = 0;
    };
    static TEntry Unpacked(const TPacked& Packed);
    size_t FCapacity;
    std::deque<TPacked> FEntries;
};

}  // namespace nb
