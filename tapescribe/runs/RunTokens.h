// The version 1 digitizer's half-cycle tokens. A sample is a peak when no
// sample within five on either side is higher, a valley when none is lower,
// and counts only when the swing since the last opposite extremum exceeds 2.
// The first and last five samples, whose neighbours are not all there, are
// never extrema, so a recording of fewer than 11 samples gives no token.
// At each extremum a token is taken: "H" and the samples since the last
// extremum at a peak (the rise), "L" at a valley (the fall). A token whose run
// is longer than 400 samples (the signal came back after a pause) is followed
// by "P0", where decoding stops and looks for the next leader.
//
// Calibration may ask for more (TTokenizing): the samples squared first,
// high above the middle level plus a band, low below it less the band, as
// before in between, the new level starting where the signal (smoothed with
// its neighbours) crossed the middle, so hiss, ringing on a flat top or a DC
// offset cannot move a peak.
#pragma once

#include "SampleSource.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace nb::scribe {

struct TTokenizing {
    int Middle = 128;
    int Band = 0;  // 0: the samples as they are

    bool operator==(const TTokenizing&) const = default;
};

struct TRunToken {
    char Letter = 0;  // 'H', 'L', 'P'; 0 for the empty token past the last
    int Run = 0;
    int64_t Position = 0;  // the sample it was taken at, counted from the first sample
    int Depth = 0;         // the swing from the last opposite extremum

    std::string Text() const;
};

class TRunTokenizer {
public:
    static constexpr int Reach = 5;
    static constexpr int PauseRun = 400;
    using TSink = std::function<void(const TRunToken&)>;

    static constexpr int MinSwing = 2;

    explicit TRunTokenizer(TSink Sink, TTokenizing How = {})
        : FSink(std::move(Sink)), FHow(How) {}

    // The samples in order, in pieces of any size.
    void Feed(std::span<const uint8_t> Samples);

private:
    void Extremum(char Letter, int64_t I, int Depth);

    TSink FSink;
    TTokenizing FHow;
    // Squaring: the level the band holds, the squared samples not yet
    // settled, and where among them the signal crossed the middle level.
    void Square(std::span<const uint8_t> Samples);
    uint8_t FSquared = 0;
    std::vector<uint8_t> FHeld;
    std::optional<size_t> FCrossing;
    int64_t FSmoothed = 0;  // samples squared so far
    int FBefore = 0;        // the two samples before the next
    int FLast = 0;
    std::vector<uint8_t> FBuffer;  // samples from FBufferStart on
    int64_t FBufferStart = 0;
    int64_t FCount = 0;  // samples ready for the peaks and valleys
    int64_t FNext = 0;   // the next sample to classify
    int FRun = 0;
    int FLowest = 500;
    int FHighest = -500;
};

// The tokens of a recording made as the decoder asks for them, so a recording
// of any length decodes in little memory when tokens behind the decoder are
// forgotten.
class TTokenStream {
public:
    // The samples First .. End-1 of Source; sample First is number 0.
    TTokenStream(const TSampleSource& Source, int64_t First, int64_t End, TTokenizing How = {});

    bool Has(int64_t K);
    // Token K, or the empty token when there is none.
    const TRunToken& At(int64_t K);
    // Tokens before K are not asked for again.
    void Forget(int64_t K);
    // Makes every token; returns how many there are.
    int64_t ReadAll();
    // Every token made and not forgotten, from number FirstKept().
    const std::deque<TRunToken>& Tokens() const { return FTokens; }
    int64_t FirstKept() const { return FBase; }

private:
    bool Pull();

    const TSampleSource& FSource;
    int64_t FPos;
    int64_t FEnd;
    std::vector<uint8_t> FChunk;
    TRunTokenizer FTokenizer;
    std::deque<TRunToken> FTokens;
    int64_t FBase = 0;
    bool FDone = false;
    TRunToken FEmpty;
};

}  // namespace nb::scribe
