/*
 * Checks the label table and the operand evaluator directly, without assembling any source. The
 * table is tested through lookups and its text form; the evaluator through a fixture that fixes
 * the location counter at 8000h and turns a failed evaluation into an empty optional.
 */
#include "AsmContext.h"
#include "CompiledList.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// The colon is dropped when a label is stored, and LABEL123 and label1xyz both come down to
// LABEL1. A name with "=" is not taken, as that sign parts name and value in the text form. An
// absent name reads as -99999, which is FFFE7961 in 32-bit hex.
TEST(AsmLabels, NamesAreCaseFreeAndSignificantToSixCharacters) {
    TLabelTable Labels;
    Labels.AddLabel("Loop:", 10);
    EXPECT_EQ(Labels.GetLabel("LOOP"), 10);
    Labels.AddLabel("LABEL123", 7);
    EXPECT_EQ(Labels.GetLabel("LABEL1"), 7);
    EXPECT_TRUE(Labels.LabelExists("label1xyz"));
    Labels.AddLabel("A=B", 3);
    EXPECT_FALSE(Labels.LabelExists("A=B"));
    EXPECT_EQ(Labels.Count(), 2u);
    EXPECT_EQ(Labels.GetLabel("ABSENT"), -99999);
    EXPECT_EQ(Labels.GetLabelStr("ABSENT"), "FFFE7961");
    EXPECT_EQ(Labels.GetLabelStr("LOOP"), "000A");
}

TEST(AsmLabels, TextRoundTripsAsSymbolFile) {
    TLabelTable Labels;
    Labels.AddLabel("START", 32768);
    Labels.AddLabel("neg", -5);
    EXPECT_EQ(Labels.Text(), "START=32768\nneg=-5\n");
    TLabelTable Copy;
    // Reading accepts CR LF line ends and skips lines without "=" or without a name.
    Copy.SetText("START=32768\r\nbroken line\nneg=-5\n=3\n");
    EXPECT_EQ(Copy.Text(), Labels.Text());
}

class OperandValueTest : public ::testing::Test {
protected:
    OperandValueTest() : List(Context) { List.SetDollar(0x8000); }

    std::optional<int32_t> Value(const std::string& Text) {
        int32_t V = 0;
        if (!List.OperandValue(Text, V)) return std::nullopt;
        return V;
    }

    // Must be declared before List, whose constructor takes it: members are built in order of
    // declaration.
    TAsmContext Context;
    TCompiledList List;
};

TEST_F(OperandValueTest, NotationsLabelsAndExpressions) {
    Context.LocalLabels.AddLabel("FIVE", 5);
    // In 'AB' the first character is the low byte: 4241h = 16961. Precedence is unusual: 2*7/2 is
    // 2*(7/2) = 6, not 7, and 7.AND.3.OR.8 is 7 AND 11 = 3, not 11. -99999 fails even as a
    // literal, being the value that marks a missing name.
    const struct {
        const char* Text;
        std::optional<int32_t> Expected;
    } Cases[] = {
        {"'A'", 65},
        {"'AB'", 16961},
        {"''''", 39},
        {"$1F", 31},
        {"1FH", 31},
        {"0C000H", 0xC000},
        {"FFh", 255},
        {"1010B", 10},
        {"17Q", 15},
        {"-5", -5},
        {"+7", 7},
        {"FIVE", 5},
        {"five+1", 6},
        {"$", 0x8000},
        {"$+3", 0x8003},
        {"$FF+1", 0x8001},  // "$" is the location counter; DOLLARFF is DOLLAR to six characters
        {"2+3*4", 14},
        {"10-2-3", 5},
        {"2*7/2", 6},  // "*" binds looser than "/"
        {"1.SHL.4+1", 17},
        {"7.AND.3.OR.8", 3},  // AND binds looser than OR
        {".HIGH.1234H", 0x12},
        {".HIGH.0FFFFH", 0xFF},
        {".LOW.1234H+1", 0x35},
        {"5.GT.3", 1},
        {"5<3", 0},
        {"6\\3", 2},
        {"6|3", 7},
        {"6.XOR.3", 5},
        {"100.SHR.2", 25},
        {"17.MOD.5", 2},
        {"4.GE.4", 1},
        {"3.LE.2", 0},
        {".NOT.0", -1},
        {"3!", 6},
        {"2^10", 1024},
        {"(1+2)*3", 9},
        {"[FIVE]*2", 10},
        {"'+'+1", 44},
        {"3*-2", std::nullopt},
        {"3*(-2)", -6},
        {"1%2", std::nullopt},
        {"1&2", std::nullopt},
        {"10/0", std::nullopt},
        {"10.MOD.0", std::nullopt},
        {"NOSUCH", std::nullopt},
        {"NOSUCH+1", std::nullopt},
        {"(1+2", std::nullopt},
        {"1+", std::nullopt},
        {"#5", std::nullopt},
        {"", std::nullopt},
        {"-1000000", -1000000},  // a literal; only evaluated results have the limit
        {"0-1000000", std::nullopt},
        {"-99999", std::nullopt},
        {"200!", std::nullopt},
        {"1.SHL.99", 0},
    };
    for (const auto& Case : Cases) EXPECT_EQ(Value(Case.Text), Case.Expected) << Case.Text;
}

// The output is also set on failure: -99999 means a name is missing, another value that the
// expression is malformed.
TEST_F(OperandValueTest, FailureTellsMissingNamesFromBrokenExpressions) {
    int32_t V = 0;
    EXPECT_FALSE(List.OperandValue("NOSUCH+1", V));
    EXPECT_EQ(V, -99999);
    EXPECT_FALSE(List.OperandValue("1+", V));
    EXPECT_NE(V, -99999);
}

TEST_F(OperandValueTest, HostileTextFailsWithoutHarm) {
    // Deep nesting is refused, but length alone is not: the sum of 20001 ones below must evaluate.
    const std::string Deep = std::string(5000, '(') + "1" + std::string(5000, ')');
    EXPECT_EQ(Value(Deep), std::nullopt);
    std::string LongSum = "1";
    for (int I = 0; I < 20000; ++I) LongSum += "+1";
    EXPECT_EQ(Value(LongSum), 20001);
    // The explicit length hands over exactly these three bytes.
    EXPECT_EQ(Value(std::string("\x01\xff\x80", 3)), std::nullopt);
    EXPECT_EQ(Value("4294967297"), 1);  // values wrap to 32 bits
    EXPECT_EQ(Value("100000000H"), 0);
}

}  // namespace
