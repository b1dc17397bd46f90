#include "Edition.h"

#include "Calibration.h"
#include "EdgeDetEngine.h"

#include <algorithm>
#include <stdexcept>

namespace nb::scribe {

namespace fs = std::filesystem;

std::string TScribeEdition::RateProblem(int SampleRate) const
{
    if (std::find(Rates.begin(), Rates.end(), SampleRate) != Rates.end())
        return {};
    std::string rates;
    for (int rate : Rates)
        rates += (rates.empty() ? "" : " or ") + std::to_string(rate);
    return Program + " reads recordings of " + rates + " Hz, not " + std::to_string(SampleRate) +
           " Hz (convert with sox IN.wav -b 8 -c 1 -r " + std::to_string(Rates.front()) + " OUT.wav)";
}

TWavInfo HalvedInfo(const TWavInfo& Info)
{
    TWavInfo halved = Info;
    halved.SampleRate = Info.SampleRate / 2;
    halved.DataSize = Info.DataSize / 2;
    halved.FileSize = Info.DataOffset + (Info.SamplesEnd() - Info.DataOffset) / 2;
    return halved;
}

namespace {

// Inner on the halved samples of a recording at Rate; the blocks' starts are
// given back as numbers of the recording itself.
TRecordingDecoder HalvingDecoder(TRecordingDecoder Inner, int Rate)
{
    return [Inner, Rate](const TSampleSource& Samples, const TWavInfo& Info, const THeadlessOptions& Options,
                         const fs::path& ProgramFolder, const std::function<void(TDecodedBlock)>& Block) {
        if (Info.SampleRate != Rate) {
            Inner(Samples, Info, Options, ProgramFolder, Block);
            return;
        }
        const THalvedSamples halved(Samples, Info.DataOffset);
        Inner(halved, HalvedInfo(Info), Options, ProgramFolder, [&](TDecodedBlock Decoded) {
            Decoded.Start = halved.SourcePosition(Decoded.Start);
            Block(std::move(Decoded));
        });
    };
}

}  // namespace

TRecordingDecoder DigitizerDecoder(TDigitizer::TEngineFactory Factory)
{
    return [Factory](const TSampleSource& Samples, const TWavInfo& Info, const THeadlessOptions& Options,
                     const fs::path& ProgramFolder, const std::function<void(TDecodedBlock)>& Block) {
        TDigitizer digitizer(Factory);
        digitizer.Settings.RateCode = Info.RateCode();
        if (Options.Patterns) {
            const TPatternFiles files = PatternFilesFromPilot(*Options.Patterns);
            digitizer.Patterns = {ReadPatternFile(files.Pilot), ReadPatternFile(files.One), ReadPatternFile(files.Zero)};
        } else if (Options.Calibrate) {
            const TCalibration calibration = Calibrate(Samples, FirstPosition, Info.RateCode());
            if (!calibration.Found)
                throw std::runtime_error(Options.Recording.string() + ": " + calibration.Error);
            digitizer.Patterns = calibration.Patterns;
            digitizer.Sensitivity = calibration.Sensitivity;
            SavePatterns(digitizer.Patterns, RecordingPatternFiles(ProgramFolder, Options.Recording));
        } else {
            LoadPatterns(digitizer.Patterns, PatternFilesFor(ProgramFolder, Options.Recording));
        }
        if (Options.Sensitivity)
            digitizer.Sensitivity = *Options.Sensitivity;
        digitizer.TakeLengthsFromPatterns();
        digitizer.Attach(&Samples);
        digitizer.OnBlockDone = [&] {
            const TBlockRun& run = digitizer.Runs.back();
            TDecodedBlock block{run.PilotEnd, {}, run.Problem};
            for (size_t i = run.FirstByte; i < run.EndByte; ++i)
                block.Bytes.push_back({static_cast<uint8_t>(digitizer.Bytes[i].Value), digitizer.Bytes[i].Valid});
            Block(std::move(block));
            // A block that ended well is forgotten; a damaged one stays, as
            // detection goes on behind it.
            if (!run.Problem)
                digitizer.ForgetBytes();
        };
        digitizer.DetectAll();
    };
}

const TScribeEdition& Tapescribe()
{
    static const TScribeEdition edition = [] {
        TScribeEdition e;
        e.Program = "tapescribe";
        e.Caption = "Tapescribe 3.0";
        e.Summary = "turn cassette recordings into cassette files";
        e.Description =
            "Without --headless, opens the window, with REC.wav in it when given. With --headless, detects the whole "
            "recording REC.wav without a window and writes its blocks to a cassette file: one line per block, then "
            "\"blocks=N bad=M bytes=K seconds=S\" (S the recording's length). A damaged block is reported and "
            "detection goes on at the next leader. The patterns are read from the program's folder unless --patterns "
            "or --calibrate says otherwise.";
        e.PatternsHelp = "the pilot pattern file FILE; its one and zero files lie beside it";
        e.Decode = DigitizerDecoder({});
        return e;
    }();
    return edition;
}

const TScribeEdition& Edgescribe()
{
    static const TScribeEdition edition = [] {
        TScribeEdition e;
        e.Program = "edgescribe";
        e.Caption = "Tapescribe 2.7";
        e.Summary = "the 2.7 build of tapescribe, with the edge engine";
        e.Description =
            "The 2.7 build of tapescribe: the same patterns, byte list, part list and cassette files, with the edge "
            "engine, which quantizes with a band around the middle level and slides up to nine samples onto a cell. "
            "It detects at 22050 Hz and reads a 44100 Hz recording halved, every two samples as one. Without --headless, opens the window, with REC.wav in it when given. With "
            "--headless, detects the whole recording REC.wav and writes its blocks to a cassette file: one line per "
            "block, then \"blocks=N bad=M bytes=K seconds=S\". The sensitivity is the tolerance in samples.";
        e.PatternsHelp = "the pilot pattern file FILE; its one and zero files lie beside it";
        e.MinSensitivity = 2;
        e.MaxSensitivity = 6;
        e.DefaultSensitivity = 2;
        // Its 50-sample window holds less than a pilot cell at 44100 Hz, so
        // such a recording is read at half its rate.
        e.HalvedRate = 44100;
        e.Factory = [](TDigitSettings& Settings, TPatternSet& Patterns) {
            return std::make_unique<TEdgeDetEngine>(Settings, Patterns);
        };
        e.Decode = HalvingDecoder(DigitizerDecoder(e.Factory), e.HalvedRate);
        e.ButtonPanel = true;
        return e;
    }();
    return edition;
}

}  // namespace nb::scribe
