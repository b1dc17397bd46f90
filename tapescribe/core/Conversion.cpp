#include "Conversion.h"

#include <algorithm>
#include <cstdio>

namespace nb::scribe {

int TConversion::Bad() const
{
    const auto bad = std::count_if(Blocks.begin(), Blocks.end(),
                                   [](const TConvertedBlock& Block) { return !Block.Good || !Block.Problem.empty(); });
    return static_cast<int>(bad) + static_cast<int>(Found.size());
}

TConversion Convert(const TScribeEdition& Edition, const THeadlessOptions& Options,
                    const std::filesystem::path& ProgramFolder)
{
    TConversion result;
    TWavInfo info = ReadWavInfo(Options.Recording);
    if (info.Usable())
        info.Problem = Edition.RateProblem(info.SampleRate);
    if (!info.Usable()) {
        result.Problem = Options.Recording.string() + ": " + info.Problem;
        return result;
    }
    try {
        TFileSamples samples(Options.Recording);
        samples.SetEnd(info.SamplesEnd());
        THeadlessOptions options = Options;
        options.OnNote = [&](const std::string& Note) {
            result.Notes.push_back(Note);
            if (Options.OnNote)
                Options.OnNote(Note);
        };
        // Each block is checked and its bytes kept as soon as it ends, so
        // memory stays flat however long the recording. Only whole blocks
        // that check go into the cassette file: a stray or damaged byte would
        // stop the emulator's LOAD.
        TBlockSequence sequence;
        Edition.Decode(samples, info, options, ProgramFolder, [&](TDecodedBlock Block) {
            if (!Block.Note.empty()) {
                result.Found.push_back({result.Blocks.size(), Block.Start, Block.Note});
                return;
            }
            const TBlockVerdict verdict = sequence.Add(Block.Bytes, Block.Problem);
            result.Blocks.push_back({Block.Start, verdict.Check, verdict.Good, verdict.Problem});
            if (verdict.Good)
                for (size_t i = 0; i < verdict.Whole; ++i)
                    result.Bytes.push_back(Block.Bytes[i].Value);
        });
        if (const std::string missing = sequence.Missing(); !missing.empty())
            result.Found.push_back({result.Blocks.size(), -1, missing});
        result.Seconds = static_cast<double>(info.SamplesEnd() - info.DataOffset) / info.SampleRate;
    } catch (const std::exception& e) {
        result = {};
        result.Problem = e.what();
    }
    return result;
}

std::string BlockLine(int Number, const TConvertedBlock& Block)
{
    char flag[16] = "??";
    if (Block.Check.Flag >= 0)
        std::snprintf(flag, sizeof flag, "0x%02X", Block.Check.Flag);
    return "block " + std::to_string(Number) + ": start=" + std::to_string(Block.Start) + " length=" +
           (Block.Check.Length >= 0 ? std::to_string(Block.Check.Length) : std::string("?")) + " flag=" + flag +
           " checksum=" + (Block.Good ? "ok" : "bad") + (Block.Problem.empty() ? "" : " problem: " + Block.Problem);
}

std::vector<std::string> ReportLines(const TConversion& Conversion)
{
    std::vector<std::string> lines;
    size_t found = 0;
    const auto problemsUpTo = [&](size_t Blocks) {
        for (; found < Conversion.Found.size() && Conversion.Found[found].AfterBlocks <= Blocks; ++found) {
            const TFoundProblem& problem = Conversion.Found[found];
            lines.push_back(problem.At >= 0 ? "problem at sample " + std::to_string(problem.At) + ": " + problem.Text
                                            : "problem: " + problem.Text);
        }
    };
    for (size_t i = 0; i < Conversion.Blocks.size(); ++i) {
        problemsUpTo(i);
        lines.push_back(BlockLine(static_cast<int>(i + 1), Conversion.Blocks[i]));
    }
    problemsUpTo(Conversion.Blocks.size());
    return lines;
}

std::string SummaryLine(const TConversion& Conversion)
{
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.2f", Conversion.Seconds);
    return "blocks=" + std::to_string(Conversion.Blocks.size()) + " bad=" + std::to_string(Conversion.Bad()) +
           " bytes=" + std::to_string(Conversion.Bytes.size()) + " seconds=" + seconds;
}

}  // namespace nb::scribe
