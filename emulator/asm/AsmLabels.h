// TLabelTable: one table of assembler symbols, kept as "name=value" entries in the order they
// were first defined. Names are compared without regard to case and are significant to six
// characters (unless they hold an operator, which marks an expression rather than a name).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

constexpr int32_t LabelNotFound = -99999;

class TLabelTable {
public:
    // Stores Value under the name (":" removed, normalised). A name holding "=" is not stored.
    void AddLabel(std::string_view Lbs, int32_t Value);
    // The value, or LabelNotFound when absent.
    int32_t GetLabel(std::string_view LBS) const;
    // GetLabel as upper-case hexadecimal of the 32-bit value, at least four digits.
    std::string GetLabelStr(std::string_view LBS) const;
    bool LabelExists(std::string_view Lbs) const;

    void Clear();
    size_t Count() const { return FEntries.size(); }
    const std::string& Name(size_t Index) const { return FEntries[Index].Name; }
    int32_t Value(size_t Index) const { return FEntries[Index].Value; }

    // The entries as "name=value" lines, each ended by a line break (the symbol file format).
    std::string Text() const;
    // Replaces the whole content by the "name=value" lines of Text; other lines are skipped.
    void SetText(std::string_view Text);

    // The normalised form of a name: ":" removed, cut to six characters unless it holds an
    // operator.
    static std::string NormaliseName(std::string_view Name);

private:
    struct TEntry {
        std::string Name;
        int32_t Value;
    };
    static std::string Key(std::string_view NormalisedName);
    const TEntry* Find(std::string_view Name) const;

    std::vector<TEntry> FEntries;
    std::unordered_map<std::string, size_t> FIndex;  // upper-case name -> entry
};
