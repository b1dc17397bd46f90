/*
 * Makes half-cycle tokens from samples on demand. Has and At call Pull, which reads up to 64K
 * samples and feeds the tokenizer, whose sink appends to the token queue. Token numbers are
 * absolute: FBase counts the tokens already forgotten, so a number keeps its meaning while the
 * queue's front is dropped.
 */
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

// Run length, extremes and recent samples persist between calls, so the piece boundaries don't
// change the tokens.
void TRunTokenizer::Feed(std::span<const uint8_t> Samples)
{
    FBuffer.insert(FBuffer.end(), Samples.begin(), Samples.end());
    FCount += static_cast<int64_t>(Samples.size());
    // Every sample whose five following neighbours are known.
    for (; FNext + Reach < FCount; ++FNext) {
        const size_t at = static_cast<size_t>(FNext - FBufferStart);
        const int s = FBuffer[at];
        ++FRun;
        FLowest = std::min(FLowest, s);
        FHighest = std::max(FHighest, s);
        // These samples still count towards the run and the extremes.
        if (FNext < Reach)
            continue;
        const int depth = FHighest == -500 || FLowest == 500 ? 0 : FHighest - FLowest;
        if (depth <= 2 || FRun <= 1)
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
            // Only the highest value restarts; the lowest still holds this valley. A valley at 100
            // followed by a peak at 180 therefore gives the peak a depth of 80.
            FHighest = -500;
        } else if (peak) {
            Extremum('H', FNext, depth);
            FLowest = 500;
        }
    }
    // Keep the samples that the next ones still look back on.
    const int64_t keep = std::max(FBufferStart, FNext - Reach);
    // The window of the next sample reaches five back. Near the start FNext - Reach is negative,
    // and the max keeps the erase from going before the buffer.
    FBuffer.erase(FBuffer.begin(), FBuffer.begin() + (keep - FBufferStart));
    FBufferStart = keep;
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

TTokenStream::TTokenStream(const TSampleSource& Source, int64_t First, int64_t End)
    : FSource(Source), FPos(First), FEnd(std::min(End, Source.Size())), FChunk(ChunkSize),
      FTokenizer([this](const TRunToken& Token) { FTokens.push_back(Token); })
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
    while (Pull()) {}
    return FBase + static_cast<int64_t>(FTokens.size());
}

}  // namespace nb::scribe
