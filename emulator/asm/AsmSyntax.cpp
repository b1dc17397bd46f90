/*
 * Classifies words and reads number literals and index operands without keeping any state. The
 * word tests search fixed lists, and the literal readers all end in Digits, each with its own
 * prefix, suffix or sign rule. An empty optional means the text has another form, so a caller can
 * try one reader after another.
 */
#include "AsmSyntax.h"

#include "AsmText.h"

#include <algorithm>
#include <array>

using namespace asmtext;

namespace asmsyntax {

namespace {

template <size_t N>
bool InList(const std::array<std::string_view, N>& List, std::string_view Text) {
    std::string_view T = TrimView(Text);
    return std::any_of(List.begin(), List.end(), [&](std::string_view W) { return EqualNoCase(W, T); });
}

constexpr std::array<std::string_view, 25> RegisterNames = {
    "A", "B", "C", "D", "E", "F", "H", "L", "I", "R", "AF", "BC", "DE",
    "HL", "IR", "IX", "IY", "SP", "Z", "NZ", "NC", "PO", "PE", "P", "M"};
constexpr std::array<std::string_view, 16> Directives = {
    "ORG", "DEFB", "DEFW", "DEFM", "DB", "DS", "DEFS", "DW",
    "EQU", "PSECT", "GLOBAL", "NAME", "EJECT", "DM", "TITLE", "INCLUDE"};
constexpr std::array<std::string_view, 5> JumpCommands = {"JR", "JP", "CALL", "DJNZ", "RST"};
constexpr std::array<std::string_view, 2> RelativeJumps = {"JR", "DJNZ"};

// Builds the value digit by digit: "1F" in radix 16 gives 1 * 16 + 15 = 31. The sum is unsigned so
// that a long literal wraps instead of overflowing a signed value.
std::optional<int32_t> Digits(std::string_view Text, unsigned Radix) {
    if (Text.empty()) return std::nullopt;
    uint32_t Value = 0;
    for (char C : Text) {
        // 99 exceeds each radix used here, so any other character fails the test below just as a
        // digit too large for the radix does.
        unsigned Digit = IsDigit(C) ? unsigned(C - '0') : IsHexDigit(C) ? unsigned(UpChar(C) - 'A' + 10)
                                                                        : 99;
        if (Digit >= Radix) return std::nullopt;
        Value = Value * Radix + Digit;
    }
    return static_cast<int32_t>(Value);
}

std::optional<int32_t> Suffixed(std::string_view Text, char Suffix, unsigned Radix) {
    std::string_view T = TrimView(Text);
    // At least one character must precede the suffix, so a lone "B" or "H" is not taken for a
    // number.
    if (T.size() < 2 || UpChar(T.back()) != Suffix) return std::nullopt;
    return Digits(T.substr(0, T.size() - 1), Radix);
}

}  // namespace

bool IsRegisterName(std::string_view Text) { return InList(RegisterNames, Text); }
bool IsDirective(std::string_view Text) { return InList(Directives, Text); }
bool IsJumpCommand(std::string_view Text) { return InList(JumpCommands, Text); }
bool IsRelativeJump(std::string_view Text) { return InList(RelativeJumps, Text); }

std::optional<int32_t> HexLiteral(std::string_view Text) {
    std::string_view T = TrimView(Text);
    if (T.find('+') != std::string_view::npos) return std::nullopt;
    if (T.size() >= 2 && T[0] == '$' && IsHexDigit(T[1])) return Digits(T.substr(1), 16);
    // The suffix form needs no leading digit: "EACH" reads as hexadecimal EAC, 3756.
    return Suffixed(T, 'H', 16);
}

std::optional<int32_t> BinaryLiteral(std::string_view Text) { return Suffixed(Text, 'B', 2); }
std::optional<int32_t> OctalLiteral(std::string_view Text) { return Suffixed(Text, 'Q', 8); }

std::optional<int32_t> DecimalLiteral(std::string_view Text) {
    std::string_view T = TrimView(Text);
    bool Negative = false;
    if (!T.empty() && (T[0] == '+' || T[0] == '-')) {
        Negative = T[0] == '-';
        T.remove_prefix(1);
    }
    auto Value = Digits(T, 10);
    if (!Value) return std::nullopt;
    // Negating as unsigned is defined for every value, also for "-2147483648", whose digits alone
    // already wrap to the smallest int32_t.
    return Negative ? static_cast<int32_t>(0u - static_cast<uint32_t>(*Value)) : *Value;
}

std::optional<TIndexOperand> IndexOperand(std::string_view Text) {
    if (!IsQuoted(Text, "()")) return std::nullopt;
    std::string Inner = Trim(StripPair(Text, "()"));
    if (Inner.size() < 2) return std::nullopt;
    std::string Base = UpperCase(Inner.substr(0, 2));
    if (Base != "IX" && Base != "IY") return std::nullopt;
    std::string_view Rest = TrimView(std::string_view(Inner).substr(2));
    if (Rest.empty()) return TIndexOperand{Base, ""};
    // "(IX-5)" is accepted as well as "(IX+-5)": the sign belongs to the displacement.
    if (Rest[0] == '+') return TIndexOperand{Base, Trim(Rest.substr(1))};
    if (Rest[0] == '-') return TIndexOperand{Base, std::string(Rest)};
    // Text after the base without a sign makes this no index operand: "(IXL)" ends here.
    return std::nullopt;
}

}  // namespace asmsyntax
