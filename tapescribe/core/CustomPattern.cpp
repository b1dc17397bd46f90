/*
 * Converts cell patterns to and from text and decides which three files hold them. A pattern file
 * has the length on its first line, then one token a line, a letter followed by its run. Loading
 * needs a set that already holds patterns, because a missing file leaves its pattern as it is and
 * is created from it.
 */
#include "CustomPattern.h"

#include "foundation/HostFiles.h"

#include <charconv>
#include <sstream>
#include <stdexcept>

namespace nb::scribe {

namespace fs = std::filesystem;

namespace {

// The whole text must be a number that fits an int: "12" gives 12, but "12x", " 12" and an empty
// text give 0.
int NumberOr0(const std::string& Text)
{
    int value = 0;
    const auto [end, ec] = std::from_chars(Text.data(), Text.data() + Text.size(), value);
    return ec == std::errc() && end == Text.data() + Text.size() ? value : 0;
}

std::string Trimmed(std::string s)
{
    while (!s.empty() && (s.back() == '\r' || s.back() == ' '))
        s.pop_back();
    return s;
}

}  // namespace

// "H7" becomes kind H with run 7; a letter alone, or one followed by a space, gets run 0.
TToken TToken::Parse(const std::string& Text)
{
    const std::string t = Trimmed(Text);
    if (t.empty())
        return {};
    return {t[0], NumberOr0(t.substr(1))};
}

std::string TToken::Text() const
{
    return Kind ? std::string(1, Kind) + std::to_string(Run) : std::string();
}

std::string TCustomPattern::PatternDecr() const
{
    std::string text;
    for (const TToken& token : Tokens)
        text += token.Text() + "\n";
    return text;
}

// A blank line becomes a default token here, whereas ReadPatternFile skips it.
void TCustomPattern::SetPatternDecr(const std::string& Text)
{
    Tokens.clear();
    std::istringstream in(Text);
    for (std::string line; std::getline(in, line);)
        Tokens.push_back(TToken::Parse(line));
}

// Each length is the sum of its runs, as in 7 + 6 + 8 + 9 = 30 for the pilot; keep them in step
// when changing a run.
TPatternSet TPatternSet::Defaults()
{
    TPatternSet set;
    set.Pilot.PatternLength = 30;
    set.Pilot.Tokens = {{'H', 7}, {'L', 6}, {'H', 8}, {'L', 9}};
    set.One.PatternLength = 18;
    set.One.Tokens = {{'H', 5}, {'L', 4}, {'H', 5}, {'L', 4}};
    set.Zero.PatternLength = 17;
    set.Zero.Tokens = {{'H', 9}, {'L', 8}};
    return set;
}

TPatternFiles RecordingPatternFiles(const fs::path& ProgramFolder, const fs::path& Recording)
{
    // Only the stem counts, so recordings of the same name in different folders share their
    // pattern files.
    const fs::path base = ProgramFolder / "wavs" / Recording.stem();
    return {base.string() + "_Pilot.txt", base.string() + "_One.txt", base.string() + "_Zero.txt"};
}

TPatternFiles PatternFilesFor(const fs::path& ProgramFolder, const fs::path& Recording)
{
    if (!Recording.empty()) {
        TPatternFiles own = RecordingPatternFiles(ProgramFolder, Recording);
        std::error_code ec;
        // The pilot file alone decides; if its One or Zero file is missing, LoadPatterns creates
        // it.
        if (fs::exists(own.Pilot, ec))
            return own;
    }
    return {ProgramFolder / "Pilot.txt", ProgramFolder / "One.txt", ProgramFolder / "Zero.txt"};
}

TPatternFiles PatternFilesFromPilot(const fs::path& PilotFile)
{
    const std::string name = PilotFile.filename().string();
    // The last match is taken, so a recording's own name may contain the word: Pilot1_Pilot.txt
    // leads to Pilot1_One.txt. Without a match, a.txt leads to a_One.txt.
    const size_t at = name.rfind("Pilot");
    auto swapped = [&](const std::string& Kind) {
        if (at == std::string::npos)
            return PilotFile.parent_path() / (PilotFile.stem().string() + "_" + Kind + PilotFile.extension().string());
        return PilotFile.parent_path() / (name.substr(0, at) + Kind + name.substr(at + 5));
    };
    return {PilotFile, swapped("One"), swapped("Zero")};
}

TCustomPattern ReadPatternFile(const fs::path& Path)
{
    std::istringstream in;
    try {
        in.str(ReadWholeText(Path, MaxSettingsFileBytes));
    } catch (const std::runtime_error& e) {
        throw std::runtime_error(std::string("Cannot read the pattern file: ") + e.what());
    }
    TCustomPattern pattern;
    std::string line;
    // On an empty file the line stays empty, which gives length 0 and no tokens.
    std::getline(in, line);
    pattern.PatternLength = NumberOr0(Trimmed(line));
    while (std::getline(in, line))
        if (!Trimmed(line).empty())
            pattern.Tokens.push_back(TToken::Parse(line));
    return pattern;
}

void WritePatternFile(const fs::path& Path, const TCustomPattern& Pattern)
{
    // Creates the wavs folder for a recording's first pattern; a bare file name has no folder to
    // create.
    if (Path.has_parent_path())
        fs::create_directories(Path.parent_path());
    WriteFileAtomically(Path, std::to_string(Pattern.PatternLength) + "\n" + Pattern.PatternDecr());
}

void LoadPatterns(TPatternSet& Set, const TPatternFiles& Files)
{
    const std::pair<TCustomPattern*, const fs::path*> items[] = {
        {&Set.Pilot, &Files.Pilot}, {&Set.One, &Files.One}, {&Set.Zero, &Files.Zero}};
    for (const auto& [pattern, path] : items) {
        std::error_code ec;
        // A file that exists but cannot be read throws out of the loop, with the patterns before
        // it already replaced.
        if (fs::exists(*path, ec)) {
            *pattern = ReadPatternFile(*path);
            continue;
        }
        // Writing the missing file only offers the pattern for editing; a
        // read-only folder or a second instance writing it at the same
        // moment must not stop this one.
        try {
            WritePatternFile(*path, *pattern);
        } catch (const std::exception&) {
        }
    }
}

// Unlike the writing in LoadPatterns, a failure here reaches the caller, and the files after it
// are not written.
void SavePatterns(const TPatternSet& Set, const TPatternFiles& Files)
{
    WritePatternFile(Files.Pilot, Set.Pilot);
    WritePatternFile(Files.One, Set.One);
    WritePatternFile(Files.Zero, Set.Zero);
}

}  // namespace nb::scribe
