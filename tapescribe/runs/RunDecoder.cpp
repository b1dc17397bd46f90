#include "RunDecoder.h"

namespace nb::scribe {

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

void TRunDecoder::Advance(int64_t By)
{
    TokenPos += By;
    if (!KeepTokens)
        FTokens.Forget(TokenPos - KeptBehind);
}

bool TRunDecoder::Matches(const TRunPattern& Pattern, int64_t K)
{
    int sum = 0;
    for (int j = 0; j < Pattern.Count(); ++j) {
        const TRunToken& token = FTokens.At(K + j);
        const TRunItem& item = Pattern.Items[static_cast<size_t>(j)];
        // The empty token past the last counts as "E" with length 0.
        const char letter = token.Letter ? token.Letter : 'E';
        if (item.Lt.size() != 1 || item.Lt[0] != letter || token.Run < item.Min || token.Run > item.Max)
            return false;
        sum += token.Run;
    }
    return sum >= Pattern.SumMin && sum <= Pattern.SumMax;
}

void TRunDecoder::PilotSearch()
{
    int pilots = 0;
    int misses = 0;
    while (More()) {
        if (Matches(FPatterns.Pilot, TokenPos)) {
            ++pilots;
            misses = 0;
            Advance(FPatterns.Pilot.Count());
            continue;
        }
        if (Matches(FPatterns.One, TokenPos)) {
            const int64_t one = TokenPos;
            Advance(FPatterns.One.Count());
            if (pilots > FPatterns.Leader.Pilots) {
                Message("pilot End at " + std::to_string(PositionAt(TokenPos)));
                TokenPos = one;
                return;
            }
        }
        if (++misses > FPatterns.Leader.Misses) {
            if (pilots > PilotsAbnormal)
                Message("pilot Ended abnormally " + std::to_string(PositionAt(TokenPos)));
            pilots = 0;
            misses = 0;
        }
        Advance(1);
    }
    TokenPos = -1;
}

void TRunDecoder::DecodeBytes()
{
    const TRunPattern& one = FPatterns.One;
    const TRunPattern& zero = FPatterns.Zero;
    while (More()) {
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
                byte.Clean = false;
                Advance(UnknownCellTokens);
            }
        }
        if (!Matches(zero, TokenPos)) {
            Message("Error recon last zero:" + std::to_string(PositionAt(TokenPos)));
            byte.Clean = false;
        }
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
