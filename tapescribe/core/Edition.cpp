#include "Edition.h"

#include "Calibration.h"
#include "EdgeDetEngine.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace nb::scribe {

namespace fs = std::filesystem;

std::string TScribeEdition::RateProblem(int SampleRate) const
{
    // An empty result means the rate is accepted. For edgescribe, 44100 gives "edgescribe reads
    // recordings of 22050 Hz, not 44100 Hz" and a conversion command using the first rate, so
    // Rates must not be empty.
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

// Steps of the trial over the middle of the leader, and the pilot cells it
// must find there: enough that a misaligned start still leaves a long run.
constexpr int LeaderTrialSteps = 100;
constexpr int LeaderTrialPilots = 32;

// Whether Pattern, with Tolerance, takes every length within Spread of the
// tokens of Learnt.
bool Covers(const TCustomPattern& Pattern, const TCustomPattern& Learnt, int Spread, int Tolerance)
{
    if (Pattern.Tokens.size() != Learnt.Tokens.size())
        return false;
    for (size_t k = 0; k < Pattern.Tokens.size(); ++k)
        if (Pattern.Tokens[k].Kind != Learnt.Tokens[k].Kind ||
            std::abs(Pattern.Tokens[k].Run - Learnt.Tokens[k].Run) + Spread > Tolerance)
            return false;
    return true;
}

// Whether the patterns of Settings read the first block, whose leader
// Calibration found: detection from the leader's start, for no longer than
// the leader and the block need, must end the leader where Calibration did
// and give a block of valid bytes that checks (or, when it is too long for
// the trial, is valid as far as it goes).
bool PatternsReadFirstBlock(const TSampleSource& Samples, const TDigitizer::TEngineFactory& Factory,
                            const TDigitizer& Settings, const TCalibration& Calibration)
{
    TDigitizer trial(Factory);
    trial.Settings = Settings.Settings;
    trial.Patterns = Settings.Patterns;
    trial.Sensitivity = Settings.Sensitivity;
    trial.TakeLengthsFromPatterns();
    trial.Attach(&Samples);
    trial.SetPosition(Calibration.LeaderStart);
    const int64_t limit = Calibration.LeaderEnd + (Calibration.LeaderEnd - Calibration.LeaderStart);
    trial.OnStep = [&] {
        if (trial.CurrentPos() > limit)
            trial.StopRequested = true;
    };
    // The pilot pattern itself must match the leader: a search may also
    // count zero cells as pilots.
    trial.SetPosition((Calibration.LeaderStart + Calibration.LeaderEnd) / 2);
    trial.Engine().ApplySensitivity(DefaultSensitivity);
    trial.Engine().PilotMode = true;
    int pilots = 0;
    for (int step = 0; step < LeaderTrialSteps && trial.CurrentPos() < Calibration.LeaderEnd; ++step) {
        trial.Engine().DetectAt(trial.CurrentPos());
        const bool pilot = trial.Engine().DetValue == CellPilot;
        pilots += pilot;
        trial.SetPosition(trial.CurrentPos() + (pilot ? trial.Engine().DetLength : 1));
    }
    trial.Engine().PilotMode = false;
    if (pilots < LeaderTrialPilots)
        return false;
    trial.SetPosition(Calibration.LeaderStart);
    trial.ApplySensitivity();
    // The leader must end where the calibration saw it end, not at some
    // later run of cells that the patterns happen to take for one.
    if (!trial.PilotSearch() || std::abs(trial.CurrentPos() - Calibration.LeaderEnd) > trial.Settings.OneLength)
        return false;
    // A short first block may pass by luck: the patterns must also reach
    // every length the calibration measured in its cells.
    if (!Covers(Settings.Patterns.One, Calibration.Patterns.One, Calibration.Spread, trial.Settings.Tolerance) ||
        !Covers(Settings.Patterns.Zero, Calibration.Patterns.Zero, Calibration.Spread, trial.Settings.Tolerance))
        return false;
    trial.DetectBytes();
    const TBlockCheck check = CheckBlock(trial.Bytes, 0, trial.Bytes.Count());
    if (check.Complete)
        return check.Ok();
    bool valid = trial.Bytes.Count() >= 3;
    for (size_t i = 0; i < trial.Bytes.Count(); ++i)
        valid = valid && trial.Bytes[i].Valid;
    return valid;
}

}  // namespace

