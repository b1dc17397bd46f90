/*
 * Turns a stream of lettered tokens into bytes by comparing short runs of them with the pilot, one
 * and zero patterns. The work alternates between two states that share the cursor TokenPos: a
 * search that stops on the one cell ending a long enough leader, and a byte loop that starts on
 * that same cell and runs to a pause token, where the search takes over again. Either state sets
 * TokenPos to -1 when the tokens run out, which ends the run. Results leave through the callbacks,
 * and bytes are also gathered in OutBytes.
 */
#include "RunDecoder.h"

namespace nb::scribe {

// Value 65 at position 1200 gives "1200 - 65 (01000001) = A".
std::string RunByteLine(const TRunByte& Byte)
{
    std::string bits;
    for (int bit = 7; bit >= 0; --bit)
        bits += (Byte.Value >> bit) & 1 ? '1' : '0';
    // A control code would break the line; it shows as a blank.
    const char shown = Byte.Value >= 32 && Byte.Value < 127 ? static_cast<char>(Byte.Value) : ' ';
    return std::to_string(Byte.Position) + " - " + std::to_string(Byte.Value) + " (" + bits + ") = " + shown;
}

void TRunDecoder::Message(const std::string& Text) const
{
    if (OnMessage)
        OnMessage(Text);
}

// Moves the cursor and, unless tokens are kept, passes on the limit for forgetting: with the
// cursor at 100 and KeptBehind 64 that is token 36.
void TRunDecoder::Advance(int64_t By)
{
    TokenPos += By;
    if (!KeepTokens)
        FTokens.Forget(TokenPos - KeptBehind);
}

// Each item bounds one token and the sum bounds the cell as a whole. With the default zero, H 9
// and L 8 match with a sum of 17, but H 12 and L 10 fail: each is in range, yet 22 exceeds 20. An
// item whose Lt is not exactly one character never matches.
bool TRunDecoder::Matches(const TRunPattern& Pattern, int64_t K, int From)
{
    int sum = 0;
    for (int j = From; j < Pattern.Count(); ++j) {
        const TRunToken& token = FTokens.At(K + j);
        const TRunItem& item = Pattern.Items[static_cast<size_t>(j)];
        // The empty token past the last counts as "E" with length 0.
        const char letter = token.Letter ? token.Letter : 'E';
        if (item.Lt.size() != 1 || item.Lt[0] != letter || token.Run < item.Min || token.Run > item.Max)
            return false;
        sum += token.Run;
    }
    return From > 0 || (sum >= Pattern.SumMin && sum <= Pattern.SumMax);
}

void TRunDecoder::Finding(int64_t K, const std::string& What)
{
    if (OnFinding)
        OnFinding(PositionAt(K), What);
}

bool TRunDecoder::ByteAt(int64_t K, bool AnyFirst)
{
    if (AnyFirst ? !Matches(FPatterns.One, K, 1) : !Matches(FPatterns.One, K))
        return false;
    K += FPatterns.One.Count();
    for (int bit = 0; bit < 8; ++bit) {
        // The order matters, here and in DecodeBytes: with the default patterns H 8, L 7, H 2, L 2
        // fits a one (sum 19), while its first two tokens alone fit a zero (sum 15). The one is
        // tried first and wins.
        if (Matches(FPatterns.One, K))
            K += FPatterns.One.Count();
        else if (Matches(FPatterns.Zero, K))
            K += FPatterns.Zero.Count();
        else
            return false;
    }
    // A stray byte's stop bit may run on into the silence behind it: a
    // pause right behind its first token.
    return Matches(FPatterns.Zero, K) || FTokens.At(K + 1).Letter == 'P' || FTokens.At(K + 2).Letter == 'P';
}

// Where no cell matches it moves on by single tokens, so it can fall into step with a leader from
// whatever token it starts on.
void TRunDecoder::PilotSearch()
{
    int pilots = 0;
    int misses = 0;
    // A leader that broke off: the token behind its last pilot cell, until
    // pilot cells go on right behind it or a block follows.
    int64_t broken = -1;
    int64_t lastPilot = -1;
    // A pause came after it: the leader ended there.
    bool paused = false;
    // The first byte met outside a leader.
    int64_t stray = -1;
    const auto report = [&] {
        if (stray >= 0)
            Finding(stray, "data with no leader before it");
        if (broken >= 0)
            Finding(broken, "a leader with no block after it");
    };
    while (More()) {
        if (Matches(FPatterns.Pilot, TokenPos)) {
            if (broken >= 0 && !paused && TokenPos - broken <= ResumeTokens)
                broken = -1;
            ++pilots;
            misses = 0;
            Advance(FPatterns.Pilot.Count());
            lastPilot = TokenPos;
            continue;
        }
        if (Matches(FPatterns.One, TokenPos)) {
            const int64_t one = TokenPos;
            if (pilots > FPatterns.Leader.Pilots) {
                Advance(FPatterns.One.Count());
                Message("pilot End at " + std::to_string(PositionAt(TokenPos)));
                // This one cell is the start bit of the block's first byte, so the cursor goes
                // back to it for DecodeBytes.
                TokenPos = one;
                report();
                return;
            }
            if (stray < 0 && broken < 0 && ByteAt(one, false))
                stray = one;
            Advance(FPatterns.One.Count());
        }
        const bool pause = FTokens.At(TokenPos).Letter == 'P';
        // Behind a pause a cell's first token may be the pause itself.
        if (pause && stray < 0 && (ByteAt(TokenPos + 1, false) || ByteAt(TokenPos, true)))
            stray = TokenPos + 1;
        // Up to Leader.Misses misses in a row leave the pilot count standing, so a short glitch
        // does not restart it; a pause ends the count at once.
        if (++misses > FPatterns.Leader.Misses || pause) {
            if (pilots > PilotsAbnormal)
                Message("pilot Ended abnormally " + std::to_string(PositionAt(TokenPos)));
            if (pilots > FPatterns.Leader.Pilots) {
                broken = lastPilot;
                paused = false;
            }
            paused = paused || pause;
            pilots = 0;
            misses = 0;
        }
        Advance(1);
    }
    if (pilots > FPatterns.Leader.Pilots)
        broken = lastPilot;
    report();
    TokenPos = -1;
}

void TRunDecoder::DecodeBytes()
{
    const TRunPattern& one = FPatterns.One;
    const TRunPattern& zero = FPatterns.Zero;
    while (More()) {
        // A pause is looked for only here, where a start bit is due.
        if (!Matches(one, TokenPos)) {
            Message("Error recon First ONE:" + std::to_string(PositionAt(TokenPos)));
            if (FTokens.At(TokenPos).Letter == 'P') {
                Message("Find Pilot");
                return;
            }
            Advance(1);
            continue;
        }
        Advance(one.Count());
        TRunByte byte;
        for (int bit = 7; bit >= 0; --bit) {
            if (Matches(one, TokenPos)) {
                byte.Value = static_cast<uint8_t>(byte.Value | (1 << bit));
                Advance(one.Count());
            } else if (Matches(zero, TokenPos)) {
                Advance(zero.Count());
            } else {
                Message("Error recon:" + std::to_string(PositionAt(TokenPos)));
                // The bit stays 0 and the byte is still delivered, so the bits and bytes already
                // read are not lost.
                byte.Clean = false;
                Advance(UnknownCellTokens);
            }
        }
        if (!Matches(zero, TokenPos)) {
            Message("Error recon last zero:" + std::to_string(PositionAt(TokenPos)));
            byte.Clean = false;
        }
        // The stop bit's tokens are skipped whether or not they matched, so Position is taken
        // behind them either way.
        Advance(zero.Count());
        byte.Position = PositionAt(TokenPos);
        OutBytes.push_back(byte);
        if (OnByte)
            OnByte(byte, RunByteLine(byte));
    }
    TokenPos = -1;
}

void TRunDecoder::Digitize()
{
    OutBytes.clear();
    TokenPos = 0;
    for (;;) {
        PilotSearch();
        if (TokenPos < 0)
            return;
        if (OnLeaderEnd)
            OnLeaderEnd(PositionAt(TokenPos));
        DecodeBytes();
        if (TokenPos < 0)
            return;
    }
}

}  // namespace nb::scribe
