#include "RunEdition.h"

#include "RunCalibration.h"
#include "RunDecoder.h"

#include <stdexcept>

namespace nb::scribe {

namespace fs = std::filesystem;

fs::path RunPatternsPath(const fs::path& ProgramFolder) { return ProgramFolder / "patterns.ini"; }

fs::path RecordingRunPatternsPath(const fs::path& ProgramFolder, const fs::path& Recording)
{
    return ProgramFolder / "wavs" / (Recording.stem().string() + "_patterns.ini");
}

TRunPatternSet LoadRunPatterns(const fs::path& ProgramFolder)
{
    TRunPatternSet set = TRunPatternSet::Defaults();
    if (fs::exists(RunPatternsPath(ProgramFolder)))
        ReadRunPatterns(RunPatternsPath(ProgramFolder), set);
    return set;
}

TRunPatternSet CalibrateRunPatterns(const TSampleSource& Samples, const TWavInfo& Info)
{
    const TCalibration calibration = Calibrate(Samples, Info.DataOffset, Info.RateCode(), TBands::Narrowest);
    if (!calibration.Found)
        throw std::runtime_error(calibration.Error);
    // The calibration's tolerance, in samples at this rate.
    const int margin = calibration.Sensitivity * (Info.RateCode() == 44 ? 2 : 1);
    TRunPatternSet patterns = RunPatternsFrom(calibration.Patterns, margin);
    if (TRunPattern pilot = PilotFromLeader(Samples, Info.DataOffset, calibration.LeaderEnd, margin); pilot.Count())
        patterns.Pilot = pilot;
    return patterns;
}

namespace {

void DecodeRecording(const TSampleSource& Samples, const TWavInfo& Info, const THeadlessOptions& Options,
                     const fs::path& ProgramFolder, const std::function<void(TDecodedBlock)>& Block)
{
    TRunPatternSet patterns = TRunPatternSet::Defaults();
    if (Options.Patterns) {
        if (!fs::exists(*Options.Patterns))
            throw std::runtime_error("Cannot open " + Options.Patterns->string());
        ReadRunPatterns(*Options.Patterns, patterns);
    } else if (Options.Calibrate) {
        try {
            patterns = CalibrateRunPatterns(Samples, Info);
        } catch (const std::runtime_error& e) {
            throw std::runtime_error(Options.Recording.string() + ": " + e.what());
        }
        const fs::path kept = RecordingRunPatternsPath(ProgramFolder, Options.Recording);
        fs::create_directories(kept.parent_path());
        WriteRunPatterns(kept, patterns);
    } else {
        patterns = LoadRunPatterns(ProgramFolder);
    }
    TTokenStream tokens(Samples, Info.DataOffset, Samples.Size());
    TRunDecoder decoder(tokens, patterns);
    decoder.KeepTokens = false;
    std::optional<TDecodedBlock> block;
    decoder.OnLeaderEnd = [&](int64_t Position) {
        if (block)
            Block(std::move(*block));
        // Numbered as the other programs number samples: by their offset in the file.
        block = TDecodedBlock{Info.DataOffset + Position, {}, false, {}};
        decoder.OutBytes.clear();
    };
    decoder.OnByte = [&](const TRunByte& Byte, const std::string&) { block->Bytes.push_back({Byte.Value, Byte.Clean}); };
    decoder.Digitize();
    if (block)
        Block(std::move(*block));
}

}  // namespace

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
        e.MinSensitivity = e.MaxSensitivity = e.DefaultSensitivity = 0;
        e.Decode = DecodeRecording;
        return e;
    }();
    return edition;
}

}  // namespace nb::scribe
