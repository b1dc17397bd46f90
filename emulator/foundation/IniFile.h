// A plain ini file as users edit it by hand: "[Section]" lines and "key=value"
// lines. Section and key names match without regard to case (as on the
// original Windows program); spaces around names and values are ignored; lines
// starting with ';' are comments. No escaping: a backslash is just a character.
#pragma once

#include <filesystem>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace nb {

class TIniFile {
public:
    TIniFile() = default;

    // Reads Path; a file that does not exist gives an empty ini file.
    // Throws std::runtime_error when an existing file cannot be read, is no
    // plain file or is larger than MaxSettingsFileBytes.
    static TIniFile Load(const std::filesystem::path& Path);
    // The same from the file's text.
    static TIniFile Parse(const std::string& Text);

    bool HasKey(const std::string& Section, const std::string& Key) const;
    // Default when the section or key is missing.
    std::string ReadString(const std::string& Section, const std::string& Key,
                           const std::string& Default) const;
    // Adds the key or replaces its value; keeps the order of first writing.
    void WriteString(const std::string& Section, const std::string& Key, const std::string& Value);

    std::string Text() const;
    // Writes the whole file atomically (see WriteFileAtomically).
    void Save(const std::filesystem::path& Path) const;

private:
    // Names are looked up by their lower case form, so that a file of many
    // sections and keys is read in time proportional to its size.
    struct TSection {
        std::string Name;
        std::vector<std::pair<std::string, std::string>> Entries;
        std::unordered_map<std::string, size_t> KeyIndex;
    };
    const TSection* Find(const std::string& Section) const;

    std::vector<TSection> FSections;
    std::unordered_map<std::string, size_t> FSectionIndex;
};

// The path "Config.Ini" in Home is read from and written to (found without
// regard to case).
std::filesystem::path ConfigIniPath(const std::filesystem::path& Home);
// Reads "Config.Ini" in Home; a missing or unreadable file gives an empty one
// (so every key takes its default).
TIniFile ReadConfigIni(const std::filesystem::path& Home);

}  // namespace nb
