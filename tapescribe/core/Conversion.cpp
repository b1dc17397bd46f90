#include "Conversion.h"

#include <algorithm>
#include <cstdio>

namespace nb::scribe {

int TConversion::Bad() const
{
    return static_cast<int>(std::count_if(Blocks.begin(), Blocks.end(), [](const TConvertedBlock& Block) { return !Block.Good; }));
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
        // memory stays flat however long the recording.
        Edition.Decode(samples, info, options, ProgramFolder, [&](TDecodedBlock Block) {
            const TBlockCheck check = CheckBlock(Block.Bytes);
            result.Blocks.push_back({Block.Start, check, !Block.Problem && check.Ok()});
            for (const TBlockByte& byte : Block.Bytes)
                result.Bytes.push_back(byte.Value);
        });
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
           " checksum=" + (Block.Good ? "ok" : "bad");
}

std::string SummaryLine(const TConversion& Conversion)
{
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.2f", Conversion.Seconds);
    return "blocks=" + std::to_string(Conversion.Blocks.size()) + " bad=" + std::to_string(Conversion.Bad()) +
           " bytes=" + std::to_string(Conversion.Bytes.size()) + " seconds=" + seconds;
}

}  // namespace nb::scribe
