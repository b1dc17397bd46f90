// A cassette recording (a WAV file) as the next file the machine's LOAD
// reads: decoded by tapescribe's command line engine (which calibrates by
// itself when its patterns find no leader), written into the cassette folder
// under a name no file there has, and made the file the next cassette read
// loads (with a tape loaded, added to the tape as its current file).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace nb {

class TNBMachine;

struct TRecordingLoad {
    bool Done = false;
    std::vector<std::string> Lines;  // what the decoding said, a line a block and the summary
    std::string Error;               // why no file was put in the folder
    std::filesystem::path File;      // the cassette file written
};

// Home is the program folder; tapescribe's patterns are in its "tools".
// A recording with a damaged block, or none, puts nothing in the folder.
TRecordingLoad LoadRecording(TNBMachine& Machine, const std::filesystem::path& Wav, const std::filesystem::path& Home);

// Whether File is taken for a recording (".wav", any case).
bool IsRecording(const std::filesystem::path& File);

}  // namespace nb
