#include "Headless.h"

#include "BlockCheck.h"
#include "Calibration.h"
#include "CassetteOutput.h"
#include "WavHeader.h"

#include <cstdio>
#include <optional>
#include <ostream>

namespace nb::scribe {

namespace fs = std::filesystem;

namespace {

void ReadPatternSet(TPatternSet& Set, const TPatternFiles& Files)
{
    Set.Pilot = ReadPatternFile(Files.Pilot);
    Set.One = ReadPatternFile(Files.One);
    Set.Zero = ReadPatternFile(Files.Zero);
}

}  // namespace

std::unique_ptr<cli::TProgram> CommandLine(THeadlessOptions& Options)
{
    auto program = std::make_unique<cli::TProgram>("tapescribe", "turn cassette recordings into cassette files");
    program->Synopsis = {"[REC.wav]", "--headless REC.wav [-o OUT.bas] [--patterns FILE] [--sensitivity N] [--calibrate]"};
    program->Description =
        "Without --headless, opens the window, with REC.wav in it when given. With --headless, detects the whole "
        "recording REC.wav without a window and writes its blocks to a cassette file: one line per block, then "
        "\"blocks=N bad=M bytes=K seconds=S\" (S the recording's length). A damaged block is reported and "
        "detection goes on at the next leader. The patterns are read from the program's folder unless --patterns "
        "or --calibrate says otherwise.";
    program->ManSections = {{"Exit status", "With --headless: 0 every block good; 1 a bad block or none found; 2 a "
                                            "recording that cannot be read or a wrong command line, and then "
                                            "nothing is written."}};
    CLI::App& app = program->App;
    app.add_option("REC.wav", Options.Recording, "the recording (a WAV file)")->type_name("");
    CLI::Option* headless =
        app.add_flag("--headless", Options.Headless, "convert REC.wav without a window")->group("Conversion");
    const auto conversion = [&](CLI::Option* Option) { Option->needs(headless)->group("Conversion"); };
    conversion(app.add_option("-o", Options.Output, "write the cassette file OUT.bas (default: REC.bas)")
                   ->type_name("OUT.bas"));
    CLI::Option* patterns = app.add_option("--patterns", Options.Patterns,
                                           "the pilot pattern file FILE; its one and zero files lie beside it")
                                ->type_name("FILE");
    conversion(patterns);
    conversion(app.add_option("--sensitivity", Options.Sensitivity, "the detection's sensitivity, 1 to 5")
                   ->type_name("N")
                   ->check(CLI::Range(MinSensitivity, MaxSensitivity)));
    CLI::Option* calibrate =
        app.add_flag("--calibrate", Options.Calibrate, "find the patterns in the recording and keep them beside it");
    conversion(calibrate);
    calibrate->excludes(patterns);
    // A conversion needs its recording; the window does not.
    app.final_callback([&Options] {
        if (Options.Headless && Options.Recording.empty())
            throw CLI::ValidationError("--headless", "needs the recording REC.wav");
    });
    return program;
}

int RunHeadless(const THeadlessOptions& Options, const fs::path& ProgramFolder, std::ostream& Out,
                std::ostream& Err, const std::string& ProgramName, TDigitizer::TEngineFactory Factory)
{
    const TWavInfo info = ReadWavInfo(Options.Recording);
    if (!info.Usable()) {
        Err << ProgramName << ": " << Options.Recording.string() << ": " << info.Problem << "\n";
        return ExitUnusable;
    }
    try {
        TFileSamples samples(Options.Recording);
        samples.SetEnd(info.SamplesEnd());
        TDigitizer digitizer(std::move(Factory));
        digitizer.Settings.RateCode = info.RateCode();
        if (Options.Patterns) {
            ReadPatternSet(digitizer.Patterns, PatternFilesFromPilot(*Options.Patterns));
        } else if (Options.Calibrate) {
            const TCalibration calibration = Calibrate(samples, FirstPosition, info.RateCode());
            if (!calibration.Found) {
                Err << ProgramName << ": " << Options.Recording.string() << ": " << calibration.Error << "\n";
                return ExitUnusable;
            }
            digitizer.Patterns = calibration.Patterns;
            digitizer.Sensitivity = calibration.Sensitivity;
            SavePatterns(digitizer.Patterns, RecordingPatternFiles(ProgramFolder, Options.Recording));
        } else {
            LoadPatterns(digitizer.Patterns, PatternFilesFor(ProgramFolder, Options.Recording));
        }
        if (Options.Sensitivity)
            digitizer.Sensitivity = *Options.Sensitivity;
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
            SaveKeepingBackup(Options.Output.value_or(WithExtension(Options.Recording, ".bas")), bytes);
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
