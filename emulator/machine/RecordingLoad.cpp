/*
 * Turns a WAV recording into a cassette file for the emulated machine. The recording is converted
 * completely in memory and checked before the cassette folder is touched, then the file is
 * written, added to a loaded tape if there is one, and selected in the COP. Failures come back as
 * text in the result, with Done left false.
 */
#include "machine/RecordingLoad.h"

#include "Conversion.h"
#include "cop/CassetteName.h"
#include "foundation/HostFiles.h"
#include "machine/NBMachine.h"

namespace nb {

namespace fs = std::filesystem;

bool IsRecording(const fs::path& File)
{
    return SameTextIgnoringCase(File.extension().string(), ".wav");
}

TRecordingLoad LoadRecording(TNBMachine& Machine, const fs::path& Wav, const fs::path& Home)
{
    TRecordingLoad result;
    scribe::THeadlessOptions options;
    options.Headless = true;
    options.Recording = Wav;
    const scribe::TConversion conversion = scribe::Convert(scribe::Tapescribe(), options, Home / "tools");
    if (!conversion.Problem.empty()) {
        result.Error = conversion.Problem;
        return result;
    }
    // The decoding report is kept before the checks below, so a rejected recording still shows its
    // lines.
    result.Lines = conversion.Lines;
    result.Lines.push_back(conversion.Summary());
    const std::string name = Wav.filename().string();
    if (conversion.Blocks == 0) {
        result.Error = "No cassette block found in " + name;
        return result;
    }
    if (!conversion.Good()) {
        result.Error = name + ": " + std::to_string(conversion.Bad) + " damaged block(s) or gap(s) in the program: "
                                                                      "nothing was put in the cassette folder (tapescribe can repair blocks by hand)";
        return result;
    }
    const fs::path root = Machine.Cop().Root();
    const fs::path file = root / FreeCassetteName(root, Wav.stem().string(), ".bas");
    try {
        fs::create_directories(root);
        WriteFileAtomically(file, conversion.Bytes);
        if (Machine.Tape().TapeLoaded()) {
            // The tape gets the name actually written, which can differ from the recording's when
            // that was taken.
            Machine.Tape().AddFile(file.filename().string());
            Machine.Tape().Lastfile();
        }
    } catch (const std::exception& e) {
        result.Error = e.what();
        return result;
    }
    // Reached only after the write and tape update succeeded, so the COP is not pointed at a file
    // that failed.
    Machine.Cop().SelectFile(file);
    result.File = file;
    result.Done = true;
    return result;
}

}  // namespace nb
