/*
 * Runs the assembler program as a user would and judges it by its exit code, its standard error
 * and the files it writes. Each test gets its own temporary folder, writes sources there, runs the
 * tool through the fixture and reads the results back. Exit code 0 means the source assembled,
 * warnings included; 1 means errors in the source; 2 means an unreadable file, a bad command line
 * or a refused output name.
 */
#include "AsmTestSupport.h"

#include <gtest/gtest.h>

namespace {

using asmtest::ReadBytes;
using asmtest::ReadFile;
using asmtest::WriteFile;

class NbasmToolTest : public ::testing::Test {
protected:
    // Each run names the same two capture files, so the messages of one run have to be checked
    // before the next one starts.
    int Nbasm(const std::string& Arguments) {
        return asmtest::Run(std::string(NBASM_PATH) + " " + Arguments, Dir.Path / "stdout.txt", Dir.Path / "stderr.txt");
    }
    // Gives the full path inside the test folder, quoted because the command line is interpreted
    // by a shell.
    std::string Quoted(const std::string& Name) const { return asmtest::ShellQuote(Dir.Path / Name); }
    std::string Stderr() const { return ReadFile(Dir.Path / "stderr.txt"); }

    asmtest::TTempDir Dir;
};

// A source with every form of the instruction table assembles to the bytes pasmo makes of it.
TEST_F(NbasmToolTest, EveryInstructionFormMatchesPasmo) {
    ASSERT_FALSE(std::string(PASMO_PATH).empty()) << "pasmo is not installed (scripts/setup.sh installs it)";
    std::string Ours = " ORG 4000h\n";
    // Both sources start at the same origin, so operands that depend on the address come out
    // alike.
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
    // The byte loop relies on equal sizes; it also stops at the first difference, because after
    // one wrong length the later bytes would no longer line up with their entries.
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
    // LD A,1 fills 8000h and 8001h and RET stands at 8005h, so the gap from 8002h to 8004h appears
    // as three zero bytes.
    EXPECT_EQ(ReadBytes(Dir.Path / "prog.bin"), (std::vector<uint8_t>{0x3E, 0x01, 0, 0, 0, 0xC9}));
    // Only lines that produced bytes are listed, under their source line numbers; the ORG and
    // GLOBAL lines leave no entry.
    EXPECT_EQ(ReadFile(Dir.Path / "prog.lst"),
              "  3)   8000 3E 01       \t\tMAIN: LD A,1\t;\n"
              "  5)   8005 C9          \t\t RET\t;\n");
    // Symbol values are written in decimal: 8000h is 32768.
    EXPECT_EQ(ReadFile(Dir.Path / "prog.GSYM"), "MAIN=32768\n");
    EXPECT_EQ(Stderr(), "");
}

TEST_F(NbasmToolTest, ErrorsGoToStandardErrorAndKeepTheOldObject) {
    WriteFile(Dir.Path / "bad.asm", " NOP\n FOO 1\n");
    // Stands for the result of an earlier run, which a failed one must not replace.
    WriteFile(Dir.Path / "bad.bin", "previous");
    EXPECT_EQ(Nbasm(Quoted("bad.asm") + " -o " + Quoted("bad.bin") + " -l " + Quoted("bad.lst")), 1);
    EXPECT_NE(Stderr().find("bad.asm: (1) SYNTAX ERROR. No Keyword Found. --> FOO 1\t\t at line:2"), std::string::npos);
    EXPECT_NE(Stderr().find("nbasm: 1 error"), std::string::npos);
    EXPECT_EQ(ReadFile(Dir.Path / "bad.bin"), "previous");
    // The listing is written in spite of the error and holds the line that did assemble.
    EXPECT_EQ(ReadFile(Dir.Path / "bad.lst"), "  1)   0000 00          \t\t NOP\t;\n");
}

TEST_F(NbasmToolTest, UnreadableFilesAndBadCommandLinesExitWithTwo) {
    EXPECT_EQ(Nbasm(Quoted("missing.asm")), 2);
    EXPECT_NE(Stderr().find("cannot read"), std::string::npos);
    EXPECT_EQ(Nbasm(""), 2);
    EXPECT_EQ(Nbasm("--bogus x.asm"), 2);
    // The tool has to read this as a list of files although the extension is in capitals, and an
    // unreadable member counts like an unreadable source.
    WriteFile(Dir.Path / "p.PRJ", "missing.asm\n");
    EXPECT_EQ(Nbasm(Quoted("p.PRJ")), 2);
}

TEST_F(NbasmToolTest, IncludeUsesTheSourceFolderOrTheAsmFolderOfHome) {
    // The two definitions of VALUE differ, so the operand byte of LD A shows which defs.inc was
    // read.
    WriteFile(Dir.Path / "src" / "main.asm", " INCLUDE defs.inc\n LD A,VALUE\n");
    WriteFile(Dir.Path / "src" / "defs.inc", "VALUE EQU 1\n");
    WriteFile(Dir.Path / "home" / "ASM" / "defs.inc", "VALUE EQU 2\n");
    ASSERT_EQ(Nbasm(Quoted("src/main.asm") + " -o " + Quoted("one.bin")), 0) << Stderr();
    EXPECT_EQ(ReadBytes(Dir.Path / "one.bin"), (std::vector<uint8_t>{0x3E, 1}));
    // With --home, the ASM folder wins even though the source folder still holds a defs.inc.
    ASSERT_EQ(Nbasm(Quoted("src/main.asm") + " --home " + Quoted("home") + " -o " + Quoted("two.bin")), 0) << Stderr();
    EXPECT_EQ(ReadBytes(Dir.Path / "two.bin"), (std::vector<uint8_t>{0x3E, 2}));
}

TEST_F(NbasmToolTest, AssemblesProjects) {
    WriteFile(Dir.Path / "a.asm", " ORG 100h\n CALL SUB1\n");
    WriteFile(Dir.Path / "b.asm", " GLOBAL SUB1\nSUB1: RET\n");
    // The list may have CR LF line ends and blank lines.
    WriteFile(Dir.Path / "game.prj", "a.asm\r\nb.asm\r\n\r\n");
    ASSERT_EQ(Nbasm(Quoted("game.prj") + " -o " + Quoted("game.bin") + " --symbols " + Quoted("game.GSYM")), 0) << Stderr();
    // b.asm has no origin and continues after the three bytes of CALL at 100h, which puts SUB1 at
    // 103h, or 259. The call stores that address low byte first.
    EXPECT_EQ(ReadBytes(Dir.Path / "game.bin"), (std::vector<uint8_t>{0xCD, 0x03, 0x01, 0xC9}));
    EXPECT_EQ(ReadFile(Dir.Path / "game.GSYM"), "SUB1=259\n");
}

TEST_F(NbasmToolTest, OutputNamingTheSourceIsRefusedAndTheSourceKept) {
    const std::string Source = " NOP\n";
    WriteFile(Dir.Path / "prog.asm", Source);
    // Creates the folder sub, which the path sub/../prog.asm needs in order to resolve. That path
    // names the source in other words, so comparing the names as text would not detect it.
    WriteFile(Dir.Path / "sub" / "x.txt", "");
    for (const std::string Option : {"-o", "-l", "--symbols"}) {
        for (const std::string Name : {"prog.asm", "sub/../prog.asm"}) {
            EXPECT_EQ(Nbasm(Quoted("prog.asm") + " " + Option + " " + Quoted(Name)), 2) << Option << " " << Name;
            EXPECT_NE(Stderr().find("it is the source"), std::string::npos) << Stderr();
            EXPECT_EQ(ReadFile(Dir.Path / "prog.asm"), Source);
        }
    }
    // The loader description written beside an object must not land on the source either.
    WriteFile(Dir.Path / "prog.LDR", Source);
    // The source is itself called prog.LDR, the name that the description of prog.bin would get.
    EXPECT_EQ(Nbasm(Quoted("prog.LDR") + " -o " + Quoted("prog.bin")), 2);
    EXPECT_EQ(ReadFile(Dir.Path / "prog.LDR"), Source);
    // So must no file of a project.
    WriteFile(Dir.Path / "game.prj", "prog.asm\n");
    // Here the file given on the command line is the project, so the listing name must be compared
    // with its members too.
    EXPECT_EQ(Nbasm(Quoted("game.prj") + " -l " + Quoted("prog.asm")), 2);
    EXPECT_EQ(ReadFile(Dir.Path / "prog.asm"), Source);
}

TEST_F(NbasmToolTest, AddressesNearTheTopOfTheIntegerRangeAreErrorsNotObjects) {
    // The last valid address is FFFFh. DS 2 at 0FFFFH needs 10000h for its second byte, and -1
    // lies below the range.
    for (const char* Source : {" NOP\n ORG 7FFFFFFFH\n DB 1\n", " ORG 7FFFFFFFH\n NOP\n", " ORG -1\n NOP\n",
                               " ORG 0FFFFH\n DS 2\n"}) {
        WriteFile(Dir.Path / "top.asm", Source);
        // Makes sure that an object found after the run can only come from that run.
        std::filesystem::remove(Dir.Path / "top.bin");
        EXPECT_EQ(Nbasm(Quoted("top.asm") + " -o " + Quoted("top.bin")), 1) << Source;
        EXPECT_FALSE(std::filesystem::exists(Dir.Path / "top.bin")) << Source;
    }
    WriteFile(Dir.Path / "top.asm", " NOP\n ORG 7FFFFFFFH\n DB 1\n");
    Nbasm(Quoted("top.asm"));
    EXPECT_NE(Stderr().find("Address out of range [0000..FFFF]: ORG 7FFFFFFF\t\t at line:2"), std::string::npos) << Stderr();
}

// Memory proportional to the source: one long line of data must not cost a copy of the line per
// four bytes. The address space of the run is capped far below what that would take.
TEST_F(NbasmToolTest, LongDataLinesAssembleInBoundedMemory) {
    const std::string Defm = " DEFM '" + std::string(40000, 'A') + "'\n";
    std::string Db = " DB 1";
    // Starts at 1 because the text already holds one value; 39999 more make 40000.
    for (int I = 1; I < 40000; ++I) Db += ",1";
    Db += "\n";
    for (const std::string& Source : {Defm, Db}) {
        WriteFile(Dir.Path / "long.asm", Source);
        // The limit counts in KiB, so 262144 is 256 MiB. A copy per four bytes would mean 10000
        // copies of a line of about 40 KB, some 400 MB for the DEFM line and twice that for DB. It
        // is set in the shell that starts the tool and leaves the test program alone.
        ASSERT_EQ(asmtest::Run("ulimit -v 262144; " + std::string(NBASM_PATH) + " " + Quoted("long.asm") + " -o " +
                                   Quoted("long.bin"),
                               Dir.Path / "stdout.txt", Dir.Path / "stderr.txt"),
                  0)
            << Source.substr(0, 20) << Stderr();
        EXPECT_EQ(ReadBytes(Dir.Path / "long.bin").size(), 40000u);
    }
}

TEST_F(NbasmToolTest, QuirksThatChangeWhatWasWrittenAreWarnedWithoutVerbose) {
    // PRINT_A and PRINT_B share the six characters PRINT_. The jump goes to 1, the address of the
    // second, and print_a EQU 1 repeats the value the label already has.
    WriteFile(Dir.Path / "q.asm", "PRINT_A: NOP\nPRINT_B: RET\n JP PRINT_B\n DEFS 2,0FFH\n DEFS 1,0\nprint_a EQU 1\n");
    ASSERT_EQ(Nbasm(Quoted("q.asm") + " -o " + Quoted("q.bin")), 0) << Stderr();
    // The bytes are the documented ones: PRINT_B is PRINT_A, the fill is zero.
    EXPECT_EQ(ReadBytes(Dir.Path / "q.bin"), (std::vector<uint8_t>{0x00, 0xC9, 0xC3, 0x01, 0x00, 0, 0, 0}));
    const std::string Err = Stderr();
    EXPECT_NE(Err.find("q.asm: WARNING: Label [PRINT_B] is the label [PRINT_A]: only the first six characters of a "
                       "label count\t\t at line:2"),
              std::string::npos)
        << Err;
    EXPECT_NE(Err.find("WARNING: DEFS fill [0FFH] ignored: storage is filled with zeros\t\t at line:4"), std::string::npos)
        << Err;
    EXPECT_EQ(Err.find("at line:5"), std::string::npos) << Err;  // a zero fill is what was written
    EXPECT_EQ(Err.find("at line:6"), std::string::npos) << Err;  // the same name in another case
    EXPECT_EQ(Err.find("error"), std::string::npos) << Err;
}

TEST_F(NbasmToolTest, ErrorsInAnIncludedFileNameThatFileAndItsLine) {
    WriteFile(Dir.Path / "main.asm", " INCLUDE defs.inc\n NOP\n FOO 1\n");
    WriteFile(Dir.Path / "defs.inc", " NOP\n BAR 2\n JP NOWHERE\n");
    ASSERT_EQ(Nbasm(Quoted("main.asm") + " -l " + Quoted("main.lst")), 1);
    const std::string Err = Stderr();
    EXPECT_NE(Err.find("BAR 2\t\t at line:2 of defs.inc\n"), std::string::npos) << Err;
    EXPECT_NE(Err.find("FOO 1\t\t at line:3\n"), std::string::npos) << Err;
    EXPECT_NE(Err.find("[NOWHERE] not found!!!!\t\t at line:3 of defs.inc\n"), std::string::npos) << Err;
    // An instruction whose operand cannot be resolved still takes its three bytes, with zeros for
    // the address. It stands at 0001 since the rejected BAR line took no space.
    EXPECT_NE(ReadFile(Dir.Path / "main.lst").find("  3)   0001 C3 00 00    \t\t JP NOWHERE"), std::string::npos);
}

TEST_F(NbasmToolTest, AnObjectNamedBinGetsItsLoaderDescription) {
    WriteFile(Dir.Path / "prog.asm", " ORG 0C000h\n LD A,1\n RET\n");
    ASSERT_EQ(Nbasm(Quoted("prog.asm") + " -o " + Quoted("PROG.bin")), 0) << Stderr();
    // The description takes its name from the object, not from the source. The address gets a
    // leading zero so that C000H reads as a number, and the length is two bytes for LD A,1 plus
    // one for RET.
    EXPECT_EQ(ReadFile(Dir.Path / "PROG.LDR"), "ADDRESS=0C000H\nLENGTH=3\n");
    ASSERT_EQ(Nbasm(Quoted("prog.asm") + " -o " + Quoted("other.bin") + " --no-ldr"), 0) << Stderr();
    EXPECT_TRUE(std::filesystem::exists(Dir.Path / "other.bin"));
    EXPECT_FALSE(std::filesystem::exists(Dir.Path / "other.LDR"));
    ASSERT_EQ(Nbasm(Quoted("prog.asm") + " -o " + Quoted("prog.obj")), 0) << Stderr();
    // The first run left PROG.LDR, so this check needs a file system that tells upper and lower
    // case apart.
    EXPECT_FALSE(std::filesystem::exists(Dir.Path / "prog.LDR"));
}

}  // namespace
