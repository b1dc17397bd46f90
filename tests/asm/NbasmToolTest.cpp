#include "AsmTestSupport.h"

#include <gtest/gtest.h>

namespace {

using asmtest::ReadBytes;
using asmtest::ReadFile;
using asmtest::WriteFile;

class NbasmToolTest : public ::testing::Test {
protected:
    int Nbasm(const std::string& Arguments) {
        return asmtest::Run(std::string(NBASM_PATH) + " " + Arguments, Dir.Path / "stdout.txt", Dir.Path / "stderr.txt");
    }
    std::string Quoted(const std::string& Name) const { return asmtest::ShellQuote(Dir.Path / Name); }
    std::string Stderr() const { return ReadFile(Dir.Path / "stderr.txt"); }

    asmtest::TTempDir Dir;
};

// A source with every form of the instruction table assembles to the bytes pasmo makes of it.
TEST_F(NbasmToolTest, EveryInstructionFormMatchesPasmo) {
    ASSERT_FALSE(std::string(PASMO_PATH).empty()) << "pasmo is not installed (scripts/setup.sh installs it)";
    std::string Ours = " ORG 4000h\n";
    std::string Theirs = Ours;
    for (const TInstr& Entry : InstructionTable) {
        const std::string Instruction = asmtest::SampleInstruction(Entry);
        Ours += ' ' + Instruction + '\n';
        Theirs += ' ' + asmtest::PasmoSpelling(Instruction) + '\n';
    }
    WriteFile(Dir.Path / "ours.asm", Ours);
    WriteFile(Dir.Path / "theirs.asm", Theirs);
    ASSERT_EQ(Nbasm(Quoted("ours.asm") + " -o " + Quoted("ours.bin")), 0) << Stderr();
    ASSERT_EQ(asmtest::Run(std::string(PASMO_PATH) + " " + Quoted("theirs.asm") + " " + Quoted("theirs.bin"),
                           Dir.Path / "p.out", Dir.Path / "p.err"),
              0);
    const auto OursBytes = ReadBytes(Dir.Path / "ours.bin");
    const auto TheirBytes = ReadBytes(Dir.Path / "theirs.bin");
    ASSERT_EQ(OursBytes.size(), TheirBytes.size());
    size_t Offset = 0;
    for (const TInstr& Entry : InstructionTable) {
        for (int P = 0; P < InstrLength(Entry); ++P)
            ASSERT_EQ(OursBytes[Offset + P], TheirBytes[Offset + P]) << Entry.Pattern << " byte " << P;
        Offset += InstrLength(Entry);
    }
}

TEST_F(NbasmToolTest, WritesObjectListingAndSymbols) {
    WriteFile(Dir.Path / "prog.asm", " ORG 8000h\n GLOBAL MAIN\nMAIN: LD A,1\n ORG 8005h\n RET\n");
    ASSERT_EQ(Nbasm(Quoted("prog.asm") + " -o " + Quoted("prog.bin") + " -l " + Quoted("prog.lst") + " --symbols " +
                    Quoted("prog.GSYM")),
              0)
        << Stderr();
    EXPECT_EQ(ReadBytes(Dir.Path / "prog.bin"), (std::vector<uint8_t>{0x3E, 0x01, 0, 0, 0, 0xC9}));
    EXPECT_EQ(ReadFile(Dir.Path / "prog.lst"),
              "  3)   8000 3E 01       \t\tMAIN: LD A,1\t;\n"
              "  5)   8005 C9          \t\t RET\t;\n");
    EXPECT_EQ(ReadFile(Dir.Path / "prog.GSYM"), "MAIN=32768\n");
    EXPECT_EQ(Stderr(), "");
}

TEST_F(NbasmToolTest, ErrorsGoToStandardErrorAndKeepTheOldObject) {
    WriteFile(Dir.Path / "bad.asm", " NOP\n FOO 1\n");
    WriteFile(Dir.Path / "bad.bin", "previous");
    EXPECT_EQ(Nbasm(Quoted("bad.asm") + " -o " + Quoted("bad.bin") + " -l " + Quoted("bad.lst")), 1);
    EXPECT_NE(Stderr().find("bad.asm: (1) SYNTAX ERROR. No Keyword Found. --> FOO 1\t\t at line:2"), std::string::npos);
    EXPECT_NE(Stderr().find("nbasm: 1 error"), std::string::npos);
    EXPECT_EQ(ReadFile(Dir.Path / "bad.bin"), "previous");
    EXPECT_EQ(ReadFile(Dir.Path / "bad.lst"), "  1)   0000 00          \t\t NOP\t;\n");
}

TEST_F(NbasmToolTest, UnreadableFilesAndBadCommandLinesExitWithTwo) {
    EXPECT_EQ(Nbasm(Quoted("missing.asm")), 2);
    EXPECT_NE(Stderr().find("cannot read"), std::string::npos);
    EXPECT_EQ(Nbasm(""), 2);
    EXPECT_EQ(Nbasm("--bogus x.asm"), 2);
    WriteFile(Dir.Path / "p.PRJ", "missing.asm\n");
    EXPECT_EQ(Nbasm(Quoted("p.PRJ")), 2);
}

TEST_F(NbasmToolTest, IncludeUsesTheSourceFolderOrTheAsmFolderOfHome) {
    WriteFile(Dir.Path / "src" / "main.asm", " INCLUDE defs.inc\n LD A,VALUE\n");
    WriteFile(Dir.Path / "src" / "defs.inc", "VALUE EQU 1\n");
    WriteFile(Dir.Path / "home" / "ASM" / "defs.inc", "VALUE EQU 2\n");
    ASSERT_EQ(Nbasm(Quoted("src/main.asm") + " -o " + Quoted("one.bin")), 0) << Stderr();
    EXPECT_EQ(ReadBytes(Dir.Path / "one.bin"), (std::vector<uint8_t>{0x3E, 1}));
    ASSERT_EQ(Nbasm(Quoted("src/main.asm") + " --home " + Quoted("home") + " -o " + Quoted("two.bin")), 0) << Stderr();
    EXPECT_EQ(ReadBytes(Dir.Path / "two.bin"), (std::vector<uint8_t>{0x3E, 2}));
}

TEST_F(NbasmToolTest, AssemblesProjects) {
    WriteFile(Dir.Path / "a.asm", " ORG 100h\n CALL SUB1\n");
    WriteFile(Dir.Path / "b.asm", " GLOBAL SUB1\nSUB1: RET\n");
    WriteFile(Dir.Path / "game.prj", "a.asm\r\nb.asm\r\n\r\n");
    ASSERT_EQ(Nbasm(Quoted("game.prj") + " -o " + Quoted("game.bin") + " --symbols " + Quoted("game.GSYM")), 0) << Stderr();
    EXPECT_EQ(ReadBytes(Dir.Path / "game.bin"), (std::vector<uint8_t>{0xCD, 0x03, 0x01, 0xC9}));
    EXPECT_EQ(ReadFile(Dir.Path / "game.GSYM"), "SUB1=259\n");
}

}  // namespace
