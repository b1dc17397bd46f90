// The open disk system in the headless front end: the disk configuration boots from the system
// tracks to the command line, which lists, shows, saves, renames and erases the disk folder's
// files and runs real CP/M programs: one assembled here by pasmo that copies a file through the
// BDOS, and ZEXDOC, which no one here wrote. cpmtools reads what they wrote back from the image.
// Both machines that boot it, the 32 KB disk machine and the 64 KB one with the expansion
// module, give programs all the memory below the BDOS and leave them 0038h.
#include "FirmwareSupport.h"

#include "../TestFiles.h"

#include <cstdlib>

namespace fwtest {
namespace {

using nbtest::WriteFile;
using nbtest::WriteText;

// Count bytes of pseudo-random content.
std::vector<uint8_t> Content(size_t Count, uint32_t State)
{
    std::vector<uint8_t> bytes(Count);
    for (uint8_t& b : bytes) {
        State = State * 1103515245u + 12345u;
        b = static_cast<uint8_t>(State >> 16);
    }
    return bytes;
}

std::string Quote(const fs::path& Path)
{
    std::string quoted = "'";
    for (char c : Path.string())
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// A program folder with the disk configuration's boot page, the system tracks and the disk
// "work" in drive A.
class CpmSystemTest : public FirmwareTest {
protected:
    void SetUp() override
    {
        FirmwareTest::SetUp();
        Work = Home / "Discs" / "work";
        fs::copy_file(ImageDir / "cpmboot.rom", Home / "roms" / "31#5#83.CPM");
        AddExpansionPages();
        fs::create_directories(Work);
        fs::copy_file(ImageDir / "System.Dsk", Home / "Discs" / "System.Dsk");
        WriteText(Work / "HELLO.TXT", "Hello from a text file\r\nits second line\r\n\x1A");
    }

    // Boots the disk system with "work" in drive A, lets it run Seconds, types Keys at its
    // prompt, runs as long again and prints the screen; further arguments follow.
    bool RunCpm(const std::string& Keys, std::vector<std::string> More = {}, const std::string& Seconds = "2")
    {
        std::vector<std::string> args = Machine;
        args.insert(args.end(), {"--disk-a", "work", "--seconds", Seconds, "--type", Keys, "--print-screen"});
        args.insert(args.end(), More.begin(), More.end());
        return Run(args);
    }
    bool Shows(const std::string& Text) const { return Output.find(Text) != std::string::npos; }
    // A screen row that reads Text (its trailing spaces left out).
    bool ShowsRow(const std::string& Text) const
    {
        std::istringstream in(Output);
        for (std::string row; std::getline(in, row);) {
            row.erase(row.find_last_not_of(' ') + 1);
            if (row == Text)
                return true;
        }
        return false;
    }

    // Assembles the test program Name.asm with pasmo into the disk folder as Name.COM.
    void Assemble(const std::string& Name)
    {
        const fs::path source = fs::path(CPM_PROGRAM_DIR) / (Name + ".asm");
        const fs::path object = Work / (Name + ".COM");
        ASSERT_EQ(std::system((std::string(PASMO) + " " + Quote(source) + " " + Quote(object)).c_str()), 0);
    }

    fs::path Work;                             // the disk folder in drive A
    std::vector<std::string> Machine{"--cpm"};  // the configuration's options
};

TEST_F(CpmSystemTest, BootsToThePromptAndListsTheFolder)
{
    WriteFile(Work / "PROG.CPM", Content(300, 1));  // a .CPM file arrives as .COM
    ASSERT_TRUE(RunCpm("DIR\\r"));
    EXPECT_TRUE(Shows("NewBrain open disk system - CP/M 2.2 compatible")) << Output;
    EXPECT_TRUE(ShowsRow("A>DIR")) << Output;
    // Packing keeps the folder's order, so the two names may come either way round.
    EXPECT_TRUE(ShowsRow("A: HELLO    TXT : PROG     COM") || ShowsRow("A: PROG     COM : HELLO    TXT")) << Output;
    EXPECT_TRUE(fs::exists(Work / "HELLO.TXT"));
    EXPECT_TRUE(fs::exists(Work / "PROG.COM"));
}

TEST_F(CpmSystemTest, TypeShowsATextFile)
{
    ASSERT_TRUE(RunCpm("TYPE HELLO.TXT\\rTYPE NONE.TXT\\r"));
    EXPECT_TRUE(Shows("A>TYPE HELLO.TXT")) << Output;
    EXPECT_TRUE(ShowsRow("Hello from a text file")) << Output;
    EXPECT_TRUE(ShowsRow("its second line")) << Output;
    EXPECT_TRUE(Shows("A>TYPE NONE.TXT")) << Output;
    EXPECT_TRUE(ShowsRow("No file")) << Output;
}

// A program reads a file of five extents (two directory entries) record by record, writes its copy, writes one record
// again at random, reads it back at random and compares the sizes; the copy is in the folder
// afterwards, and cpmtools reads the same bytes from the image the run saved.
TEST_F(CpmSystemTest, AProgramsFileReachesTheFolderAndReadsBackWithCpmtools)
{
    Assemble("copy");
    const std::vector<uint8_t> big = Content(600 * 128, 7);  // two directory entries
    WriteFile(Work / "BIG.DAT", big);
    const fs::path image = Home / "saved.dsk";
    ASSERT_TRUE(RunCpm("COPY\\r", {"--save-disk", image.string()}));
    EXPECT_TRUE(ShowsRow("COPIED")) << Output;

    std::vector<uint8_t> expected = big;
    std::fill(expected.begin() + 5 * 128, expected.begin() + 6 * 128, uint8_t{0xAA});
    EXPECT_EQ(ReadBytes(Work / "OUT.DAT"), expected);
    EXPECT_EQ(ReadBytes(Work / "BIG.DAT"), big);

    fs::copy_file(CPM_DISKDEFS, Home / "diskdefs");
    const std::string cpmcp = "cd " + Quote(Home) + " && " + CPMCP + " -f nb800 saved.dsk 0:OUT.DAT copied";
    ASSERT_EQ(std::system(cpmcp.c_str()), 0);
    EXPECT_EQ(ReadBytes(Home / "copied"), expected);
}

TEST_F(CpmSystemTest, SaveRenameEraseAndUserNumbers)
{
    WriteText(Work / "NOTES.DOC", "notes\r\n");
    ASSERT_TRUE(RunCpm("SAVE 2 MEM.BIN\\rREN NEW.TXT=HELLO.TXT\\rERA NOTES.DOC\\rUSER 3\\rDIR\\rUSER 0\\rDIR *.TXT\\r"));
    EXPECT_TRUE(ShowsRow("A>DIR")) << Output;
    EXPECT_TRUE(ShowsRow("No file")) << Output;  // user 3 has no files
    EXPECT_TRUE(ShowsRow("A: NEW      TXT")) << Output;
    EXPECT_EQ(fs::file_size(Work / "MEM.BIN"), 512u);
    EXPECT_TRUE(fs::exists(Work / "NEW.TXT"));
    EXPECT_FALSE(fs::exists(Work / "HELLO.TXT"));
    EXPECT_FALSE(fs::exists(Work / "NOTES.DOC"));
}

// The two machines the disk system runs on: their options, the programs' space the BDOS
// address at 0006h gives, and what the VF display says.
struct TDiskMachine {
    const char* Name;
    std::vector<std::string> Options;
    const char* Space;
    const char* Display;
    size_t NameAt;  // where in System.Dsk the name of the machine's system lies
    friend void PrintTo(const TDiskMachine& Machine, std::ostream* Out) { *Out << Machine.Name; }
};

class CpmMachineTest : public CpmSystemTest, public ::testing::WithParamInterface<TDiskMachine> {
protected:
    void SetUp() override
    {
        CpmSystemTest::SetUp();
        Machine = GetParam().Options;
    }
};

INSTANTIATE_TEST_SUITE_P(
    Machines, CpmMachineTest,
    ::testing::Values(TDiskMachine{"Disk32K", {"--cpm"}, "TPA 0100-71FC 28925 BYTES", "VF: CP/M 2.2 32K", 3},
                      TDiskMachine{"Expansion64K", {"--exp", "--cpm"}, "TPA 0100-DDFF 56576 BYTES", "VF: CP/M 2.2 64K",
                                   5120 + 3}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// Every byte from 0100h up to the BDOS address holds what the program wrote, with the
// machine's interrupts running meanwhile; the program ends with a warm start.
TEST_P(CpmMachineTest, ProgramsOwnEveryByteBelowTheBdos)
{
    Assemble("tpa");
    ASSERT_TRUE(RunCpm("TPA\\r", {}, "6"));
    EXPECT_TRUE(ShowsRow(GetParam().Space)) << Output;
    EXPECT_TRUE(ShowsRow("FILLED OK")) << Output;
    EXPECT_TRUE(ShowsRow("A>")) << Output;
    EXPECT_TRUE(ShowsRow(GetParam().Display)) << Output;
}

// A debugger's breakpoint jump at 0038h: a hundred interrupts pass it by, the program's own
// RST 38h reaches it.
TEST_P(CpmMachineTest, AJumpAt0038hIsTheProgramsOwn)
{
    Assemble("rst38");
    ASSERT_TRUE(RunCpm("RST38\\r"));
    EXPECT_TRUE(ShowsRow("RST 38H CALLED 1 TIMES")) << Output;
    EXPECT_TRUE(ShowsRow("A>")) << Output;
}

// The BIOS's jump table is RAM: a program may take over the warm start, as resident tools do.
TEST_P(CpmMachineTest, AProgramMayChangeTheBiosJumpTable)
{
    Assemble("wboot");
    ASSERT_TRUE(RunCpm("WBOOT\\rDIR\\r"));
    EXPECT_TRUE(ShowsRow("WARM START CAUGHT")) << Output;
    EXPECT_TRUE(ShowsRow("A>DIR")) << Output;
    EXPECT_TRUE(Shows("WBOOT    COM")) << Output;
}

// $$$.SUB as SUBMIT writes it: a command a record, its length first, the last command in the
// first record. The command line runs them first to last, each shown after its prompt, and the
// file is gone when they are done.
TEST_P(CpmMachineTest, TheCommandLineRunsASubmitFile)
{
    Assemble("rst38");
    WriteText(Work / "NOTE.TXT", "a note\r\n\x1A");
    std::vector<uint8_t> records;
    for (const std::string command : {"TYPE NOTE.TXT", "DIR N*.TXT", "RST38"}) {
        std::vector<uint8_t> record(128, 0);
        record[0] = static_cast<uint8_t>(command.size());
        std::copy(command.begin(), command.end(), record.begin() + 1);
        records.insert(records.end(), record.begin(), record.end());
    }
    WriteFile(Work / "$$$.SUB", records);
    ASSERT_TRUE(RunCpm(""));
    EXPECT_NE(Output.find("A>RST38"), std::string::npos) << Output;
    EXPECT_LT(Output.find("A>RST38"), Output.find("A>DIR N*.TXT")) << Output;
    EXPECT_LT(Output.find("A>DIR N*.TXT"), Output.find("A>TYPE NOTE.TXT")) << Output;
    EXPECT_TRUE(ShowsRow("RST 38H CALLED 1 TIMES")) << Output;
    EXPECT_TRUE(ShowsRow("A: NOTE     TXT")) << Output;
    EXPECT_TRUE(ShowsRow("a note")) << Output;
    EXPECT_FALSE(fs::exists(Work / "$$$.SUB"));
}

// Function 30 sets a file's attributes and 28 protects the drive; writes to either are refused
// with CP/M's messages, each ended by a key and a warm start (which makes the drive writable
// again); a drive without a disk gives "Bad Sector". A call of CP/M 3 returns 0.
TEST_P(CpmMachineTest, BdosErrorsAsCpmShowsThem)
{
    Assemble("bdosx");
    WriteText(Work / "ATTR.TXT", "attributes\r\n\x1A");
    ASSERT_TRUE(RunCpm("BDOSX\\rxERA ATTR.TXT\\ryDIR\\rDIR B:\\r"));
    EXPECT_TRUE(ShowsRow("F45 0000")) << Output;
    EXPECT_TRUE(ShowsRow("ATTR R/O SYS")) << Output;
    EXPECT_TRUE(ShowsRow("R/O DRIVES 0001")) << Output;
    EXPECT_TRUE(ShowsRow("Bdos Err On A: R/O")) << Output;
    EXPECT_TRUE(ShowsRow("Bdos Err On A: File R/O")) << Output;
    EXPECT_TRUE(ShowsRow("A: BDOSX    COM : HELLO    TXT") || ShowsRow("A: HELLO    TXT : BDOSX    COM")) << Output;
    EXPECT_TRUE(ShowsRow("Bdos Err On B: Bad Sector")) << Output;
    EXPECT_TRUE(fs::exists(Work / "ATTR.TXT"));
}

TEST_P(CpmMachineTest, ADiskWithoutTheSystemLeavesAMessageAndTheMonitor)
{
    std::vector<uint8_t> tracks = ReadBytes(Home / "Discs" / "System.Dsk");
    ASSERT_GT(tracks.size(), GetParam().NameAt);
    tracks[GetParam().NameAt] = 'X';  // not our system
    WriteFile(Home / "Discs" / "System.Dsk", tracks);
    ASSERT_TRUE(RunCpm(""));
    EXPECT_TRUE(ShowsRow("The disk in drive A has no system tracks")) << Output;
    EXPECT_TRUE(ShowsRow("NEWBRAIN MONITOR")) << Output;
    EXPECT_TRUE(ShowsRow("VF: NEWBRAIN MONITOR")) << Output;
}

// The screen shows what ZEXDOC printed while it still runs, in the programs' own map, and the VF
// display its name.
TEST_P(CpmMachineTest, ZexdocRunsFromDriveA)
{
    fs::copy_file(ZEXDOC, Work / "ZEXDOC.COM");
    ASSERT_TRUE(RunCpm("ZEXDOC\\r"));
    EXPECT_TRUE(ShowsRow("Z80 instruction exerciser")) << Output;
    EXPECT_TRUE(Shows("\n<adc,sbc> hl,<bc,de,hl,sp>....")) << Output;
    EXPECT_TRUE(ShowsRow("VF: ZEXDOC")) << Output;  // what runs
}

}  // namespace
}  // namespace fwtest
