/*
 * Scans and cuts text byte by byte, folding only ASCII letters, so results do not depend on the
 * locale. TrimView and the comparisons work on views without copying; the cutting routines build
 * on them, with SplitToken relying on SplitPosition to step over quoted separators. A view from
 * TrimView is valid only as long as the text it was taken from.
 */
#include "AsmText.h"

#include <algorithm>
#include <cstdio>

namespace asmtext {

std::string UpperCase(std::string_view Text) {
    std::string Result(Text);
    for (char& C : Result) C = UpChar(C);
    return Result;
}

// The comparison is made on unsigned char: where char is signed, bytes above 127 would be negative
// and be trimmed as blanks.
std::string_view TrimView(std::string_view Text) {
    // Control characters count as blanks, as tabs and line ends do.
    size_t Begin = 0;
    while (Begin < Text.size() && static_cast<unsigned char>(Text[Begin]) <= ' ') ++Begin;
    size_t End = Text.size();
    while (End > Begin && static_cast<unsigned char>(Text[End - 1]) <= ' ') --End;
    return Text.substr(Begin, End - Begin);
}

bool EqualNoCase(std::string_view A, std::string_view B) {
    // The sizes are compared first because std::equal reads as many characters from B as A has.
    return A.size() == B.size() &&
           std::equal(A.begin(), A.end(), B.begin(), [](char X, char Y) { return UpChar(X) == UpChar(Y); });
}

bool ContainsNoCase(std::string_view Text, std::string_view Part) {
    auto It = std::search(Text.begin(), Text.end(), Part.begin(), Part.end(),
                          [](char X, char Y) { return UpChar(X) == UpChar(Y); });
    // An empty Part counts as contained even in an empty Text, where the search returns the end.
    return It != Text.end() || Part.empty();
}

bool IsQuoted(std::string_view Text, std::string_view Pair) {
    std::string_view T = TrimView(Text);
    // The size test keeps a single quote character from serving as both ends. Pair must hold two
    // characters.
    return T.size() >= 2 && T.front() == Pair[0] && T.back() == Pair[1];
}

std::string StripPair(std::string_view Text, std::string_view Pair) {
    if (!IsQuoted(Text, Pair)) return std::string(Text);
    std::string_view T = TrimView(Text);
    return std::string(T.substr(1, T.size() - 2));
}

// In "'A,B',C" split at ",", the first comma is at 2, inside the quotes at 0 and 4, so the result
// is 5, the comma after them. A quote that is never closed protects nothing.
size_t SplitPosition(std::string_view Text, std::string_view Separators) {
    size_t Pos = Text.find_first_of(Separators);
    if (Pos == std::string_view::npos) return Pos;
    for (char Quote : {'\'', '"'}) {
        // Only a quote before the split can move it; the search stops there, so that cutting a
        // long list item by item stays linear.
        size_t Open = Text.substr(0, Pos).find(Quote);
        if (Open == std::string_view::npos) continue;
        size_t Close = Text.find(Quote, Open + 1);
        if (Close == std::string_view::npos) continue;
        if (Open < Pos && Pos < Close) Pos = Close + 1;
    }
    return Pos;
}

bool SplitToken(std::string& Text, std::string& Token, std::string_view Separators, bool Trim) {
    if (Trim) Text = asmtext::Trim(Text);
    size_t Pos = SplitPosition(Text, Separators);
    if (Pos == std::string::npos) return false;
    // Pos can equal the length after a closing quote at the end; the token is then the whole text
    // and the rest becomes empty.
    Token = Text.substr(0, std::min(Pos, Text.size()));
    Text = Pos + 1 < Text.size() ? Text.substr(Pos + 1) : std::string();
    return true;
}

void ReplaceAll(std::string& Text, std::string_view From, std::string_view To) {
    if (From.empty()) return;
    size_t Pos = 0;
    while ((Pos = Text.find(From, Pos)) != std::string::npos) {
        Text.replace(Pos, From.size(), To);
        // Skipping the inserted text keeps the loop finite when To contains From, as in replacing
        // "A" by "AA".
        Pos += To.size();
    }
}

std::vector<std::string> SplitLines(std::string_view Text) {
    std::vector<std::string> Lines;
    size_t Start = 0;
    for (size_t I = 0; I < Text.size(); ++I) {
        if (Text[I] != '\n' && Text[I] != '\r') continue;
        Lines.emplace_back(Text.substr(Start, I - Start));
        if (Text[I] == '\r' && I + 1 < Text.size() && Text[I + 1] == '\n') ++I;
        Start = I + 1;
    }
    // A text that ends in a line break gets no extra empty line; empty lines in between are kept.
    if (Start < Text.size()) Lines.emplace_back(Text.substr(Start));
    return Lines;
}

std::string Hex4(int32_t Value) {
    char Buffer[16];
    std::snprintf(Buffer, sizeof Buffer, "%04X", static_cast<uint32_t>(Value));
    return Buffer;
}

}  // namespace asmtext
