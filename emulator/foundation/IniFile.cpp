/*
 * Keeps an ini file in memory as an ordered list of sections, each an ordered list of key and
 * value pairs. Load fills it through HasKey and WriteString, so reading follows the same
 * case-blind matching as later lookups. Text turns the list back into lines and Save writes them;
 * comments and lines without '=' were dropped on loading, so saving a loaded file loses them.
 */
#include "foundation/IniFile.h"

#include "foundation/HostFiles.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace nb {

namespace {

std::string Trim(const std::string& s)
{
    const char* blanks = " \t\r\n";
    size_t first = s.find_first_not_of(blanks);
    if (first == std::string::npos)
        return {};
    return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

}  // namespace

TIniFile TIniFile::Load(const std::filesystem::path& Path)
{
    TIniFile ini;
    std::error_code ec;
    if (!std::filesystem::exists(Path, ec))
        return ini;
    std::ifstream in(Path, std::ios::binary);
    if (!in)
        throw std::runtime_error("Cannot read file " + Path.string());
    std::string line;
    std::string section;
    while (std::getline(in, line)) {
        // The file is opened in binary, so a Windows line end leaves a '\r' that Trim removes
        // here.
        line = Trim(line);
        if (line.empty() || line[0] == ';')
            continue;
        if (line.front() == '[' && line.back() == ']') {
            section = Trim(line.substr(1, line.size() - 2));
            continue;
        }
        // Only the first '=' separates: "a=b=c" gives key "a" and value "b=c".
        size_t eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        const std::string key = Trim(line.substr(0, eq));
        // The first occurrence of a key wins, as with the Windows ini reader.
        if (!ini.HasKey(section, key))
            ini.WriteString(section, key, Trim(line.substr(eq + 1)));
    }
    return ini;
}

// A template so that the const Find and the changing WriteString share one search; the pointer is
// const or not to suit the list. front() is only named inside decltype, never called, so an empty
// list is fine.
template <class Sections>
auto* FindSection(Sections& List, const std::string& Section)
{
    decltype(&List.front()) found = nullptr;
    for (auto& s : List) {
        if (SameTextIgnoringCase(s.Name, Section)) {
            found = &s;
            break;
        }
    }
    return found;
}

const TIniFile::TSection* TIniFile::Find(const std::string& Section) const
{
    return FindSection(FSections, Section);
}

bool TIniFile::HasKey(const std::string& Section, const std::string& Key) const
{
    if (const TSection* s = Find(Section)) {
        for (const auto& entry : s->Entries) {
            if (SameTextIgnoringCase(entry.first, Key))
                return true;
        }
    }
    return false;
}

std::string TIniFile::ReadString(const std::string& Section, const std::string& Key,
                                 const std::string& Default) const
{
    if (const TSection* s = Find(Section)) {
        for (const auto& [k, v] : s->Entries) {
            // A key that is present with an empty value returns that empty value, not Default.
            if (SameTextIgnoringCase(k, Key))
                return v;
        }
    }
    return Default;
}

void TIniFile::WriteString(const std::string& Section, const std::string& Key, const std::string& Value)
{
    TSection* s = FindSection(FSections, Section);
    // The pointer holds only until FSections grows again, so it must not be kept beyond this call.
    if (!s)
        s = &FSections.emplace_back(TSection{Section, {}});
    for (auto& [k, v] : s->Entries) {
        if (SameTextIgnoringCase(k, Key)) {
            // Only the value changes; the key keeps its place and the spelling it was first
            // written with.
            v = Value;
            return;
        }
    }
    s->Entries.emplace_back(Key, Value);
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
    // When no entry matches, this is the path as written, so a first Save creates the file under
    // that spelling.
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
