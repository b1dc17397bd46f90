/*
 * Splits every pattern of the instruction table once, on first use, and keeps the parts both by
 * table position and grouped by command. Nothing is changed after construction, so references and
 * pointers handed out stay valid.
 */
#include "InstructionIndex.h"

#include "AsmText.h"
#include "InstructionTable.h"

const TInstructionIndex& TInstructionIndex::Get() {
    static const TInstructionIndex Index;
    return Index;
}

TInstructionIndex::TInstructionIndex() {
    FParts.reserve(InstructionTable.size());
    for (int I = 0; I < InstructionCount; ++I) {
        std::string Text = InstructionTable[I].Pattern;
        // "RL  B" is written with two blanks to line up with the three-letter rotations.
        asmtext::ReplaceAll(Text, "  ", " ");
        TPatternParts P{I, {}, {}, {}, 0};
        if (!asmtext::SplitToken(Text, P.Cmd, " ")) {
            // A pattern without a blank is all command and has no operands. "EX AF,AF" gives EX,
            // AF and AF with a count of 2.
            P.Cmd = Text;
        } else if (asmtext::SplitToken(Text, P.Arg1, ",")) {
            P.Arg2 = Text;
            P.ArgCount = 2;
        } else {
            P.Arg1 = Text;
            P.ArgCount = 1;
        }
        FParts.push_back(P);
        FByCmd[P.Cmd].push_back(P);
    }
}

const std::vector<TPatternParts>* TInstructionIndex::Find(const std::string& UpperCmd) const {
    auto It = FByCmd.find(UpperCmd);
    return It == FByCmd.end() ? nullptr : &It->second;
}
