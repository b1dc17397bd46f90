/*
 * Holds the built-in run patterns and carries a pattern set to and from an ini file. Reading and
 * writing walk the same table of suffixes, so both use the same section names: a Main section per
 * pattern, an Item section per token numbered from 0, then Tokens and Leader. Reading overlays a
 * set the caller has already filled, so a partial file is enough.
 */
#include "RunPattern.h"

#include "foundation/IniFile.h"

#include <charconv>
#include <stdexcept>

namespace nb::scribe {

namespace {

// Ties a section suffix to the member it fills: "_One" leads to Main_One and Item_One0 to
// Item_One3 for a one of four items.
struct TNamed {
    const char* Suffix;
    TRunPattern TRunPatternSet::*Pattern;
};

constexpr TNamed Patterns[] = {
    {"_Pilot", &TRunPatternSet::Pilot}, {"_One", &TRunPatternSet::One}, {"_Zero", &TRunPatternSet::Zero}};

// A missing key yields Current, which passes through the same parsing as text. The whole text has
// to be a decimal number that fits an int, so "12x" or "+5" throws.
int ReadInteger(const TIniFile& Ini, const std::string& Section, const std::string& Key, int Current)
{
    const std::string text = Ini.ReadString(Section, Key, std::to_string(Current));
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        throw std::runtime_error("'" + text + "' is not a number ([" + Section + "] " + Key + ")");
    return value;
}

}  // namespace

TRunPatternSet TRunPatternSet::Defaults()
{
    TRunPatternSet set;
    // The last two numbers of each pattern are SumMin and SumMax. They are narrower than the items
    // allow: a zero's items could add up to 14 to 22, but only 15 to 20 passes. Tokens and Leader
    // keep their own initial values.
    set.Zero = {{{"H", 8, 12}, {"L", 6, 10}}, 15, 20};
    set.One = {{{"H", 2, 9}, {"L", 2, 9}, {"H", 2, 9}, {"L", 2, 9}}, 15, 25};
    set.Pilot = {{{"H", 10, 14}, {"L", 3, 9}, {"H", 5, 11}, {"L", 6, 12}}, 30, 40};
    return set;
}

void ReadRunPatterns(const std::filesystem::path& Path, TRunPatternSet& Set)
{
    const TIniFile ini = TIniFile::Load(Path);
    // Read into a copy, so a bad value leaves the patterns as they were.
    TRunPatternSet read = Set;
    for (const TNamed& named : Patterns) {
        TRunPattern& pattern = read.*named.Pattern;
        const std::string main = std::string("Main") + named.Suffix;
        const int count = ReadInteger(ini, main, "Count", pattern.Count());
        // Checked before the resize, since a negative count cast to size_t would become a huge
        // size.
        if (count < 0 || count > MaxItems)
            throw std::runtime_error("[" + main + "] Count=" + std::to_string(count) + " is not 0 to " +
                                     std::to_string(MaxItems));
        // A smaller Count drops items from the end; added ones start with TRunItem's own initial
        // values, which stand for keys the file lacks.
        pattern.Items.resize(static_cast<size_t>(count));
        pattern.SumMin = ReadInteger(ini, main, "SumMin", pattern.SumMin);
        pattern.SumMax = ReadInteger(ini, main, "SumMax", pattern.SumMax);
        for (size_t i = 0; i < pattern.Items.size(); ++i) {
            TRunItem& item = pattern.Items[i];
            const std::string section = std::string("Item") + named.Suffix + std::to_string(i);
            // Cut to one character because TRunDecoder::Matches accepts no longer letter.
            item.Lt = ini.ReadString(section, "Lt", item.Lt).substr(0, 1);
            item.Min = ReadInteger(ini, section, "Min", item.Min);
            item.Max = ReadInteger(ini, section, "Max", item.Max);
        }
    }
    read.Tokens.Middle = ReadInteger(ini, "Tokens", "Middle", read.Tokens.Middle);
    read.Tokens.Band = ReadInteger(ini, "Tokens", "Band", read.Tokens.Band);
    read.Leader.Pilots = ReadInteger(ini, "Leader", "Pilots", read.Leader.Pilots);
    read.Leader.Misses = ReadInteger(ini, "Leader", "Misses", read.Leader.Misses);
    Set = read;
}

// Writes each value that ReadRunPatterns asks for, so reading the file back does not depend on
// what the set held before.
void WriteRunPatterns(const std::filesystem::path& Path, const TRunPatternSet& Set)
{
    TIniFile ini;
    for (const TNamed& named : Patterns) {
        const TRunPattern& pattern = Set.*named.Pattern;
        const std::string main = std::string("Main") + named.Suffix;
        ini.WriteString(main, "Count", std::to_string(pattern.Count()));
        ini.WriteString(main, "SumMin", std::to_string(pattern.SumMin));
        ini.WriteString(main, "SumMax", std::to_string(pattern.SumMax));
        for (size_t i = 0; i < pattern.Items.size(); ++i) {
            const std::string section = std::string("Item") + named.Suffix + std::to_string(i);
            ini.WriteString(section, "Lt", pattern.Items[i].Lt);
            ini.WriteString(section, "Min", std::to_string(pattern.Items[i].Min));
            ini.WriteString(section, "Max", std::to_string(pattern.Items[i].Max));
        }
    }
    ini.WriteString("Tokens", "Middle", std::to_string(Set.Tokens.Middle));
    ini.WriteString("Tokens", "Band", std::to_string(Set.Tokens.Band));
    ini.WriteString("Leader", "Pilots", std::to_string(Set.Leader.Pilots));
    ini.WriteString("Leader", "Misses", std::to_string(Set.Leader.Misses));
    ini.Save(Path);
}

}  // namespace nb::scribe
