// TSymbols: the labels of a symbols file written by "nbasm --symbols" ("name=value"
// lines), so that listings show names at their addresses and a breakpoint may be
// typed as a name.
#pragma once

#include "AsmLabels.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace nb {

class TSymbols {
public:
    // Far more than the labels of a 64 KB address space take; a larger file is refused.
    static constexpr size_t MaxFileBytes = 16 << 20;

    // Replaces the symbols by those of File. Throws std::runtime_error when the
    // file cannot be read, is no plain file or is larger than MaxFileBytes; the
    // symbols held before stay then.
    void Load(const std::filesystem::path& File);
    void Clear();
    bool Empty() const { return FLabels.Count() == 0; }
    size_t Count() const { return FLabels.Count(); }

    // The first name defined with the value Address; null when there is none.
    const std::string* NameAt(uint16_t Address) const;
    // The value of Name (compared as the assembler compares names) when it is a
    // 16-bit address; nothing for unknown names or texts holding blanks.
    std::optional<uint16_t> AddressOf(std::string_view Name) const;

private:
    TLabelTable FLabels;
    std::unordered_map<uint16_t, std::string> FNames;
};

}  // namespace nb
