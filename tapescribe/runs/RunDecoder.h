// The version 1 digitizer's decoding: groups of tokens compared with the
// three run patterns; a leader of more than 60 pilot cells ended by a one
// cell (or as the patterns' leader rule says), then bytes of a one (start bit), eight data cells most significant
// first and a zero (stop bit), until a pause token sends it to the next
// leader.
#pragma once

#include "RunPattern.h"
#include "RunTokens.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace nb::scribe {

struct TRunByte {
    uint8_t Value = 0;
    bool Clean = true;     // every cell matched a pattern
    int64_t Position = 0;  // the sample of the token after its stop bit
};

class TRunDecoder {
public:
    static constexpr int PilotsAbnormal = 100;
    // Tokens skipped over a cell that matches neither a one nor a zero.
    static constexpr int UnknownCellTokens = 4;
    // Tokens kept behind the cursor when they are forgotten: the search
    // steps back over the one cell it just matched.
    static constexpr int KeptBehind = 64;
    // Pilot cells that start again within this many tokens of where a leader
    // broke off carry it on: it had a glitch, it did not end.
    static constexpr int ResumeTokens = 16;

    TRunDecoder(TTokenStream& Tokens, const TRunPatternSet& Patterns)
        : FTokens(Tokens), FPatterns(Patterns) {}

    int64_t TokenPos = 0;  // -1 when nothing more can be done
    std::vector<TRunByte> OutBytes;
    // When false, tokens behind the cursor are forgotten as it moves on.
    bool KeepTokens = true;

    std::function<void(const std::string&)> OnMessage;
    // A decoded byte and its line for the byte list.
    std::function<void(const TRunByte&, const std::string&)> OnByte;
    // A leader ended at this sample; the bytes after it belong to its block.
    std::function<void(int64_t)> OnLeaderEnd;
    // What a search for a leader passed over that is not nothing: a leader
    // with no block after it, data with no leader before it; at its sample.
    std::function<void(int64_t, const std::string&)> OnFinding;

    // Whether the tokens from K on match Pattern; From > 0 leaves its first
    // items and the sum unchecked.
    bool Matches(const TRunPattern& Pattern, int64_t K, int From = 0);
    // From TokenPos to the one cell after a leader; TokenPos -1 when none is found.
    void PilotSearch();
    // Bytes from TokenPos until a pause token (TokenPos stays on it) or the end (-1).
    void DecodeBytes();
    // "2. Digitize": leaders and their bytes from the first token to the last.
    void Digitize();

private:
    // Whether a whole byte (start bit, eight cells, stop bit) matches from
    // token K; with AnyFirst the start bit's first token may be anything.
    bool ByteAt(int64_t K, bool AnyFirst);
    void Finding(int64_t K, const std::string& What);
    bool More() { return TokenPos >= 0 && FTokens.Has(TokenPos + 1); }
    int64_t PositionAt(int64_t K) { return FTokens.At(K).Position; }
    void Advance(int64_t By);
    void Message(const std::string& Text) const;

    TTokenStream& FTokens;
    const TRunPatternSet FPatterns;
};

// A byte's line: "POS - VALUE (BITS) = C".
std::string RunByteLine(const TRunByte& Byte);

}  // namespace nb::scribe
