// The instruction table split into command and operands once, and indexed by command, so that
// matching a source line scans only the entries of its mnemonic, still in table order (which gives
// the same first match as a scan of the whole table).
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct TPatternParts {
    int Index;        // 0-based position in InstructionTable
    std::string Cmd;  // upper case, as all patterns are
    std::string Arg1;
    std::string Arg2;
    int ArgCount;
};

class TInstructionIndex {
public:
    static const TInstructionIndex& Get();

    // The entries whose command is UpperCmd, in table order; nullptr when no entry has it.
    const std::vector<TPatternParts>* Find(const std::string& UpperCmd) const;
    const TPatternParts& Parts(int Index) const { return FParts[Index]; }

private:
    TInstructionIndex();
    std::vector<TPatternParts> FParts;
    std::unordered_map<std::string, std::vector<TPatternParts>> FByCmd;
};
