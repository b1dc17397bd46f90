/*
 * Turns a recording into cassette bytes and a text report in one pass. The header is checked
 * first, then the edition's decoder reads the samples and hands each finished block or message to
 * a callback. The callback judges blocks through one shared sequence and numbers them as they
 * arrive. What the sequence still misses is asked only once decoding has ended. An exception while
 * decoding becomes Problem text.
 */
#include "Conversion.h"

#include "BlockSequence.h"

#include <cstdio>

namespace nb::scribe {

TConversion Convert(const TScribeEdition& Edition, const THeadlessOptions& Options,
                    const std::filesystem::path& ProgramFolder)
{
    TConversion result;
    const TWavInfo file = ReadWavInfo(Options.Recording);
    // A recorder's 16-bit or stereo file is read as 8-bit mono.
    const bool narrow = file.Narrowable();
    TWavInfo info = narrow ? NarrowedInfo(file) : file;
    if (info.Usable())
        info.Problem = Edition.RateProblem(info.SampleRate);
    // Asked again because the edition may just have refused the sample rate.
    if (!info.Usable()) {
        result.Problem = Options.Recording.string() + ": " + info.Problem;
        return result;
    }
    try {
        TFileSamples fileSamples(Options.Recording);
        // The end comes from file, not info: this source reads the recording as stored, even when
        // the narrowed view sits on top.
        fileSamples.SetEnd(file.SamplesEnd());
        const TNarrowedSamples narrowed(fileSamples, file.DataOffset, file.Channels, file.BitsPerSample);
        const TSampleSource& samples = narrow ? static_cast<const TSampleSource&>(narrowed) : fileSamples;
        // Each block is judged and its bytes kept as soon as it ends, so
        // memory stays flat however long the recording. Only whole blocks
        // that check go into the cassette file: a stray or damaged byte would
        // stop the emulator's LOAD.
        TBlockSequence sequence;
        Edition.Decode(samples, info, Options, ProgramFolder, [&](TDecodedBlock Block) {
            // An entry with a note is a message, not data: it returns before the sequence sees it
            // and takes no block number.
            if (!Block.Note.empty()) {
                if (Block.Problem) {
                    ++result.Bad;
                    result.Lines.push_back("problem at sample " +
                                           std::to_string(narrow ? narrowed.SourcePosition(Block.Start) : Block.Start) +
                                           ": " + Block.Note);
                } else {
                    result.Lines.push_back("note: " + Block.Note);
                }
                return;
            }
            const TBlockVerdict verdict = sequence.Add(Block.Bytes, Block.Problem);
            const TBlockCheck& check = verdict.Check;
            // Counted by the problem text, whereas the bytes below are kept by Good; the two tests
            // are separate.
            result.Bad += !verdict.Problem.empty();
            // The decoder counts in narrowed samples, so the position is mapped back to the
            // recording's own.
            const int64_t start = narrow ? narrowed.SourcePosition(Block.Start) : Block.Start;
            std::string line = "block " + std::to_string(++result.Blocks) + ": start=" + std::to_string(start) +
                               " length=" + (check.Length >= 0 ? std::to_string(check.Length) : std::string("?")) +
                               " flag=" + FlagText(check.Flag) + " checksum=" + (verdict.Good ? "ok" : "bad");
            if (!verdict.Problem.empty())
                line += " problem: " + verdict.Problem;
            result.Lines.push_back(line);
            if (verdict.Good)
                AppendBlock(Block.Bytes, verdict, result.Bytes);
        });
        if (const std::string missing = sequence.Missing(); !missing.empty()) {
            ++result.Bad;
            result.Lines.push_back("problem: " + missing);
        }
        // End, offset and rate all come from info, so they match: 441000 samples at 22050 Hz give
        // 20 seconds.
        result.Seconds = static_cast<double>(info.SamplesEnd() - info.DataOffset) / info.SampleRate;
    } catch (const std::exception& e) {
        // Drops the lines, counts and bytes gathered before the failure, so a Problem never comes
        // with a partial result.
        result = {};
        result.Problem = e.what();
    }
    return result;
}

std::string TConversion::Summary() const
{
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.2f", Seconds);
    return "blocks=" + std::to_string(Blocks) + " bad=" + std::to_string(Bad) + " bytes=" + std::to_string(Bytes.size()) +
           " seconds=" + seconds;
}

}  // namespace nb::scribe
