/*
 * Keeps a label table for looking up names and a map from address to name for the reverse. Load
 * fills both from one file, so they always describe the same symbols.
 */
#include "debug/Symbols.h"

#include "foundation/HostFiles.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace nb {

void TSymbols::Load(const std::filesystem::path& File)
{
    std::string text;
    try {
        text = ReadWholeText(File, MaxFileBytes);
    } catch (const std::runtime_error& e) {
        throw std::runtime_error(std::string("Cannot read the symbols file: ") + e.what());
    }
    // Both tables are built locally and moved in at the end, so a failure on the way leaves the
    // held ones intact.
    TLabelTable labels;
    labels.SetText(text);
    std::unordered_map<uint16_t, std::string> names;
    for (size_t i = 0; i < labels.Count(); ++i) {
        const int32_t value = labels.Value(i);
        // Values outside 16 bits get no address entry, and of several names for one address
        // try_emplace keeps the first.
        if (value >= 0 && value <= 0xFFFF)
            names.try_emplace(static_cast<uint16_t>(value), labels.Name(i));
    }
    FLabels = std::move(labels);
    FNames = std::move(names);
}

void TSymbols::Clear()
{
    FLabels.Clear();
    FNames.clear();
}

// The pointer leads into FNames; do not keep it past the next Load or Clear.
const std::string* TSymbols::NameAt(uint16_t Address) const
{
    const auto found = FNames.find(Address);
    return found == FNames.end() ? nullptr : &found->second;
}

std::optional<uint16_t> TSymbols::AddressOf(std::string_view Name) const
{
    const bool blank = std::ranges::any_of(Name, [](unsigned char c) { return std::isspace(c) != 0; });
    if (Name.empty() || blank || !FLabels.LabelExists(Name))
        return std::nullopt;
    const int32_t value = FLabels.GetLabel(Name);
    if (value < 0 || value > 0xFFFF)
        return std::nullopt;
    return static_cast<uint16_t>(value);
}

}  // namespace nb
