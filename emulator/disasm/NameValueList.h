// A list of "name=value" lines, as the workbench's comment files, "PATCH.txt" and the link's
// result files hold them. Names match without regard to case; a value set again replaces the
// old one in its place; lines without "=" are kept as they stand.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nb {

class TNameValueList {
public:
    // Replaces the content by the lines of Text.
    void SetText(std::string_view Text);
    // Every line followed by CR LF.
    std::string Text() const;

    std::optional<std::string> Value(std::string_view Name) const;
    void SetValue(const std::string& Name, const std::string& Value);
    size_t Count() const { return FLines.size(); }
    void Clear() { FLines.clear(); }

    // Load: nothing when the file does not exist; throws std::runtime_error when it exists but
    // cannot be read. Save writes the whole file at once and throws when it cannot.
    bool Load(const std::filesystem::path& File);
    void Save(const std::filesystem::path& File) const;

private:
    std::vector<std::string> FLines;
};

}  // namespace nb
