// Cell patterns: the runs of equal level that make up a pilot, one or zero
// cell, as tokens "H7" (a high run of 7 samples) or "L6" (a low run). Measured
// runs also use "j" and "k" for high and low runs too weak to trust.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace nb::scribe {

struct TToken {
    char Kind = 0;  // 'H', 'L', 'j', 'k'; 0 for an empty token, which matches nothing
    int Run = 0;    // the number after the letter, 0 when it is not a number

    static TToken Parse(const std::string& Text);
    std::string Text() const;
    bool operator==(const TToken&) const = default;
};

class TCustomPattern {
public:
    int PatternLength = 0;
    std::vector<TToken> Tokens;

    // The token list as text, one token a line.
    std::string PatternDecr() const;
    void SetPatternDecr(const std::string& Text);
};

struct TPatternSet {
    TCustomPattern Pilot;
    TCustomPattern One;
    TCustomPattern Zero;

    // The built-in cells at 22050 Hz.
    static TPatternSet Defaults();
};

// The three pattern files of a set, pilot, one and zero.
struct TPatternFiles {
    std::filesystem::path Pilot, One, Zero;
};

// The general files in ProgramFolder, or, when the recording's own pilot file
// exists in ProgramFolder/wavs, the recording's ("tape1.wav" gives
// wavs/tape1_Pilot.txt ...). Recording may be empty (no recording yet).
TPatternFiles PatternFilesFor(const std::filesystem::path& ProgramFolder, const std::filesystem::path& Recording);
// Always the recording's own names (where its patterns are saved).
TPatternFiles RecordingPatternFiles(const std::filesystem::path& ProgramFolder, const std::filesystem::path& Recording);
// The set whose pilot file is PilotFile: the one and zero files stand beside
// it, with "One" and "Zero" in place of the last "Pilot" in its name.
TPatternFiles PatternFilesFromPilot(const std::filesystem::path& PilotFile);

// Reads a pattern file (line 1 the length, then one token a line).
TCustomPattern ReadPatternFile(const std::filesystem::path& Path);
void WritePatternFile(const std::filesystem::path& Path, const TCustomPattern& Pattern);

// Loads each pattern of Set from its file; a missing file is written from the
// pattern Set holds (creating the folders) when the folder can be written.
void LoadPatterns(TPatternSet& Set, const TPatternFiles& Files);
void SavePatterns(const TPatternSet& Set, const TPatternFiles& Files);

}  // namespace nb::scribe
