// One key map file as padwright edits it: its lines "ID=key number" in file
// order, looked up as the emulator does (IDs without regard to case, the first
// line of an ID counts). Writing keeps the order, replacing an ID's line in
// place or adding it at the end.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace nb {

class TKeyMapList {
public:
    // A missing file is an empty map. Throws std::runtime_error naming the file
    // when it is no plain file or larger than a key map can be.
    void Load(const std::filesystem::path& File);
    // Writes the whole file or leaves the old one; false with Error set when
    // it cannot.
    bool Save(const std::filesystem::path& File, std::string& Error) const;

    std::optional<std::string> Value(const std::string& Id) const;
    void SetValue(const std::string& Id, const std::string& Value);
    // The first ID whose value is Value.
    std::optional<std::string> FirstIdOf(const std::string& Value) const;

    const std::vector<std::string>& Lines() const { return FLines; }

private:
    std::vector<std::string> FLines;
};

}  // namespace nb
