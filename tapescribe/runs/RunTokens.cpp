#include "RunTokens.h"

#include <algorithm>

namespace nb::scribe {

namespace {
constexpr size_t ChunkSize = 64 * 1024;
}

std::string TRunToken::Text() const
{
    if (!Letter)
        return {};
    std::string text(1, Letter);
    text += std::to_string(Run);
    return text;
}

void TRunTokenizer::Feed(std::span<const uint8_t> Samples)
{
    if (FHow.Band > 0)
        Square(Samples);
    else
        FBuffer.insert(FBuffer.end(), Samples.begin(), Samples.end());
    // Squaring may hold the last samples back until they are settled.
    FCount = FBufferStart + static_cast<int64_t>(FBuffer.size());
    // Every sample whose five following neighbours are known.
    for (; FNext + Reach < FCount; ++FNext) {
        const size_t at = static_cast<size_t>(FNext - FBufferStart);
        const int s = FBuffer[at];
        ++FRun;
        FLowest = std::min(FLowest, s);
        FHighest = std::max(FHighest, s);
        if (FNext < Reach)
            continue;
        const int depth = FHighest == -500 || FLowest == 500 ? 0 : FHighest - FLowest;
        if (depth <= MinSwing || FRun <= 1)
            continue;
        // Most samples lie on a slope: the next samples tell at once.
        const int before = FBuffer[at - 1];
        const int after = FBuffer[at + 1];
        if ((before < s && s < after) || (before > s && s > after))
            continue;
        bool valley = true;
        bool peak = true;
        for (size_t j = at - Reach; j <= at + Reach && (valley || peak); ++j) {
            valley = valley && FBuffer[j] >= s;
            peak = peak && FBuffer[j] <= s;
        }
        if (valley) {
            Extremum('L', FNext, depth);
            FHighest = -500;
        } else if (peak) {
            Extremum('H', FNext, depth);
            FLowest = 500;
        }
    }
    // Keep the samples that the next ones still look back on.
    const int64_t keep = std::max(FBufferStart, FNext - Reach);
    FBuffer.erase(FBuffer.begin(), FBuffer.begin() + (keep - FBufferStart));
    FBufferStart = keep;
}

void TRunTokenizer::Square(std::span<const uint8_t> Samples)
{
    // Squared samples wait while the signal has crossed the middle level but
    // not yet the band beyond it: if it goes on across the band, the new
    // level starts where it crossed the middle. The last sample waits for
    // its next neighbour.
    constexpr size_t MaxHeld = 4096;
    for (const uint8_t raw : Samples) {
        // Each sample smoothed with its two neighbours (1, 2, 1): hiss
        // shifts a crossing less, and the edge stays where it was.
        if (FSmoothed++ == 0) {
            FBefore = FLast = raw;
            continue;
        }
        const int sample = (FBefore + 2 * FLast + raw + 2) / 4;
        FBefore = FLast;
        FLast = raw;
        const bool above = sample > FHow.Middle;
        const bool beyond = FSquared ? sample < FHow.Middle - FHow.Band : sample > FHow.Middle + FHow.Band;
        if (above == (FSquared == 0)) {
            if (!FCrossing)
                FCrossing = FHeld.size();
        } else {
            FCrossing.reset();
        }
        FHeld.push_back(FSquared);
        if (beyond) {
            FSquared = FSquared ? 0 : 255;
            std::fill(FHeld.begin() + static_cast<std::ptrdiff_t>(FCrossing.value_or(FHeld.size() - 1)), FHeld.end(),
                      FSquared);
            FCrossing.reset();
        }
        // What no later switch can change goes on to the peaks and valleys.
        const size_t settled = FCrossing ? *FCrossing : FHeld.size();
        if (settled > 0 && (settled == FHeld.size() || FHeld.size() > MaxHeld)) {
            const size_t release = FHeld.size() > MaxHeld ? FHeld.size() - MaxHeld / 2 : settled;
            FBuffer.insert(FBuffer.end(), FHeld.begin(), FHeld.begin() + static_cast<std::ptrdiff_t>(release));
            FHeld.erase(FHeld.begin(), FHeld.begin() + static_cast<std::ptrdiff_t>(release));
            if (FCrossing)
                FCrossing = *FCrossing > release ? *FCrossing - release : 0;
        }
    }
}

void TRunTokenizer::Extremum(char Letter, int64_t I, int Depth)
{
    FSink({Letter, FRun, I, Depth});
    // A run of 401 gives its own token and then a pause token at the same position; 400 gives
    // none.
    if (FRun > PauseRun)
        FSink({'P', 0, I, Depth});
    FRun = 0;
}

TTokenStream::TTokenStream(const TSampleSource& Source, int64_t First, int64_t End, TTokenizing How)
    : FSource(Source), FPos(First), FEnd(std::min(End, Source.Size())), FChunk(ChunkSize),
      FTokenizer([this](const TRunToken& Token) { FTokens.push_back(Token); }, How)
{
}

// True means samples were read, not that a token came of them, so Has calls it in a loop.
bool TTokenStream::Pull()
{
    if (FDone)
        return false;
    const size_t wanted = static_cast<size_t>(std::clamp<int64_t>(FEnd - FPos, 0, ChunkSize));
    const size_t got = wanted ? FSource.Read(FPos, std::span<uint8_t>(FChunk.data(), wanted)) : 0;
    if (got == 0) {
        FDone = true;
        return false;
    }
    FTokenizer.Feed(std::span<const uint8_t>(FChunk.data(), got));
    FPos += static_cast<int64_t>(got);
    return true;
}

bool TTokenStream::Has(int64_t K)
{
    // A forgotten token still counts as present here, although At returns the empty token for it.
    if (K < FBase)
        return K >= 0;
    while (K - FBase >= static_cast<int64_t>(FTokens.size()))
        if (!Pull())
            return false;
    return true;
}

const TRunToken& TTokenStream::At(int64_t K)
{
    if (K < FBase || !Has(K))
        return FEmpty;
    return FTokens[static_cast<size_t>(K - FBase)];
}

void TTokenStream::Forget(int64_t K)
{
    // Stops when the queue is empty, so FBase never passes the number of tokens made. A negative K
    // forgets nothing.
    while (FBase < K && !FTokens.empty()) {
        FTokens.pop_front();
        ++FBase;
    }
}

int64_t TTokenStream::ReadAll()
{
    while (Pull()) {
    }
    return FBase + static_cast<int64_t>(FTokens.size());
}

}  // namespace nb::scribe