TRecordingDecoder DigitizerDecoder(TDigitizer::TEngineFactory Factory)
{
    return [Factory](const TSampleSource& Samples, const TWavInfo& Info, const THeadlessOptions& Options,
                     const fs::path& ProgramFolder, const std::function<void(TDecodedBlock)>& Block) {
        TDigitizer digitizer(Factory);
        digitizer.Settings.RateCode = Info.RateCode();
        const auto note = [&](const std::string& Text) { Block({FirstPosition, {}, false, Text}); };
        // Why a calibration by itself found nothing, for a recording in which
        // the patterns find nothing either.
        std::string unlearnt;
        if (Options.Patterns) {
            const TPatternFiles files = PatternFilesFromPilot(*Options.Patterns);
            digitizer.Patterns = {ReadPatternFile(files.Pilot), ReadPatternFile(files.One), ReadPatternFile(files.Zero)};
        } else if (Options.Calibrate) {
            const TCalibration calibration = Calibrate(Samples, FirstPosition, Info.RateCode());
            if (!calibration.Found)
                throw std::runtime_error(Options.Recording.string() + ": " + calibration.Error);
            digitizer.Patterns = calibration.Patterns;
            digitizer.Sensitivity = calibration.Sensitivity;
            calibration.ApplyTo(digitizer.Settings);
            SavePatterns(digitizer.Patterns, RecordingPatternFiles(ProgramFolder, Options.Recording));
        } else {
            LoadPatterns(digitizer.Patterns, PatternFilesFor(ProgramFolder, Options.Recording));
            if (Options.Sensitivity)
                digitizer.Sensitivity = *Options.Sensitivity;
            // The quantizer learnt from the recording serves any patterns;
            // the patterns themselves give way to the learnt ones when they
            // cannot read the first block.
            const TCalibration calibration = Calibrate(Samples, FirstPosition, Info.RateCode());
            unlearnt = calibration.Error;
            if (calibration.Found) {
                calibration.ApplyTo(digitizer.Settings);
                if (!PatternsReadFirstBlock(Samples, Factory, digitizer, calibration)) {
                    digitizer.Patterns = calibration.Patterns;
                    digitizer.Sensitivity = calibration.Sensitivity;
                    note("the patterns do not read this recording; calibrated from it: " + calibration.Summary());
                }
            }
        }
        if (Options.Sensitivity)
            digitizer.Sensitivity = *Options.Sensitivity;
        digitizer.TakeLengthsFromPatterns();
        digitizer.Attach(&Samples);
        digitizer.OnFinding = [&](int64_t At, const std::string& What) { Block({At, {}, true, What}); };
        digitizer.OnBlockDone = [&] {
            const TBlockRun& run = digitizer.Runs.back();
            TDecodedBlock block{run.PilotEnd, {}, run.Problem, {}};
            for (size_t i = run.FirstByte; i < run.EndByte; ++i)
                block.Bytes.push_back({static_cast<uint8_t>(digitizer.Bytes[i].Value), digitizer.Bytes[i].Valid});
            Block(std::move(block));
            // A block that ended well is forgotten; a damaged one stays, as
            // detection goes on behind it.
            if (!run.Problem)
                digitizer.ForgetBytes();
        };
        digitizer.DetectAll();
        if (digitizer.PartList.empty() && !unlearnt.empty())
            note("no block found, and nothing to calibrate from: " + unlearnt);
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
        // An empty factory makes the session build the pulse engine.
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
