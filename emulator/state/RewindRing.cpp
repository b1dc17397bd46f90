/*
 * Keeps compressed states in order of instruction count, oldest in front, and unpacks one only on
 * request. Push first drops entries with a later count, which keeps that order, so a search from
 * the back can stop at its first match.
 */
#include "state/RewindRing.h"

#include "state/StateFile.h"

namespace nb {

void TRewindRing::Push(std::span<const uint8_t> State, uint64_t Position)
{
    // An entry at the same Position stays; the new one behind it is found first.
    DropAfter(Position);
    FEntries.push_back({Compress(State, CompressLevel), State.size(), Position});
    while (FEntries.size() > FCapacity)
        FEntries.pop_front();
}

TRewindRing::TEntry TRewindRing::Unpacked(const TPacked& Packed)
{
    // Decompress needs the exact original size, hence the Size kept with each entry.
    return {Decompress(Packed.Bytes, Packed.Size), Packed.Position};
}

std::optional<TRewindRing::TEntry> TRewindRing::NewestAtOrBefore(uint64_t Position) const
{
    for (auto it = FEntries.rbegin(); it != FEntries.rend(); ++it)
        if (it->Position <= Position)
            return Unpacked(*it);
    return std::nullopt;
}

std::optional<TRewindRing::TEntry> TRewindRing::PopNewest()
{
    if (FEntries.empty())
        return std::nullopt;
    TEntry entry = Unpacked(FEntries.back());
    FEntries.pop_back();
    return entry;
}

void TRewindRing::DropAfter(uint64_t Position)
{
    while (!FEntries.empty() && FEntries.back().Position > Position)
        FEntries.pop_back();
}

size_t TRewindRing::MemoryBytes() const
{
    size_t bytes = 0;
    for (const TPacked& p : FEntries)
        bytes += p.Bytes.capacity() + sizeof p;
    return bytes;
}

}  // namespace nb
