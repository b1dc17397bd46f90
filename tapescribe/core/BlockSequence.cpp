/*
 * Judges decoded blocks one at a time, carrying between them only the flag of a good block that
 * still expects a successor. Add must therefore see the blocks in recording order, with Missing
 * asked after the last. AppendBlock relies on the verdict Add gave for the same bytes.
 */
#include "BlockSequence.h"

#include <algorithm>
#include <cstdio>

namespace nb::scribe {

namespace {

constexpr size_t ClosingZeros = 9;

}  // namespace

std::string FlagText(int Flag)
{
    if (Flag < 0)
        return "??";
    char text[16];
    std::snprintf(text, sizeof text, "0x%02X", Flag);
    return text;
}

TBlockVerdict TBlockSequence::Add(std::span<const TBlockByte> Bytes, bool Problem)
{
    TBlockVerdict verdict;
    verdict.Check = CheckBlock(Bytes);
    verdict.Good = !Problem && verdict.Check.Ok();
    if (!verdict.Good) {
        verdict.Problem = Problem ? "its decoding failed" : !verdict.Check.Complete ? "it ends before its length"
                                                                                    : "its checksum does not hold";
        // A failed block's flag can't be relied on, so neither the next block nor Missing reports
        // an unfinished program across it.
        FOpenFlag = -1;
        return verdict;
    }
    verdict.Whole = static_cast<size_t>(verdict.Check.Length) + BlockFrame;
    verdict.Stray = Bytes.size() > verdict.Whole ? Bytes.size() - verdict.Whole : 0;
    // From here on Problem is only a remark: Good stays true.
    if (verdict.Stray > 0)
        verdict.Problem = std::to_string(verdict.Stray) + " stray byte(s) behind its end";
    // With 10 data bytes Whole is 25 and the zeros start at index 16.
    const size_t closing = static_cast<size_t>(verdict.Check.Length) + BlockFrame - ClosingZeros;
    for (size_t i = closing; i < std::min(Bytes.size(), verdict.Whole); ++i)
        if (Bytes[i].Value != 0) {
            verdict.Problem += std::string(verdict.Problem.empty() ? "" : "; ") + "the bytes that close it are not all zeros";
            break;
        }
    if (FOpenFlag >= 0 && (verdict.Check.Flag & FirstBlockFlag)) {
        if (!verdict.Problem.empty())
            verdict.Problem += "; ";
        verdict.Problem += "the program before it lacks its last block";
    }
    // 0x80 stays open; 0x40 or 0xC0 closes the program.
    FOpenFlag = verdict.Check.Flag & LastBlockFlag ? -1 : verdict.Check.Flag;
    return verdict;
}

void AppendBlock(std::span<const TBlockByte> Bytes, const TBlockVerdict& Verdict, std::vector<uint8_t>& Out)
{
    // Needs a good verdict: a failed one leaves Whole at 0, and the unsigned subtraction would
    // wrap.
    const size_t closing = Verdict.Whole - ClosingZeros;
    for (size_t i = 0; i < closing; ++i)
        Out.push_back(Bytes[i].Value);
    Out.insert(Out.end(), ClosingZeros, 0);
}

std::string TBlockSequence::Missing() const
{
    if (FOpenFlag < 0)
        return {};
    return "the last block read has the flag " + FlagText(FOpenFlag) + ": more blocks follow it, but the recording "
                                                                       "holds none";
}

}  // namespace nb::scribe
