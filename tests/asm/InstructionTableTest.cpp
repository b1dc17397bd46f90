/*
 * Checks the instruction table from three sides: which codes it covers, how its entries are shaped
 * and ordered, and whether the bytes match what the external assembler pasmo produces.
 * DistinctCodes reduces the entries behind one prefix to a set of opcodes, so the first test can
 * compare counts. The last test builds one assembler source and one expected byte list in the same
 * walk over the table, so each entry's bytes lie at the same offset in both. The tests share no
 * state beyond the table, which they only read.
 */
#include "AsmTestSupport.h"
#include "InstructionTable.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Two spellings of one code fall together in the set, so the size counts codes and not table
// entries.
std::set<std::vector<uint8_t>> DistinctCodes(uint8_t Prefix, bool WithCB) {
    std::set<std::vector<uint8_t>> Codes;
    for (const TInstr& E : InstructionTable) {
        // The length test comes before the second byte is used: a one-byte entry has no second
        // opcode byte.
        if (E.Opcode[0] != Prefix || InstrLength(E) < 2) continue;
        const bool IsCB = E.Kind == 0xD4;
        if (IsCB != WithCB) continue;
        // In the CB form the third byte is the displacement, so the code that tells entries apart
        // is the fourth: DD CB d 46 is kept as DD, CB, 46.
        Codes.insert(IsCB ? std::vector<uint8_t>{E.Opcode[0], E.Opcode[1], E.Opcode[3]}
                          : std::vector<uint8_t>{E.Opcode[0], E.Opcode[1]});
    }
    return Codes;
}

TEST(InstructionTable, HoldsTheDocumentedCodes) {
    EXPECT_EQ(InstructionTable.size(), 736u);
    EXPECT_EQ(DistinctCodes(0xED, false).size(), 56u);
    EXPECT_EQ(DistinctCodes(0xDD, false).size(), 39u);
    EXPECT_EQ(DistinctCodes(0xFD, false).size(), 39u);
    EXPECT_EQ(DistinctCodes(0xDD, true).size(), 31u);
    EXPECT_EQ(DistinctCodes(0xFD, true).size(), 31u);

    std::set<uint8_t> CB, OneByte;
    for (const TInstr& E : InstructionTable) {
        if (E.Opcode[0] == 0xCB) CB.insert(E.Opcode[1]);
        // The shift binds before the comparison, so this takes kinds 0x81, 0x82 and 0x83, while
        // 0xC2 gives 0xC and stays out.
        if (E.Kind >> 4 == 0x8) OneByte.insert(E.Opcode[0]);
    }
    // Op is an int because a uint8_t would wrap from 255 to 0 and never end the loop.
    for (int Op = 0; Op < 256; ++Op) {
        // Comparing two truth values checks both ways: CB 30 to CB 37 must be absent and the other
        // 248 codes present.
        EXPECT_EQ(CB.count(uint8_t(Op)) == 1, Op < 0x30 || Op > 0x37) << "CB " << Op;
        const bool Prefix = Op == 0xCB || Op == 0xDD || Op == 0xED || Op == 0xFD;
        EXPECT_EQ(OneByte.count(uint8_t(Op)) == 1, !Prefix) << "opcode " << Op;
    }
}

TEST(InstructionTable, KindsAndPatternsAreWellFormed) {
    const std::set<int> Kinds = {0x81, 0x82, 0x83, 0xC2, 0xC3, 0xC4, 0xD4};
    for (const TInstr& E : InstructionTable) {
        EXPECT_TRUE(Kinds.count(E.Kind)) << E.Pattern;
        EXPECT_LE(std::string(E.Pattern).size(), 14u) << E.Pattern;
    }
}

TEST(InstructionTable, OrderedByFirstOpcodeWithSecondFormsBesideTheirStandardForm) {
    for (size_t I = 1; I < InstructionTable.size(); ++I)
        EXPECT_LE(InstructionTable[I - 1].Opcode[0], InstructionTable[I].Opcode[0]) << InstructionTable[I].Pattern;
    // The second forms follow their standard form, except SBC, whose short form comes first.
    const std::vector<std::pair<std::string, std::string>> Pairs = {
        {"EX AF,AF'", "EX AF,AF"}, {"ADD A,B", "ADD B"}, {"ADD A,##", "ADD ##"}, {"ADC A,(IY+##)", "ADC (IY+##)"}, {"SBC B", "SBC A,B"}, {"SBC (HL)", "SBC A,(HL)"}, {"RST 38h", "RST $38"}, {"CALL NC,####", "CALL NC,####"}};
    for (const auto& [First, Second] : Pairs) {
        // Takes the first entry with this pattern. CALL NC,#### is paired with itself, so that
        // pattern must stand twice in a row.
        size_t I = 0;
        while (I < InstructionTable.size() && InstructionTable[I].Pattern != First) ++I;
        // Covers a pattern that was not found as well as one in the last entry, so reading I + 1
        // below stays inside the table.
        ASSERT_LT(I + 1, InstructionTable.size()) << First;
        EXPECT_EQ(std::string(InstructionTable[I + 1].Pattern), Second);
    }
}

// Every entry, with sample operands, assembled by pasmo gives the table's bytes.
TEST(InstructionTable, OpcodesAgreeWithPasmo) {
    ASSERT_TRUE(std::string(PASMO_PATH).size() > 0) << "pasmo is not installed (scripts/setup.sh installs it)";
    asmtest::TTempDir Dir;
    std::string Source = " ORG 0\n";
    std::vector<uint8_t> Expected;
    for (const TInstr& E : InstructionTable) {
        Source += ' ' + asmtest::PasmoSpelling(asmtest::SampleInstruction(E)) + '\n';
        auto Bytes = asmtest::SampleBytesOf(E);
        Expected.insert(Expected.end(), Bytes.begin(), Bytes.end());
    }
    asmtest::WriteFile(Dir.Path / "all.asm", Source);
    ASSERT_EQ(asmtest::Run(std::string(PASMO_PATH) + ' ' + asmtest::ShellQuote(Dir.Path / "all.asm") + ' ' +
                               asmtest::ShellQuote(Dir.Path / "all.bin"),
                           Dir.Path / "out.txt", Dir.Path / "err.txt"),
              0)
        << asmtest::ReadFile(Dir.Path / "err.txt");
    const std::vector<uint8_t> Actual = asmtest::ReadBytes(Dir.Path / "all.bin");
    // Must be fatal, since the loop below indexes Actual with offsets that are only known to fit
    // Expected.
    ASSERT_EQ(Actual.size(), Expected.size());
    size_t Offset = 0;
    for (const TInstr& E : InstructionTable) {
        for (int P = 0; P < InstrLength(E); ++P)
            EXPECT_EQ(Actual[Offset + P], Expected[Offset + P]) << E.Pattern << " byte " << P;
        // Moves to the next entry's first byte: after entries of one and three bytes the third
        // starts at offset 4.
        Offset += InstrLength(E);
    }
}

}  // namespace
