// Operand values: literals, labels and the location counter, then the evaluator.
#include "AsmSyntax.h"
#include "AsmText.h"
#include "CompiledList.h"

using namespace asmtext;

namespace {

// Replaces each single-quoted literal of up to two characters by its value, from the left, until
// a longer quoted string stops it. '''' (a quote between quotes) is 39.
void ReplaceCharacterLiterals(std::string& Text) {
    // This must come first, or the loop would take the outer quotes as two empty literals and
    // delete them.
    ReplaceAll(Text, "''''", "39");
    for (;;) {
        size_t Open = Text.find('\'');
        if (Open == std::string::npos) return;
        size_t Close = Text.find('\'', Open + 1);
        if (Close == std::string::npos || Close - Open - 1 > 2) return;
        std::string Value;
        if (Close - Open - 1 >= 1) {
            int V = static_cast<unsigned char>(Text[Open + 1]);
            // The second character is the high byte: 'AB' gives 65 + 66 * 256 = 16961. An empty
            // literal leaves Value empty and so vanishes from the text.
            if (Close - Open - 1 == 2) V += static_cast<unsigned char>(Text[Open + 2]) * 256;
            Value = std::to_string(V);
        }
        Text.replace(Open, Close - Open + 1, Value);
    }
}

// Looks at the first pair of each quote kind only. An unclosed quote encloses nothing.
bool InsideFirstQuotes(const std::string& Text, size_t Pos) {
    for (char Quote : {'\'', '"'}) {
        size_t Open = Text.find(Quote);
        if (Open == std::string::npos) continue;
        size_t Close = Text.find(Quote, Open + 1);
        if (Close != std::string::npos && Open < Pos && Pos < Close) return true;
    }
    return false;
}

}  // namespace

// LabelNotFound serves as the failure mark, so a result equal to it returns false even when the
// lookup itself succeeded.
bool TCompiledList::OperandValue(std::string_view TextIn, int32_t& Value) const {
    std::string Text = Trim(TextIn);
    ReplaceCharacterLiterals(Text);
    Value = LabelNotFound;
    if (Text.empty()) return false;

    // Literals are tried before labels, so a text that reads as a number is never looked up as a
    // name.
    std::optional<int32_t> Literal = asmsyntax::HexLiteral(Text);
    if (!Literal) Literal = asmsyntax::BinaryLiteral(Text);
    if (!Literal) Literal = asmsyntax::OctalLiteral(Text);
    if (!Literal) Literal = asmsyntax::DecimalLiteral(Text);
    if (Literal) {
        Value = *Literal;
    } else if (LabelKnown(Text)) {
        Value = LabelValue(Text);
    } else {
        size_t Dollar = Text.find('$');
        // The evaluator's tokenizer rejects "$", so "$+3" is passed on as "DOLLAR+3". A lone "$"
        // is already found as a label by the next test.
        if (Dollar != std::string::npos && !InsideFirstQuotes(Text, Dollar)) ReplaceAll(Text, "$", "DOLLAR");
        if (LabelKnown(Text)) {
            Value = LabelValue(Text);
        } else if (!FContext.Parser.Evaluate(Text, Value)) {
            return false;
        }
    }
    return Value != LabelNotFound;
}
