#include "Headless.h"

#include "BlockCheck.h"
#include "Calibration.h"
#include "CassetteOutput.h"
#include "WavHeader.h"

#include <charconv>
#include <cstdio>
#include <optional>
#include <ostream>

namespace nb::scribe {

namespace fs = std::filesystem;

namespace {

struct TOptions {
    fs::path Recording;
    std::optional<fs::path> Output;
    std::optional<fs::path> Patterns;
    std::optional<int> Sensitivity;
    bool Calibrate = false;
};

std::optional<TOptions> Parse(const std::vector<std::string>& Args, std::string& Error)
{
    TOptions options;
    for (size_t i = 0; i < Args.size(); ++i) {
        const std::string& arg = Args[i];
        const bool hasValue = i + 1 < Args.size();
        if (arg == "-o" && hasValue) {
            options.Output = Args[++i];
        } else if (arg == "--patterns" && hasValue) {
            options.Patterns = Args[++i];
        } else if (arg == "--sensitivity" && hasValue) {
            const std::string& text = Args[++i];
            int value = 0;
            const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
            if (ec != std::errc() || end != text.data() + text.size() || value < MinSensitivity || value > MaxSensitivity) {
                Error = "--sensitivity takes a number from 1 to 5";
                return std::nullopt;
            }
            options.Sensitivity = value;
        } else if (arg == "--calibrate") {
            options.Calibrate = true;
        } else if (!arg.empty() && arg[0] != '-' && options.Recording.empty()) {
            options.Recording = arg;
        } else {
            Error = "unexpected argument '" + arg + "'";
            return std::nullopt;
        }
    }
    if (options.Recording.empty()) {
        Error = "no recording given";
        return std::nullopt;
    }
    if (options.Calibrate && options.Patterns) {
        Error = "--calibrate and --patterns exclude each other";
        return std::nullopt;
    }
    return options;
}

void ReadPatternSet(TPatternSet& Set, const TPatternFiles& Files)
{
    Set.Pilot = ReadPatternFile(Files.Pilot);
    Set.One = ReadPatternFile(Files.One);
    Set.Zero = ReadPatternFile(Files.Zero);
}

}  // namespace

int RunHeadless(const std::vector<std::string>& Args, const fs::path& ProgramFolder, std::ostream& Out,
                std::ostream& Err, const std::string& ProgramName, TDigitizer::TEngineFactory Factory)
{
    std::string error;
    const auto options = Parse(Args, error);
    if (!options) {
        Err << ProgramName << ": " << error << "\nusage: " << ProgramName
            << " --headless REC.wav [-o OUT.bas] [--patterns FILE] [--sensitivity N] [--calibrate]\n";
        return ExitUnusable;
    }
    const TWavInfo info = ReadWavInfo(options->Recording);
    if (!info.Usable()) {
        Err << ProgramName << ": " << options->Recording.string() << ": " << info.Problem << "\n";
        return ExitUnusable;
    }
    try {
        TFileSamples samples(options->Recording);
        samples.SetEnd(info.SamplesEnd());
        TDigitizer digitizer(std::move(Factory));
        digitizer.Settings.RateCode = info.RateCode();
        if (options->Patterns) {
            ReadPatternSet(digitizer.Patterns, PatternFilesFromPilot(*options->Patterns));
        } else if (options->Calibrate) {
            const TCalibration calibration = Calibrate(samples, FirstPosition, info.RateCode());
            if (!calibration.Found) {
                Err << ProgramName << ": " << options->Recording.string() << ": " << calibration.Error << "\n";
                return ExitUnusable;
            }
            digitizer.Patterns = calibration.Patterns;
            digitizer.Sensitivity = calibration.Sensitivity;
            SavePatterns(digitizer.Patterns, RecordingPatternFiles(ProgramFolder, options->Recording));
        } else {
            LoadPatterns(digitizer.Patterns, PatternFilesFor(ProgramFolder, options->Recording));
        }
        if (options->Sensitivity)
            digitizer.Sensitivity = *options->Sensitivity;
        digitizer.TakeLengthsFromPatterns();
        digitizer.Attach(&samples);
        // Each block is reported and its bytes kept as soon as it is read; a
        // block that ended well is then forgotten, so memory stays flat
        // however long the recording.
        std::vector<uint8_t> bytes;
        int bad = 0;
        int number = 0;
        digitizer.OnBlockDone = [&] {
            const TBlockRun& run = digitizer.Runs.back();
            const TBlockCheck check = CheckBlock(digitizer.Bytes, run.FirstByte, run.EndByte);
            const bool good = !run.Problem && check.Ok();
            bad += !good;
            char flag[16] = "??";
            if (check.Flag >= 0)
                std::snprintf(flag, sizeof flag, "0x%02X", check.Flag);
            Out << "block " << ++number << ": start=" << run.PilotEnd << " length="
                << (check.Length >= 0 ? std::to_string(check.Length) : std::string("?")) << " flag=" << flag
                << " checksum=" << (good ? "ok" : "bad") << "\n";
            for (size_t i = run.FirstByte; i < run.EndByte; ++i)
                bytes.push_back(static_cast<uint8_t>(digitizer.Bytes[i].Value));
            if (!run.Problem)
                digitizer.ForgetBytes();
        };
        digitizer.DetectAll();
        if (!bytes.empty())
            SaveKeepingBackup(options->Output.value_or(WithExtension(options->Recording, ".bas")), bytes);
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.2f",
                      static_cast<double>(info.SamplesEnd() - info.DataOffset) / info.SampleRate);
        Out << "blocks=" << number << " bad=" << bad << " bytes=" << bytes.size() << " seconds=" << seconds << "\n";
        return bad > 0 || number == 0 ? ExitBadBlocks : ExitGood;
    } catch (const std::exception& e) {
        Err << ProgramName << ": " << e.what() << "\n";
        return ExitUnusable;
    }
}

}  // namespace nb::scribe
