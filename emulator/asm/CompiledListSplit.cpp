// Splitting one source line into label, command, operands and comment.
#include "AsmSyntax.h"
#include "AsmText.h"
#include "CompiledList.h"
#include "InstructionIndex.h"

#include <array>

using namespace asmtext;
using asmsyntax::IsDirective;

namespace {

// "LOOP LD A,5" is cut at these characters into LOOP, LD, A and 5. A colon counts as a cut, so a
// label loses it here.
constexpr std::string_view PartSeparators = ", :";

bool IsFullyQuoted(std::string_view Text) { return IsQuoted(Text, "''") || IsQuoted(Text, "\"\""); }

bool HasQuote(std::string_view Text) { return Text.find_first_of("'\"") != std::string_view::npos; }

}  // namespace

// The index keys and directive names are compared in upper case, so a source line may use either
// case. An empty part is never a keyword, which lets SplitLine test unused slots.
bool TCompiledList::ISKeyword(std::string_view Cmd) {
    std::string Upper = UpperCase(TrimView(Cmd));
    if (Upper.empty()) return false;
    return TInstructionIndex::Get().Find(Upper) != nullptr || IsDirective(Upper);
}

// Fills FParts from one line and returns whether it can be processed further. Empty lines and lone
// labels return true with no command. A line starting with "*" returns false without an error
// message, as it is all comment, while syntax errors return false after ErrorMsg.
bool TCompiledList::SplitLine(std::string_view LineIn) {
    FParts = TLineParts{};
    std::string Line = Trim(LineIn);
    if (Line.empty()) return true;
    if (Line[0] == '*') {
        FParts.PartCOM = Line;
        return false;
    }

    // The comment starts at the first ";", unless that lies inside the first quoted string.
    std::string Code = Line;
    size_t Semi = Line.find(';');
    if (Semi != std::string::npos) {
        size_t Quote = Line.find_first_of("'\"");
        bool InQuotes = false;
        // In "LD A,';'" the quote at 5 and its partner at 7 enclose the semicolon at 6, so the
        // whole line stays code.
        if (Quote != std::string::npos && Quote < Semi) {
            size_t Partner = Line.find(Line[Quote], Quote + 1);
            InQuotes = Partner != std::string::npos && Semi < Partner;
        }
        if (!InQuotes) {
            FParts.PartCOM = Line.substr(Semi + 1);
            Code = Line.substr(0, Semi);
        }
    }

    Code = Trim(Code);
    // Tabs must become blanks before the cut, because PartSeparators holds no tab.
    for (char& C : Code)
        if (C == '\t') C = ' ';
    for (int I = 0; I < 4; ++I) ReplaceAll(Code, "  ", " ");

    std::string ColonLabel;
    bool HasColon = false;
    {
        // The colon is looked for in a copy, since Code is cut again below and is needed whole for
        // the quoted string at the end.
        std::string Rest = Code;
        HasColon = SplitToken(Rest, ColonLabel, ":");
        ColonLabel = Trim(ColonLabel);
    }

    std::array<std::string, 5> P;
    int Cuts = 0;
    std::string Rest = Code;
    std::string Token;
    while (Cuts < 5 && SplitToken(Rest, Token, PartSeparators)) P[Cuts++] = Token;
    Rest = Trim(Rest);
    // The tail goes into the slot after the last cut. After five cuts that slot is taken, so the
    // tail is joined to P[4] and no index passes the end.
    int N = Cuts < 4 ? Cuts : 4;
    P[N] += Rest;

    // A space between single quotes was cut as a separator.
    if (P[2] == "'" && P[3] == "'") {
        // 32 is the character code of a blank. "LD A,' '" arrives here as LD, A and two lone
        // quotes.
        P[2] = "32";
        P[3].clear();
    }

    bool LabelTaken = false;
    // The colon must end the first part: in "LD A,':'" the text before it is "LD A,'", not LD, so
    // no label is taken. A name before a directive stays in P[0], where LayoutB expects it.
    if (HasColon && ColonLabel == P[0] && !IsDirective(P[1])) {
        FParts.PartLBL = P[0];
        for (int I = 0; I < 4; ++I) P[I] = P[I + 1];
        P[4].clear();
        N = N > 0 ? N - 1 : 0;
        LabelTaken = true;
    }

    // Directives are exempt because they may carry longer operand lists. "LOOP LD A,B,C" fills all
    // five slots and stops here.
    if (N == 4 && !Rest.empty() && !IsDirective(P[0]) && !IsDirective(P[1])) {
        ErrorMsg("Syntax Error. TOO MANY Parts --> " + Line);
        return false;
    }

    int LayoutUsed = 4;  // how many of the parts the layout takes
    auto LayoutA = [&] {
        LayoutUsed = 3;
        FParts.PartCMD = P[0];
        FParts.PartArg1 = P[1];
        FParts.PartArg2 = P[2];
    };
    auto LayoutB = [&] {
        if (IsDirective(P[1])) {
            FParts.PartCMD = P[1];
            FParts.PartArg1 = P[0];
            FParts.PartArg2 = P[2];
            FParts.DirectiveSecond = true;
        } else {
            FParts.PartLBL = P[0];
            FParts.PartCMD = P[1];
            FParts.PartArg1 = P[2];
            FParts.PartArg2 = P[3];
        }
    };

    // The order of the tests below decides lines in which more than one part reads as a keyword.
    bool Key0 = ISKeyword(P[0]);
    bool Key1 = ISKeyword(P[1]);
    if (N == 0 && LabelTaken && P[0].empty()) {
        return true;
    } else if (Key0 && IsDirective(P[1])) {
        // A name that happens to be a keyword is still a name when a directive follows it.
        LayoutB();
    } else if (IsDirective(P[0]) || (Key0 && !Key1)) {
        LayoutA();
    } else if (Key0 && Key1 && asmsyntax::IsJumpCommand(P[0])) {
        // A jump to a label spelled like a mnemonic, such as ADD, keeps its command in front
        // instead of becoming a label itself.
        LayoutA();
    } else if (Key1) {
        LayoutB();
    } else if (ISKeyword(P[2])) {
        // With the command in third place, the part before it becomes the first operand.
        FParts.PartLBL = P[0];
        FParts.PartCMD = P[2];
        FParts.PartArg1 = P[1];
        FParts.PartArg2 = P[3];
    } else if (P[1].empty()) {
        // A single unknown word is a label written without its colon.
        FParts.PartLBL = P[0];
        return true;
    } else {
        ErrorMsg("SYNTAX ERROR. No Keyword Found. --> " + Line);
        return false;
    }

    // Operands beyond the two an instruction can have would otherwise be dropped unseen.
    const bool ExtraParts = LayoutUsed == 3 ? !(P[3].empty() && P[4].empty()) : !P[4].empty();
    // "LOOP:LD A,B,C" passes the first count, as the label was shifted out, and is caught here by
    // C in P[3].
    if (ExtraParts && !IsDirective(FParts.PartCMD)) {
        ErrorMsg("Syntax Error. TOO MANY Parts --> " + Line);
        return false;
    }

    // A quoted string that was cut at a comma or a blank is taken whole from the line again.
    if (HasQuote(FParts.PartArg1) && !IsFullyQuoted(FParts.PartArg1) && HasQuote(FParts.PartArg2) &&
        !IsFullyQuoted(FParts.PartArg2)) {
        // An operand 'A,B' was cut into 'A and B'. Dropping the first part of the line gives the
        // string back, provided that it is all that follows.
        std::string Again = Code;
        std::string First;
        if (SplitToken(Again, First, PartSeparators)) {
            Again = Trim(Again);
            if (IsFullyQuoted(Again)) {
                FParts.PartArg1 = Again;
                FParts.PartArg2.clear();
            }
        }
    }
    return FParts.PartCMD.empty() || ISKeyword(FParts.PartCMD);
}
