/*
 * Turns ini text into sections of ordered key and value pairs and back. Parse feeds each pair
 * through WriteString, which adds the sections and entries, and lookups go through Find. The index
 * maps hold positions in the vectors under lower case names, so entries must not be removed or
 * reordered without rebuilding them. Text writes everything in order of first appearance with its
 * first spelling. Comments and lines without '=' are not kept, so a file loaded and saved again
 * loses them.
 */
#include "foundation/IniFile.h"

#include "foundation/HostFiles.h"

#include <sstream>
#include <string_view>
#include <stdexcept>

namespace nb {

namespace {

std::string_view Trim(std::string_view s)
{
    const char* blanks = " \t\r\n";
    const size_t first = s.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    // For " a b " first is 1 and the last non-blank is at 3, so 3 - 1 + 1 = 3 characters remain:
    // "a b".
    return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

}  // namespace

TIniFile TIniFile::Load(const std::filesystem::path& Path)
{
    const std::optional<std::string> read = ReadTextIfPresent(Path);
    return read ? Parse(*read) : TIniFile();
}

TIniFile TIniFile::Parse(const std::string& text)
{
    TIniFile ini;
    std::string section;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string_view line = Trim(std::string_view(text).substr(start, end - start));
        // When the last line has no newline, end is text.size(), so start passes the size and the
        // loop stops.
        start = end + 1;
        if (line.empty() || line[0] == ';')
            continue;
        // Keys ahead of the first header belong to the section with an empty name. Text writes
        // that one as "[]", which is read back here as the same empty name.
        if (line.front() == '[' && line.back() == ']') {
            section = Trim(line.substr(1, line.size() - 2));
            continue;
        }
        // The first '=' splits the line, so "a=b=c" gives key "a" and value "b=c".
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos)
            continue;
        const std::string key(Trim(line.substr(0, eq)));
        // The first occurrence of a key wins, as with the Windows ini reader.
        if (!ini.HasKey(section, key))
            ini.WriteString(section, key, std::string(Trim(line.substr(eq + 1))));
    }
    return ini;
}

const TIniFile::TSection* TIniFile::Find(const std::string& Section) const
{
    const auto found = FSectionIndex.find(LowerCase(Section));
    return found == FSectionIndex.end() ? nullptr : &FSections[found->second];
}

bool TIniFile::HasKey(const std::string& Section, const std::string& Key) const
{
    const TSection* s = Find(Section);
    return s && s->KeyIndex.contains(LowerCase(Key));
}

std::string TIniFile::ReadString(const std::string& Section, const std::string& Key,
                                 const std::string& Default) const
{
    if (const TSection* s = Find(Section)) {
        if (const auto found = s->KeyIndex.find(LowerCase(Key)); found != s->KeyIndex.end())
            return s->Entries[found->second].second;
    }
    return Default;
}

void TIniFile::WriteString(const std::string& Section, const std::string& Key, const std::string& Value)
{
    // FSections.size() is the position a new section is about to take. For a known name
    // try_emplace changes nothing and place gives the old position. The entries below use the same
    // scheme.
    const auto [place, added] = FSectionIndex.try_emplace(LowerCase(Section), FSections.size());
    if (added)
        FSections.push_back(TSection{Section, {}, {}});
    TSection& s = FSections[place->second];
    const auto [entry, newKey] = s.KeyIndex.try_emplace(LowerCase(Key), s.Entries.size());
    if (newKey)
        s.Entries.emplace_back(Key, Value);
    else
        s.Entries[entry->second].second = Value;
}

std::string TIniFile::Text() const
{
    std::ostringstream out;
    for (const TSection& s : FSections) {
        out << '[' << s.Name << "]\n";
        for (const auto& [k, v] : s.Entries)
            out << k << '=' << v << '\n';
        out << '\n';
    }
    return out.str();
}

void TIniFile::Save(const std::filesystem::path& Path) const
{
    WriteFileAtomically(Path, Text());
}

std::filesystem::path ConfigIniPath(const std::filesystem::path& Home)
{
    return ResolveInFolder(Home, "Config.Ini").value_or(Home / "Config.Ini");
}

TIniFile ReadConfigIni(const std::filesystem::path& Home)
{
    try {
        return TIniFile::Load(ConfigIniPath(Home));
    } catch (const std::exception&) {
        return TIniFile();
    }
}

}  // namespace nb
