// TNBParser: the assembler's expression evaluator.
//
// Understands the dotted operators (.SHL. .AND. .HIGH. ...), the number notations of assembler
// sources (0FFH, 1010B, 17Q, 'A') and labels. Precedence is by a fixed operator order, loosest
// first: + - * / ^ ! SHL SHR MOD < > % & NOT AND OR XOR GE LE LOW HIGH. An expression splits at the
// rightmost occurrence of the loosest operator present, so "*" binds looser than "/" and AND looser
// than OR; sources written for this assembler rely on that.
#pragma once

#include "AsmLabels.h"

#include <cstdint>
#include <string_view>

class TNBParser {
public:
    // Identifiers and [bracketed] names are looked up in Labels (the local label table).
    explicit TNBParser(const TLabelTable& Labels) : FLabels(Labels) {}

    // True when the expression evaluates without error, every name is known and the result is
    // above -1,000,000; Value is the result truncated toward zero. On failure Value is
    // LabelNotFound when a name was missing (or the result too small), else 0.
    bool Evaluate(std::string_view Expr, int32_t& Value) const;

private:
    const TLabelTable& FLabels;
};
