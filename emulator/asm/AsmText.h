// Small text routines of the assembler: ASCII case folding (source files may hold any byte),
// trimming, quote-aware token splitting.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace asmtext {

constexpr char UpChar(char C) { return (C >= 'a' && C <= 'z') ? char(C - 'a' + 'A') : C; }
constexpr bool IsDigit(char C) { return C >= '0' && C <= '9'; }
constexpr bool IsHexDigit(char C) {
    return IsDigit(C) || (C >= 'A' && C <= 'F') || (C >= 'a' && C <= 'f');
}
constexpr bool IsLetter(char C) { return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z'); }

std::string UpperCase(std::string_view Text);
std::string_view TrimView(std::string_view Text);
inline std::string Trim(std::string_view Text) { return std::string(TrimView(Text)); }
bool EqualNoCase(std::string_view A, std::string_view B);
bool ContainsNoCase(std::string_view Text, std::string_view Part);

// Text, trimmed, has at least two characters and begins with Pair[0] and ends with Pair[1].
bool IsQuoted(std::string_view Text, std::string_view Pair);
// The trimmed text without that first and last character when IsQuoted, else the text unchanged.
std::string StripPair(std::string_view Text, std::string_view Pair);

// Where a text splits at the earliest of Separators. A split inside the first single-quoted or the
// first double-quoted pair moves to the character right after the closing quote. npos: no split;
// the result may equal the text's length (split at the very end).
size_t SplitPosition(std::string_view Text, std::string_view Separators);

// Cuts the first token off Text (trimmed first unless Trim is false) at SplitPosition; the
// separator itself is dropped. False, with Text only trimmed, when there is no separator.
bool SplitToken(std::string& Text, std::string& Token, std::string_view Separators, bool Trim = true);

// Replaces every occurrence of From in Text by To.
void ReplaceAll(std::string& Text, std::string_view From, std::string_view To);

// The lines of a text; CR, LF and CR LF all end a line.
std::vector<std::string> SplitLines(std::string_view Text);

// A 32-bit value as upper-case hexadecimal, at least four digits ("0000", "FFFE7961").
std::string Hex4(int32_t Value);

}  // namespace asmtext
