/*
 * Keeps symbols in a vector in the order of first definition, with a hash index from key to vector
 * position. Adding and looking up both go through NormaliseName and Key, so spellings that reduce
 * to the same key reach the same entry. Positions stay valid because entries are only appended, or
 * cleared together with the index. SetText passes parsed lines to AddLabel and so reads back what
 * Text writes.
 */
#include "AsmLabels.h"

#include "AsmText.h"

#include <charconv>
#include <iostream>

namespace {

constexpr std::string_view OperatorStrings[] = {
    ".SHL.", ".SHR.", ".MOD.", ".LT.", ".GT.", ".GE.", ".LE.", ".NOT.", ".AND.",
    ".OR.", ".XOR.", ".LOW.", ".HIGH.", "*", "/", "+", "-"};

constexpr size_t SignificantChars = 6;

}  // namespace

std::string TLabelTable::NormaliseName(std::string_view Name) {
    std::string Result;
    Result.reserve(Name.size());
    for (char C : Name)
        if (C != ':') Result += C;
    // An expression must stay whole: "COUNTER+1" is kept, while plain "COUNTER1" and "COUNTER2"
    // both become "COUNTE".
    for (std::string_view Op : OperatorStrings)
        if (asmtext::ContainsNoCase(Result, Op)) return Result;
    if (Result.size() > SignificantChars) Result.resize(SignificantChars);
    return Result;
}

std::string TLabelTable::Key(std::string_view NormalisedName) { return asmtext::UpperCase(NormalisedName); }

const TLabelTable::TEntry* TLabelTable::Find(std::string_view Name) const {
    auto It = FIndex.find(Key(NormaliseName(Name)));
    return It == FIndex.end() ? nullptr : &FEntries[It->second];
}

void TLabelTable::AddLabel(std::string_view Lbs, int32_t Value) {
    std::string Name = NormaliseName(Lbs);
    if (Name.find('=') != std::string::npos) {
        std::cerr << Name << " : ERROR\n";
        return;
    }
    // A new key gets the position of the entry about to be appended; a known key keeps its place
    // and first spelling and takes the new value.
    auto [It, Added] = FIndex.try_emplace(Key(Name), FEntries.size());
    if (Added)
        FEntries.push_back({std::move(Name), Value});
    else
        FEntries[It->second].Value = Value;
}

int32_t TLabelTable::GetLabel(std::string_view LBS) const {
    const TEntry* Entry = Find(LBS);
    return Entry ? Entry->Value : LabelNotFound;
}

std::string TLabelTable::GetLabelStr(std::string_view LBS) const {
    return asmtext::Hex4(GetLabel(LBS));
}

bool TLabelTable::LabelExists(std::string_view Lbs) const { return Find(Lbs) != nullptr; }

void TLabelTable::Clear() {
    FEntries.clear();
    FIndex.clear();
}

std::string TLabelTable::Text() const {
    std::string Result;
    for (const TEntry& Entry : FEntries) Result += Entry.Name + "=" + std::to_string(Entry.Value) + "\n";
    return Result;
}

void TLabelTable::SetText(std::string_view Text) {
    Clear();
    while (!Text.empty()) {
        size_t End = Text.find('\n');
        std::string_view Line = asmtext::TrimView(Text.substr(0, End));
        Text = End == std::string_view::npos ? std::string_view() : Text.substr(End + 1);
        size_t Equals = Line.find('=');
        if (Equals == std::string_view::npos || Equals == 0) continue;
        std::string_view Number = asmtext::TrimView(Line.substr(Equals + 1));
        int32_t Value = 0;
        auto [Ptr, Error] = std::from_chars(Number.data(), Number.data() + Number.size(), Value);
        // The number must fill the rest of the line: "A=12X" and values beyond 32 bits are
        // skipped, "A=-5" is taken.
        if (Error != std::errc() || Ptr != Number.data() + Number.size()) continue;
        AddLabel(asmtext::TrimView(Line.substr(0, Equals)), Value);
    }
}
