/*
 * Decodes a recording for the command line mode and offers that decoder as one edition of the
 * digitizer. Patterns come from a file named in the options, from calibration, or from the
 * program's folder with calibration as the fallback; they drive a token stream and a decoder over
 * the samples from the data offset on. The decoder's callbacks are turned into blocks: a leader's
 * end opens one, bytes fill it, and the next leader, a finding or the end of the run hands it
 * over.
 */
#include "RunEdition.h"

#include "RunCalibration.h"
#include "RunDecoder.h"

#include "BlockCheck.h"

#include <stdexcept>

namespace nb::scribe {

namespace fs = std::filesystem;

fs::path RunPatternsPath(const fs::path& ProgramFolder)
{
    return ProgramFolder / "patterns.ini";
}

// A recording tape1.wav gives wavs/tape1_patterns.ini in the program's folder. Only the stem
// counts, so recordings of the same name in different folders share one file.
fs::path RecordingRunPatternsPath(const fs::path& ProgramFolder, const fs::path& Recording)
{
    return ProgramFolder / "wavs" / (Recording.stem().string() + "_patterns.ini");
}

// The file is laid over the built-in patterns, so a key it lacks keeps its built-in value.
TRunPatternSet LoadRunPatterns(const fs::path& ProgramFolder)
{
    TRunPatternSet set = TRunPatternSet::Defaults();
    if (fs::exists(RunPatternsPath(ProgramFolder)))
        ReadRunPatterns(RunPatternsPath(ProgramFolder), set);
    return set;
}

TRunPatternSet CalibrateRunPatterns(const TSampleSource& Samples, const TWavInfo& Info)
{
    const TRunCalibration calibration = CalibrateRuns(Samples, Info.DataOffset, Samples.Size());
    if (!calibration.Found)
        throw std::runtime_error(calibration.Error);
    return calibration.Patterns;
}

void DigitizeBlocks(TRunDecoder& Decoder, int64_t First, const std::function<void(TDecodedBlock)>& Block)
{
    std::optional<TDecodedBlock> block;
    // Leaves no block open, so a second call in a row hands over nothing.
    const auto handOver = [&] {
        if (block)
            Block(std::move(*block));
        block.reset();
    };
    Decoder.OnLeaderEnd = [&](int64_t Position) {
        handOver();
        block = TDecodedBlock{First + Position, {}, false, {}};
        // Each block's bytes go with it; the decoder need not keep them all.
        Decoder.OutBytes.clear();
    };
    const auto shown = Decoder.OnByte;
    Decoder.OnByte = [&](const TRunByte& Byte, const std::string& Line) {
        if (block)
            block->Bytes.push_back({Byte.Value, Byte.Clean});
        if (shown)
            shown(Byte, Line);
    };
    // PilotSearch reports its findings before Digitize announces the leader's end, so the finished
    // block goes out first, then the note, then the new block.
    Decoder.OnFinding = [&](int64_t Position, const std::string& What) {
        handOver();
        Block({First + Position, {}, true, What});
    };
    Decoder.Digitize();
    // The last block may have no leader or finding behind it to hand it over.
    handOver();
}

namespace {

// The blocks of the whole recording with Patterns, each handed to Block as it ends.
void DecodeWith(const TSampleSource& Samples, const TWavInfo& Info, const TRunPatternSet& Patterns,
                const std::function<void(TDecodedBlock)>& Block)
{
    TTokenStream tokens(Samples, Info.DataOffset, Samples.Size(), Patterns.Tokens);
    TRunDecoder decoder(tokens, Patterns);
    decoder.KeepTokens = false;
    // Numbered as the other programs number samples: by their offset in the file.
    DigitizeBlocks(decoder, Info.DataOffset, Block);
}

// Also keeps the patterns in the recording's own file. A failed calibration is thrown again with
// the recording's path in front, and nothing is written then.
TRunPatternSet CalibratedFor(const TSampleSource& Samples, const TWavInfo& Info, const THeadlessOptions& Options,
                             const fs::path& ProgramFolder)
{
    TRunPatternSet patterns;
    try {
        patterns = CalibrateRunPatterns(Samples, Info);
    } catch (const std::runtime_error& e) {
        throw std::runtime_error(Options.Recording.string() + ": " + e.what());
    }
    const fs::path kept = RecordingRunPatternsPath(ProgramFolder, Options.Recording);
    fs::create_directories(kept.parent_path());
    WriteRunPatterns(kept, patterns);
    return patterns;
}

// A named pattern file wins over Calibrate. Both of these hand blocks on while decoding; the
// default way holds them back until its passes are done.
void DecodeRecording(const TSampleSource& Samples, const TWavInfo& Info, const THeadlessOptions& Options,
                     const fs::path& ProgramFolder, const std::function<void(TDecodedBlock)>& Block)
{
    if (Options.Patterns) {
        // A named file must exist; unlike patterns.ini in the program's folder, it is not silently
        // replaced by the built-in patterns.
        if (!fs::exists(*Options.Patterns))
            throw std::runtime_error("Cannot open " + Options.Patterns->string());
        TRunPatternSet patterns = TRunPatternSet::Defaults();
        ReadRunPatterns(*Options.Patterns, patterns);
        DecodeWith(Samples, Info, patterns, Block);
        return;
    }
    if (Options.Calibrate) {
        DecodeWith(Samples, Info, CalibratedFor(Samples, Info, Options, ProgramFolder), Block);
        return;
    }
    // The patterns beside the program first; when they give no good block
    // (they suit another player, or find no leader at all), the recording
    // calibrates them. The blocks wait until it is known which pass they
    // come from: a cassette's bytes, not the recording's samples.
    std::vector<TDecodedBlock> blocks;
    bool good = false;
    DecodeWith(Samples, Info, LoadRunPatterns(ProgramFolder), [&](TDecodedBlock Decoded) {
        // One block that passes CheckBlock is enough to keep the whole first pass, however many
        // others are bad. Notes and problem blocks do not count.
        good = good || (Decoded.Note.empty() && !Decoded.Problem && CheckBlock(Decoded.Bytes).Ok());
        blocks.push_back(std::move(Decoded));
    });
    if (!good) {
        // Asked directly because a recording with no leader is no error here: Found stays false
        // and the first pass's blocks go out as they are, where CalibratedFor would throw.
        const TRunCalibration calibration = CalibrateRuns(Samples, Info.DataOffset, Samples.Size());
        if (calibration.Found) {
            blocks.clear();
            // LeaderStart counts from 0 at the first sample: with a data offset of 44 and a start
            // of 1000 the note names sample 1044. The note goes in first, ahead of the second
            // pass's blocks.
            blocks.push_back({Info.DataOffset + calibration.LeaderStart, {}, false, "the patterns give no good block; calibrated from the leader at sample " + std::to_string(Info.DataOffset + calibration.LeaderStart)});
            DecodeWith(Samples, Info, CalibratedFor(Samples, Info, Options, ProgramFolder),
                       [&](TDecodedBlock Decoded) { blocks.push_back(std::move(Decoded)); });
        }
    }
    for (TDecodedBlock& block : blocks)
        Block(std::move(block));
}

}  // namespace

// Built on the first call; later calls return the same object, so the reference stays valid.
const TScribeEdition& Runscribe()
{
    static const TScribeEdition edition = [] {
        TScribeEdition e;
        e.Program = "runscribe";
        e.Caption = "Tapescribe Version 1";
        e.Summary = "turn cassette recordings into byte files with the version 1 digitizer";
        e.Description =
            "The first, stand-alone digitizer: it cuts the recording into half cycles between peaks and valleys and "
            "compares groups of them with three run patterns (patterns.ini beside the program, or built-in ones). "
            "Without --headless, opens the window, with REC.wav in it when given. With --headless, decodes the "
            "whole recording REC.wav and writes the decoded bytes to a byte file: one line per block, then "
            "\"blocks=N bad=M bytes=K seconds=S\" (S the recording's length).";
        e.OutputExtension = ".bin";
        e.PatternsHelp = "the pattern file FILE, written as patterns.ini";
        // One value is the whole range, and DecodeRecording reads no sensitivity.
        e.MinSensitivity = e.MaxSensitivity = e.DefaultSensitivity = 0;
        e.Decode = DecodeRecording;
        return e;
    }();
    return edition;
}

}  // namespace nb::scribe
