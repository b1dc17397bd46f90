/*
 * Checks how one source line is divided into label, command, two operands and comment. SplitLine
 * returns whether the line can be used and leaves the pieces in Parts(), while errors go to the
 * message callback and the error count. A false result alone does not mean an error: a line
 * starting with * returns false and is not counted.
 */
#include "AsmContext.h"
#include "CompiledList.h"

#include <gtest/gtest.h>

namespace {

struct TSplitCase {
    const char* Line;
    bool Result;
    const char* Label;
    const char* Cmd;
    const char* Arg1;
    const char* Arg2;
    const char* Comment;
};

TEST(SplitLine, FindsLabelCommandOperandsAndComment) {
    // For EQU and DEFM the leading name becomes the first operand and the label stays empty, with
    // or without a colon. Separators inside quotes do not split, and the comment is all the text
    // after the first unquoted semicolon, so x;y stays whole.
    const TSplitCase Cases[] = {
        {"START: LD A,(IX+5) ; load", true, "START", "LD", "A", "(IX+5)", " load"},
        {"MSG DEFM 'HELLO, WORLD'", true, "", "DEFM", "MSG", "'HELLO, WORLD'", ""},
        {"X EQU 5", true, "", "EQU", "X", "5", ""},
        {"X: EQU 5", true, "", "EQU", "X", "5", ""},
        {"LOOP:", true, "LOOP", "", "", "", ""},
        {"LOOP", true, "LOOP", "", "", "", ""},
        {"LOOP NOP", true, "LOOP", "NOP", "", "", ""},
        {"LOOP: DJNZ LOOP", true, "LOOP", "DJNZ", "LOOP", "", ""},
        {"\tld\ta,\tb", true, "", "ld", "a", "b", ""},
        {"LD A,';'", true, "", "LD", "A", "';'", ""},
        {"LBL LD HL,1234H ;x;y", true, "LBL", "LD", "HL", "1234H", "x;y"},
        {"* a comment line", false, "", "", "", "", "* a comment line"},
        {"", true, "", "", "", "", ""},
    };
    TAsmContext Context;
    TCompiledList List(Context);
    // One list serves all cases, so parts left from an earlier line would show up here: LOOP:
    // follows X: EQU 5 and must have empty operands.
    for (const TSplitCase& C : Cases) {
        EXPECT_EQ(List.SplitLine(C.Line), C.Result) << C.Line;
        const TLineParts& P = List.Parts();
        EXPECT_EQ(P.PartLBL, C.Label) << C.Line;
        EXPECT_EQ(P.PartCMD, C.Cmd) << C.Line;
        EXPECT_EQ(P.PartArg1, C.Arg1) << C.Line;
        EXPECT_EQ(P.PartArg2, C.Arg2) << C.Line;
        EXPECT_EQ(P.PartCOM, C.Comment) << C.Line;
    }
    EXPECT_EQ(List.Errors(), 0);
}

TEST(SplitLine, ReportsLinesWithoutKeywordOrWithTooManyParts) {
    TAsmContext Context;
    TCompiledList List(Context);
    std::vector<std::string> Messages;
    List.OnCompileMessage = [&](TCompiledList&, const std::string& Mes) { Messages.push_back(Mes); };
    EXPECT_FALSE(List.SplitLine("XYZ 1"));
    EXPECT_FALSE(List.SplitLine("LD A,B C D E"));
    ASSERT_EQ(Messages.size(), 2u);
    // The line number is 0 because SplitLine is called directly, with no source being compiled.
    EXPECT_EQ(Messages[0], "(1) SYNTAX ERROR. No Keyword Found. --> XYZ 1\t\t at line:0");
    EXPECT_EQ(Messages[1], "(2) Syntax Error. TOO MANY Parts --> LD A,B C D E\t\t at line:0");
    EXPECT_EQ(List.Errors(), 2);
}

// Case and surrounding blanks do not matter, but the whole word must match: LDX is not taken for
// LD, and register names do not count.
TEST(SplitLine, KeywordsAreMnemonicsAndDirectives) {
    for (const char* Word : {"ld", " NOP ", "djnz", "DEFM", "include", "Rst"}) EXPECT_TRUE(TCompiledList::ISKeyword(Word)) << Word;
    for (const char* Word : {"", "A", "HL", "LOOP", "LDX"}) EXPECT_FALSE(TCompiledList::ISKeyword(Word)) << Word;
}

}  // namespace
