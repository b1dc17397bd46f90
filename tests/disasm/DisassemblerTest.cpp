/*
 * Checks the Z80 disassembler at two levels. Single instructions go through DecodeInstruction,
 * first with hand-written bytes and then with sample bytes made from each entry of
 * InstructionTable, whose text is rebuilt independently by FilledPattern. Whole ranges go through
 * TZ80Disassembler, where Disasm fills oStrings and nTotInstr, and ClearStruct empties the engine
 * before the next listing. The range tests cover line layout, page ends, unknown codes and
 * progress reports.
 */
#include "AsmTestSupport.h"
#include "InstructionTable.h"
#include "Z80Disassembler.h"

#include <gtest/gtest.h>

#include <set>

namespace {

std::string Mnemonic(std::vector<uint8_t> Bytes)
{
    return DecodeInstruction(Bytes, 0).Text;
}

// Operands appear as the bytes stand: JR FE shows the displacement, not a target, and FB is not
// turned into a negative offset. A prefix whose sequence is not in the table gives DB with the
// prefix byte alone.
TEST(Disassembler, ShowsRawOperandsAndTheFirstOfTwoSpellings)
{
    const struct {
        std::vector<uint8_t> Bytes;
        const char* Text;
    } Cases[] = {
        {{0x18, 0xFE}, "JR FE"},
        {{0xDD, 0x36, 0x05, 0x7F}, "LD (IX+05),7F"},
        {{0x98}, "SBC B"},
        {{0x80}, "ADD A,B"},
        {{0xC6, 0x07}, "ADD A,07"},
        {{0xC7}, "RST 00h"},
        {{0xFF}, "RST 38h"},
        {{0xCB, 0x10}, "RL  B"},
        {{0xDD, 0xCB, 0x02, 0x16}, "RL (IX+02)"},
        {{0x08}, "EX AF,AF'"},
        {{0x01, 0x34, 0x12}, "LD BC,1234"},
        {{0xDD, 0x46, 0xFB}, "LD B,(IX+FB)"},
        {{0xFD, 0x21, 0xCD, 0xAB}, "LD IY,ABCD"},
        {{0xED, 0x43, 0x00, 0x80}, "LD (8000),BC"},
        {{0xD4, 0x00, 0x10}, "CALL NC,1000"},
        {{0xCB, 0x30}, "DB CB"},
        {{0xED, 0x63, 0x00, 0x00}, "DB ED"},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(Mnemonic(Case.Bytes), Case.Text);
}

// The sample instruction text of an entry: words 3456, bytes 12 then 34.
std::string FilledPattern(const TInstr& Entry)
{
    std::string Pattern = Entry.Pattern;
    std::string Text;
    int Next = 0;
    for (size_t I = 0; I < Pattern.size();) {
        // The four-character test must come first, or a word placeholder would be taken for two
        // bytes and give 1234 instead of 3456. "LD (IX+##),##" becomes "LD (IX+12),34".
        if (Pattern.compare(I, 4, "####") == 0) {
            Text += "3456";
            I += 4;
        } else if (Pattern.compare(I, 2, "##") == 0) {
            Text += Next++ == 0 ? "12" : "34";
            I += 2;
        } else {
            Text += Pattern[I++];
        }
    }
    return Text;
}

// The second spellings that share their bytes with an entry before them.
bool IsDocumentedSecondForm(const std::string& P)
{
    if (P == "EX AF,AF" || P.rfind("RST $", 0) == 0)
        return true;
    // The short forms have no comma, as in ADD B beside ADD A,B.
    if ((P.rfind("ADD ", 0) == 0 || P.rfind("ADC ", 0) == 0) && P.find(',') == std::string::npos)
        return true;
    // For SBC the long form is the second one. The immediate and the IX and IY forms are left out,
    // so SBC A,(HL) counts but SBC A,(IX+##) does not.
    return P.rfind("SBC A,", 0) == 0 && P != "SBC A,##" && P.find("(I") == std::string::npos;
}

TEST(Disassembler, EveryTableEntryComesBackWithItsPlaceholdersFilled)
{
    int Shadowed = 0;
    for (int I = 0; I < InstructionCount; ++I) {
        const TInstr& Entry = InstructionTable[I];
        const std::vector<uint8_t> Bytes = asmtest::SampleBytesOf(Entry);
        const TDecodedInstr Decoded = DecodeInstruction(Bytes, 0);
        EXPECT_EQ(Decoded.Length, InstrLength(Entry)) << Entry.Pattern;
        // When the decoder returns another entry, an earlier one with the same bytes has won, and
        // the checks below apply instead.
        if (Decoded.Entry == I) {
            EXPECT_EQ(Decoded.Text, FilledPattern(Entry));
            continue;
        }
        ++Shadowed;
        const std::string Pattern = Entry.Pattern;
        EXPECT_TRUE(IsDocumentedSecondForm(Pattern) || Pattern == "CALL NC,####") << Pattern;
        // Stops the test before a negative entry number could index the table.
        ASSERT_GE(Decoded.Entry, 0) << Pattern;
        EXPECT_LT(Decoded.Entry, I) << Pattern;
        EXPECT_EQ(Decoded.Text, FilledPattern(InstructionTable[Decoded.Entry]));
    }
    // EX AF,AF; 11 short ADD and 11 short ADC forms; 8 long SBC forms; 8 RST $nn; CALL NC twice.
    EXPECT_EQ(Shadowed, 40);
}

TEST(Disassembler, ListingLineLayout)
{
    const std::vector<uint8_t> Bytes = {0x3E, 0x05, 0xDD, 0x36, 0x05, 0x41, 0x00};
    TZ80Disassembler Engine;
    Engine.Disasm(Bytes, 0, static_cast<int>(Bytes.size()));
    ASSERT_EQ(Engine.nTotInstr, 3);
    EXPECT_EQ(Engine.oStrings[0].Text(), "0000 3E 05          >.   LD A,05");
    // The literal is split because a hex escape takes in every hex digit that follows, so the 6
    // would become part of \xDD.
    EXPECT_EQ(Engine.oStrings[1].Text(), "0002 DD 36 05 41    \xDD"
                                         "6.A LD (IX+05),41");
    EXPECT_EQ(Engine.oStrings[2].Text(), "0006 00             .    NOP");

    // Line addresses follow the origin; lines never exceed 50 characters.
    Engine.ClearStruct();
    EXPECT_TRUE(Engine.IsCleared());
    // The third argument is an end offset, not a length: from 2 up to 7 there are two
    // instructions, at 2 and 6.
    Engine.Disasm(Bytes, 2, static_cast<int>(Bytes.size()), 0xE000);
    ASSERT_EQ(Engine.nTotInstr, 2);
    EXPECT_EQ(Engine.oStrings[0].Text().substr(0, 4), "E002");
    for (const TString16& Line : Engine.oStrings)
        EXPECT_LE(Line.Text().size(), 50u);
}

TEST(Disassembler, RangesPageEndsAndUnknownCodes)
{
    std::vector<uint8_t> Page(8192, 0x00);
    Page[0] = 0xCB;
    Page[1] = 0x30;  // SLL B is not in the table
    Page[2] = 0x00;
    Page[8191] = 0x01;  // LD BC,nn would run past the page
    TZ80Disassembler Engine;
    Engine.Disasm(Page, 0, 3);
    ASSERT_EQ(Engine.nTotInstr, 2);
    EXPECT_EQ(Engine.oStrings[0].Text(), "0000 CB             \xCB    DB CB");
    // Only the CB byte was used up by the DB line, so decoding resumes at 30h and reads it as JR
    // NC.
    EXPECT_EQ(Engine.oStrings[1].Text(), "0001 30 00          0.   JR NC,00");

    Engine.ClearStruct();
    Engine.Disasm(Page, 8191, 8192);
    ASSERT_EQ(Engine.nTotInstr, 1);
    EXPECT_EQ(Engine.oStrings[0].Text(), "1FFF 01             .    DB 01");

    Engine.ClearStruct();
    Engine.Disasm(Page, 100, 100);
    EXPECT_TRUE(Engine.IsCleared());
    Engine.Disasm(Page, 0, 100000);                 // clipped to the page
    // The NOPs run from offset 3 to 8190, which makes 8188.
    EXPECT_EQ(Engine.nTotInstr, 1 + 1 + 8188 + 1);  // CB, JR NC,00, the NOPs, the lone 01

    // No memory leaves the listing as it was.
    const int Before = Engine.nTotInstr;
    Engine.Disasm({}, 0, 10);
    EXPECT_EQ(Engine.nTotInstr, Before);
}

TEST(Disassembler, ProgressRunsFromZeroToOneHundredInSteps)
{
    std::vector<uint8_t> Page(8192, 0x00);
    TZ80Disassembler Engine;
    std::vector<int> Steps;
    Engine.OnProgress = [&](int Percent) { Steps.push_back(Percent); };
    Engine.Disasm(Page, 0, 8192);
    ASSERT_FALSE(Steps.empty());
    EXPECT_EQ(Steps.front(), 0);
    EXPECT_GE(Steps.back(), 95);
    EXPECT_LE(Steps.back(), 100);
    // Reports at least 5 points apart within 0 to 100 mean at most 21 calls, however long the page
    // is.
    for (size_t I = 1; I < Steps.size(); ++I)
        EXPECT_GE(Steps[I] - Steps[I - 1], 5);
}

}  // namespace
