// The open disk system in the headless front end: the disk configuration boots from the system
// tracks to the command line, which lists, shows, saves, renames and erases the disk folder's
// files and runs real CP/M programs: ones assembled here by pasmo, one in C compiled by SDCC that
// behaves as classic CP/M software does, and ZEXDOC, which no one here wrote. cpmtools reads
// what they wrote back from the image.
// Both machines that boot it, the 32 KB disk machine and the 64 KB one with the expansion
// module, give programs all the memory below the BDOS and leave them 0038h.
#include "FirmwareMachine.h"

#include "../TestFiles.h"
#include "disk/DiskDrives.h"
#include "disk/DiskController.h"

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
    // The screen rows of the output, as wide as the screen.
    std::vector<std::string> ScreenRows() const
    {
        std::vector<std::string> rows;
        std::istringstream in(Output);
        for (std::string row; std::getline(in, row) && row.rfind("VF: ", 0) != 0;)
            rows.push_back(row);
        return rows;
    }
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

    // Assembles the test program Name.asm with pasmo into the disk folder as Name.COM; -I lets
    // it include the shared conout.asm beside it.
    void Assemble(const std::string& Name)
    {
        const fs::path dir = CPM_PROGRAM_DIR;
        const fs::path object = Work / (Name + ".COM");
        ASSERT_EQ(std::system((std::string(PASMO) + " -I " + Quote(dir) + " " + Quote(dir / (Name + ".asm")) + " " +
                               Quote(object))
                                  .c_str()),
                  0);
    }

    // Compiles the C test program Name.c with SDCC and the start-up crt0.s into the disk folder
    // as Name.COM: linked for 0100h, the image from there to its last byte.
    void Compile(const std::string& Name)
    {
        const fs::path dir = Home / "c";
        fs::create_directories(dir);
        const fs::path sources = CPM_PROGRAM_DIR;
        const std::string commands = "cd " + Quote(dir) + " && " + SDASZ80 + " -o crt0.rel " + Quote(sources / "crt0.s") +
                                     " && " + SDCC + " -mz80 --no-std-crt0 --code-loc 0x0120 --data-loc 0 -o " + Name +
                                     ".ihx crt0.rel " + Quote(sources / (Name + ".c")) + " && " + MAKEBIN + " -p " +
                                     Name + ".ihx " + Name + ".bin";
        ASSERT_EQ(std::system(commands.c_str()), 0);
        const std::vector<uint8_t> image = ReadBytes(dir / (Name + ".bin"));
        ASSERT_GT(image.size(), 0x100u);
        std::string upper = Name;
        std::ranges::transform(upper, upper.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        WriteFile(Work / (upper + ".COM"), std::vector<uint8_t>(image.begin() + 0x100, image.end()));
    }

    fs::path Work;                              // the disk folder in drive A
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
    // Files CP/M did not write keep their names.
    EXPECT_TRUE(fs::exists(Work / "HELLO.TXT"));
    EXPECT_TRUE(fs::exists(Work / "PROG.CPM"));
    EXPECT_FALSE(fs::exists(Work / "PROG.COM"));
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

// Keys typed while TYPE shows a long file: ^S pauses it until the next key, ^C then ends it;
// any other key ends it at once.
TEST_F(CpmSystemTest, TypePausesAtCtrlSAndStopsAtOtherKeys)
{
    std::string text;
    for (int i = 1; i <= 1200; ++i)
        text += "line " + std::to_string(i) + " of a long text to type\r\n";
    WriteText(Work / "LONG.TXT", text);
    struct Case {
        const char* Keys;
        bool Ended;  // back at the prompt
        bool Whole;  // the last line shown
    };
    for (const Case& c : {Case{"\\x13", false, false}, Case{"\\x13\\x11", true, true},
                          Case{"\\x13\\x03", true, false}, Case{"x", true, false}}) {
        ASSERT_TRUE(RunCpm(std::string("TYPE LONG.TXT\\r") + c.Keys, {}, "40"));
        EXPECT_EQ(ShowsRow("A>"), c.Ended) << c.Keys << "\n"
                                           << Output;
        EXPECT_EQ(ShowsRow("line 1200 of a long text to type"), c.Whole) << c.Keys << "\n"
                                                                         << Output;
    }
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

// Files of user 3 first in the directory, erased files and untouched ones, through a real run:
// the folder keeps what CP/M did not touch and gets the rest, the user 3 file in its folder "3".
TEST_F(CpmSystemTest, WhatCpmDidReachesTheFolderWhateverItsUserNumber)
{
    fs::remove(Work / "HELLO.TXT");
    WriteText(Work / "A.TXT", "alpha\r\n");
    WriteText(Work / "b.txt", "beta\r\n");
    ASSERT_TRUE(RunCpm("ERA A.TXT\\rUSER 3\\rSAVE 1 X.COM\\rDIR\\r"));
    EXPECT_TRUE(ShowsRow("A: X        COM")) << Output;
    EXPECT_EQ(ReadBytes(Work / "3" / "X.COM").size(), 256u);
    EXPECT_FALSE(fs::exists(Work / "A.TXT"));
    EXPECT_EQ(nbtest::ReadText(Work / "b.txt"), "beta\r\n");

    // Back in the drive, X.COM is user 3's again.
    ASSERT_TRUE(RunCpm("USER 3\\rDIR\\rUSER 0\\rDIR\\r"));
    EXPECT_TRUE(ShowsRow("A: X        COM")) << Output;
    EXPECT_TRUE(ShowsRow("A: B        TXT")) << Output;
}

// A take-out that cannot write back (here the user folder "3" cannot be made, a file has its
// name) keeps the whole image, says once where, and the next run does not lose it either.
TEST_F(CpmSystemTest, ATakeOutThatFailsSaysOnceWhereTheImageIs)
{
    WriteText(Work / "3", "in the way\r\n");
    std::ostringstream out, err;
    EXPECT_EQ(nb::RunHeadless({"--headless", "--unthrottled", "--cpm", "--disk-a", "work", "--seconds", "2",
                               "--type", "USER 3\\rSAVE 1 X.COM\\r"},
                              Home, out, err),
              1);
    const std::string kept = (Home / "Discs" / "work.unsaved.dsk").string();
    const std::string text = err.str();
    ASSERT_NE(text.find("kept as " + kept), std::string::npos) << text;
    EXPECT_EQ(text.find("kept as", text.find("kept as") + 1), std::string::npos) << text;
    EXPECT_EQ(fs::file_size(kept), 819200u);
    EXPECT_EQ(nbtest::ReadText(Work / "3"), "in the way\r\n");
    EXPECT_TRUE(fs::exists(Work / "HELLO.TXT"));
    EXPECT_FALSE(fs::exists(Home / "Discs" / ".work.inuse.dsk"));
}

// The two machines the disk system runs on: their options, the programs' space the BDOS
// address at 0006h gives, and what the VF display says.
struct TDiskMachine {
    const char* Name;
    std::vector<std::string> Options;
    const char* Space;
    const char* Display;
    const char* MemoryTop;  // 256 bytes under the BDOS
    size_t NameAt;          // where in System.Dsk the name of the machine's system lies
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
    ::testing::Values(TDiskMachine{"Disk32K", {"--cpm"}, "TPA 0100-71FC 28925 BYTES", "VF: CP/M 2.2 32K", "70FD", 3},
                      TDiskMachine{"Expansion64K", {"--exp", "--cpm"}, "TPA 0100-DCFF 56320 BYTES", "VF: CP/M 2.2 64K", "DC00", 512 + 3}),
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

// Keys typed while a program is busy wait for it, beyond what the key buffer holds: the
// command lines typed during the memory test all run after it.
TEST_P(CpmMachineTest, KeysTypedAheadOfABusyProgramWaitForIt)
{
    Assemble("tpa");
    ASSERT_TRUE(RunCpm("TPA\\rDIR\\rTYPE HELLO.TXT\\r", {}, "10"));
    EXPECT_TRUE(ShowsRow("FILLED OK")) << Output;
    EXPECT_TRUE(ShowsRow("A>TYPE HELLO.TXT")) << Output;
    EXPECT_TRUE(ShowsRow("its second line")) << Output;
}

// A C program as classic CP/M software: its command tail, line input with its editing keys,
// direct console I/O and the status, FCB files at random with a hole, all memory from its end
// to under the BDOS as one file's record buffers, a screen drawn with ANSI codes, and ^C typed
// ahead ending its last line with a warm start. The folder gets each file as CP/M left it.
TEST_P(CpmMachineTest, AClassicCProgramRuns)
{
    Compile("classic");
    ASSERT_TRUE(RunCpm("CLASSIC a b\\rab\\x08c\\rxyz\\x15123\\rfoo\\x18bar\\rQZ\\x03",
                       {"--save-disk", (Home / "saved.dsk").string()}, "20"));
    for (const char* row : {"TAIL [ A B] FCB1 A           FCB2 B", "GOT [ac] 02", "LINE? xyz#", "      123",
                            "GOT [123] 03", "GOT [bar] 03", "KEY? K=51", "STATUS? S=FFZ C=5A", "FILES DONE",
                            "                             MIDDLE", "ALL PASSED", "A>"})
        EXPECT_TRUE(ShowsRow(row)) << row << "\n"
                                   << Output;
    EXPECT_FALSE(Shows("FAIL") || Shows("NOT REACHED")) << Output;
    EXPECT_EQ(ScreenRows().at(17).substr(0, 35), std::string(29, ' ') + "MIDDLE") << Output;

    // RENAMED.DAT: records 0-199 and 300 written, the rest as the disk holds it, which cpmtools
    // reads from the image the same.
    const std::vector<uint8_t> renamed = ReadBytes(Work / "RENAMED.DAT");
    ASSERT_EQ(renamed.size(), 301u * 128) << Output;
    for (int r = 0; r < 200; ++r)
        for (int j = 0; j < 128; ++j)
            ASSERT_EQ(renamed[r * 128 + j], static_cast<uint8_t>(r + j)) << "record " << r;
    EXPECT_EQ(std::vector<uint8_t>(renamed.begin() + 300 * 128, renamed.end()), std::vector<uint8_t>(128, 0x5A));
    fs::copy_file(CPM_DISKDEFS, Home / "diskdefs");
    const std::string cpmcp = "cd " + Quote(Home) + " && " + CPMCP + " -f nb800 saved.dsk 0:RENAMED.DAT copied";
    ASSERT_EQ(std::system(cpmcp.c_str()), 0);
    EXPECT_EQ(ReadBytes(Home / "copied"), renamed);
    EXPECT_FALSE(fs::exists(Work / "CTEST.DAT"));
    EXPECT_FALSE(fs::exists(Work / "SCRATCH.$$$"));

    unsigned from = 0, to = 0;
    const size_t at = Output.find("MEM FROM ");
    ASSERT_NE(at, std::string::npos) << Output;
    ASSERT_EQ(std::sscanf(Output.c_str() + at, "MEM FROM %4x TO %4x", &from, &to), 2) << Output;
    EXPECT_EQ(to, std::stoul(GetParam().MemoryTop, nullptr, 16));
    std::vector<uint8_t> memory((to - from) / 128 * 128);
    for (size_t i = 0; i < memory.size(); ++i)
        memory[i] = static_cast<uint8_t>((from + i) ^ ((from + i) >> 8));
    EXPECT_EQ(ReadBytes(Work / "MEMORY.DAT"), memory);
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

// The 64 KB system's first sector says how many sectors to load from DD00h; a count of none, or
// of more than end below the system's buffers at FA00h, is refused before anything is loaded.
TEST_F(CpmSystemTest, TheBootRefusesA64KSectorCountThatDoesNotFit)
{
    Machine = {"--exp", "--cpm"};
    const std::vector<uint8_t> tracks = ReadBytes(Home / "Discs" / "System.Dsk");
    ASSERT_EQ(tracks.size(), 10240u);
    ASSERT_EQ(std::string(tracks.begin() + 512 + 3, tracks.begin() + 512 + 7), "NB64");
    for (const uint8_t count : {0, 15, 19}) {
        std::vector<uint8_t> changed = tracks;
        changed[512 + 24] = count;
        WriteFile(Home / "Discs" / "System.Dsk", changed);
        ASSERT_TRUE(RunCpm(""));
        EXPECT_TRUE(ShowsRow("The disk in drive A has no system tracks")) << int(count) << "\n"
                                                                          << Output;
        EXPECT_TRUE(ShowsRow("VF: NEWBRAIN MONITOR")) << int(count) << "\n"
                                                      << Output;
    }
    // 14 sectors, the most that fit, load and start the system as it is.
    std::vector<uint8_t> most = tracks;
    most[512 + 24] = 14;
    WriteFile(Home / "Discs" / "System.Dsk", most);
    ASSERT_TRUE(RunCpm(""));
    EXPECT_TRUE(ShowsRow("VF: CP/M 2.2 64K")) << Output;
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

// A program's list output (function 5) reaches the machine's printer, and the BIOS says the
// printer is ready.
TEST_P(CpmMachineTest, ListOutputReachesThePrinter)
{
    Assemble("list");
    const fs::path printed = Home / "printed.txt";
    ASSERT_TRUE(RunCpm("LIST\\r", {"--printer", printed.string()}));
    EXPECT_TRUE(ShowsRow("PRINTER READY")) << Output;
    ASSERT_TRUE(fs::exists(printed)) << Output;
    EXPECT_NE(nbtest::ReadText(printed).find("\nPrinted through the BDOS\r\n"), std::string::npos)
        << nbtest::ReadText(printed);
}

// A program's rows, through function 9 or a character at a time through function 2, stop at
// ^S until the next key, and ^C then ends the program; any other key typed meanwhile waits for
// its function 1, which shows it after the last row, and KEY and its code.
TEST_P(CpmMachineTest, ProgramOutputPausesAtCtrlSAndStopsAtCtrlC)
{
    Assemble("many");
    struct Case {
        const char* Keys;
        std::vector<std::string> Shown;
        std::vector<std::string> NotShown;
    };
    const Case cases[] = {
        {"\\x13", {}, {"row 1500", "A>"}},                   // paused
        {"\\x13\\x11y", {"row 1500y", "KEY 79", "A>"}, {}},  // on again; y read afterwards
        {"\\x13\\x03", {"A>"}, {"row 1500"}},                // stopped
        {"x", {"row 1500x", "KEY 78", "A>"}, {}},            // kept for the next input
    };
    for (const char* tail : {"", " 2"})
        for (const Case& c : cases) {
            ASSERT_TRUE(RunCpm(std::string("MANY") + tail + "\\r" + c.Keys, {}, "40"));
            for (const std::string& row : c.Shown)
                EXPECT_TRUE(ShowsRow(row)) << tail << c.Keys << ": " << row << "\n"
                                           << Output;
            for (const std::string& row : c.NotShown)
                EXPECT_FALSE(ShowsRow(row)) << tail << c.Keys << ": " << row << "\n"
                                            << Output;
        }
}

// ^P, typed while a program shows its rows or at the command line, echoes the console on the
// printer until ^P again or the warm start.
TEST_P(CpmMachineTest, CtrlPEchoesTheConsoleOnThePrinter)
{
    Assemble("many");
    struct Case {
        const char* Keys;
        std::vector<std::string> Printed;
        std::string NotPrinted;
    };
    const Case cases[] = {
        {"MANY\\r\\x10yDIR\\r", {"row 1500y", "KEY 79"}, "HELLO"},  // off after the warm start
        {"\\x10DIR\\r", {"DIR", "A: HELLO    TXT"}, "KEY"},
        {"\\x10DIR\\r\\x10TYPE HELLO.TXT\\r", {"A: HELLO    TXT"}, "Hello from"},  // off again
    };
    for (const Case& c : cases) {
        const fs::path printed = Home / "printed.txt";
        fs::remove(printed);
        ASSERT_TRUE(RunCpm(c.Keys, {"--printer", printed.string()}, "60"));
        const std::string paper = fs::exists(printed) ? nbtest::ReadText(printed) : "";
        for (const std::string& text : c.Printed)
            EXPECT_NE(paper.find(text), std::string::npos) << c.Keys << ": " << text << "\n"
                                                           << paper;
        EXPECT_EQ(paper.find(c.NotPrinted), std::string::npos) << c.Keys << "\n"
                                                               << paper;
    }
}

// The terminal program sends every control code and sequence; each leaves its text where the
// terminal puts it (the script's comments say which row each line of it fills).
TEST_P(CpmMachineTest, TheTerminalPutsTheTextWhereEachSequenceSays)
{
    Assemble("term");
    ASSERT_TRUE(RunCpm("TERM\\r"));
    const std::string w80(80, 'w');
    const std::string bottom = "ww" + std::string(76, ' ') + "zz";
    const std::vector<std::string> expected = {
        "",                      // ESC M at the top moved every row down; ^Z, 2J and 1J cleared
        "Home",                  // ^^ after ESC[1;10H
        "    xxxx",              // ESC[1J: the rows above and the line up to the cursor
        "         B         F",  // ESC[r;cH, ESC[r;cf
        "     adm",              // ESC = r c
        "       vt52",           // ESC Y r c; ESC ( B shows nothing
        "         X",            // ESC[nB, ESC[nC, ESC[A, ESC[nD, ESC[C
        "            U R",
        "    w        D",  // ESC D, ESC B, ESC C, ESC A
        "aZc",
        "   q",
        "   U",  // ^H, ^K, ^J, ^L, ^M
        "MxQz R",
        "KEEP",          // ESC[K
        "      KEEP",    // ESC[1K
        "",              // ESC[2K
        "KEEP",          // ESC K
        "KEEP",          // ESC[0K
        "revnbp",        // ESC[7m, ESC[27m, ESC[1;7m, ESC[m (shown plain here)
        "LINE1",         // ESC[L moved it down, ESC[M took LINE2 out
        "LINE3    s u",  // ESC 7 and ESC 8, ESC[s and ESC[u
        "bel",           // ESC[J: the line from the cursor and the rows below
        w80,             // 82 characters wrap onto the next row
        bottom,          // the last place written: no scroll
    };
    std::vector<std::string> rows = ScreenRows();
    ASSERT_GE(rows.size(), expected.size()) << Output;
    for (size_t r = 0; r < expected.size(); ++r) {
        rows[r].erase(rows[r].find_last_not_of(' ') + 1);
        EXPECT_EQ(rows[r], expected[r]) << "row " << r << "\n"
                                        << Output;
    }
    EXPECT_FALSE(Shows("garbage") || Shows("trash") || Shows("GONE") || Shows("LINE2") || Shows("yyyy")) << Output;
}

// Texts through function 9 land as function 2 would put them a character at a time: TABs as
// spaces to the next column of eight, a text that runs on into 6000h (where the 64 KB system's
// kernel map has another page), one shown with the interrupts off.
TEST_P(CpmMachineTest, PrintedTextsShowWhereverTheyLie)
{
    Assemble("print");
    ASSERT_TRUE(RunCpm("PRINT\\r"));
    EXPECT_TRUE(ShowsRow("a       b               c")) << Output;
    EXPECT_TRUE(ShowsRow("ACROSS THE SLOTS 5FF8-6012")) << Output;
    EXPECT_TRUE(ShowsRow("NO INTERRUPTS")) << Output;
    EXPECT_TRUE(ShowsRow("x       y")) << Output;
    EXPECT_TRUE(ShowsRow("PRINTED")) << Output;
    EXPECT_TRUE(ShowsRow("A>")) << Output;
}

// A prompt shown a character at a time is on the screen while the program waits for its key.
TEST_P(CpmMachineTest, APromptShowsBeforeTheKeyIsRead)
{
    Assemble("prompt");
    ASSERT_TRUE(RunCpm("PROMPT\\r"));
    EXPECT_TRUE(ShowsRow("NAME?")) << Output;
    EXPECT_FALSE(Shows("GOT IT")) << Output;
}

// What a program shows reaches the screen though it never calls the system again.
TEST_P(CpmMachineTest, TextShowsWithoutAnotherCallAfterIt)
{
    Assemble("prompt");
    ASSERT_TRUE(RunCpm("PROMPT\\rQ"));
    EXPECT_TRUE(ShowsRow("NAME?Q")) << Output;
    EXPECT_TRUE(ShowsRow("GOT IT")) << Output;
}

// The same with the interrupts off for good.
TEST_P(CpmMachineTest, TextShowsWithTheInterruptsOffAndNoCallAfterIt)
{
    Assemble("quiet");
    ASSERT_TRUE(RunCpm("QUIET\\r"));
    EXPECT_TRUE(ShowsRow("A>QUIET")) << Output;
    EXPECT_TRUE(ShowsRow("INTERRUPTS OFF")) << Output;
}

// A hundred rows a character at a time while the interrupts run and the screen scrolls: each
// row shows once, in order, none lost.
TEST_P(CpmMachineTest, RowsPrintedWhileTheScreenScrollsShowInOrder)
{
    Assemble("rows");
    ASSERT_TRUE(RunCpm("ROWS\\r", {}, "3"));
    const std::vector<std::string> rows = ScreenRows();
    const auto last = std::find_if(rows.begin(), rows.end(), [](const std::string& Row) { return Row.rfind("ROW 0100", 0) == 0; });
    ASSERT_NE(last, rows.end()) << Output;
    ASSERT_GE(last - rows.begin(), 20) << Output;
    for (int back = 0; back <= last - rows.begin(); ++back) {
        char text[16];
        std::snprintf(text, sizeof text, "ROW %04d", 100 - back);
        EXPECT_EQ((last - back)->substr(0, 9), std::string(text) + " ") << Output;
    }
    EXPECT_TRUE(std::any_of(last + 1, rows.end(), [](const std::string& Row) { return Row.rfind("A> ", 0) == 0; })) << Output;
}

// Ctrl+A..Ctrl+Z and Ctrl+[ \ ] ^ _ typed as \xHH reach a program through the BIOS as their
// codes; 08h and 09h type the PC's Backspace and Tab keys (DEL and space on the NewBrain).
TEST_P(CpmMachineTest, ControlKeysTypedReachAProgramAsTheirCodes)
{
    Assemble("keys");
    std::string keys = "KEYS\\r";
    std::string expected;
    for (int code = 1; code < 32; ++code) {
        if (code == 0x0A)
            continue;  // a line feed is not typed: CR alone ends a typed line
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02x", code);
        keys += hex;
        std::snprintf(hex, sizeof hex, "%02X ", code == 8 ? 0x7F : code == 9 ? 0x20
                                                                             : code);
        expected += hex;
    }
    // No notation but \xHH: ^ is itself, a \x without two hex digits too; \\ is a backslash.
    keys += "^Az\\x4g\\\\.";
    expected += "5E 41 7A 5C 78 34 67 5C";
    ASSERT_TRUE(RunCpm(keys));
    const std::vector<std::string> rows = ScreenRows();
    const auto command = std::find_if(rows.begin(), rows.end(), [](const std::string& Row) { return Row.rfind("A>KEYS", 0) == 0; });
    ASSERT_NE(command, rows.end()) << Output;
    std::string shown;
    for (auto row = command + 1; row != rows.end() && row->rfind("A>", 0) != 0; ++row)
        shown += *row;
    shown.erase(shown.find_last_not_of(' ') + 1);
    EXPECT_EQ(shown, expected) << Output;
}

// Line input as CP/M edits it: each row of keys typed to a program that reads lines of at most
// 8 characters and shows each below it in hex (its length first); the rows the screen shows.
TEST_F(CpmSystemTest, LineInputEditsAsCpmDoes)
{
    struct Case {
        const char* Keys;
        std::vector<std::string> Rows;
    };
    const Case cases[] = {
        {"ab\\x08c\\r", {"ac", ":02 61 63"}},                             // Backspace (DEL here)
        {"xyz\\x15123\\r", {"xyz#", "123", ":03 31 32 33"}},              // ^U: the line again
        {"foo\\x18bar\\r", {"bar", ":03 62 61 72"}},                      // ^X: all taken back
        {"a\\x01b\\r", {"a^Ab", ":03 61 01 62"}},                         // kept, shown as ^A
        {"a\\x01\\x08b\\r", {"ab", ":02 61 62"}},                         // taken back whole
        {"ab\\x12c\\r", {"ab#", "abc", ":03 61 62 63"}},                  // ^R: shown again
        {"ab\\x05cd\\r", {"ab", "cd", ":04 61 62 63 64"}},                // ^E: a new row
        {"a\\x10b\\r", {"ab", ":02 61 62"}},                              // ^P: not kept
        {"a\\x03\\r", {"a^C", ":02 61 03"}},                              // ^C later is kept
        {"abcdefghij\\r", {":08 61 62 63 64 65 66 67 68", ":02 69 6A"}},  // a full buffer ends it
        {"\\x03DIR", {"A>DIR"}},                                          // ^C first: warm start
    };
    Assemble("lines");
    for (const Case& c : cases) {
        ASSERT_TRUE(RunCpm(std::string("LINES\\r") + c.Keys + "\\r"));
        for (const std::string& row : c.Rows)
            EXPECT_TRUE(ShowsRow(row)) << c.Keys << ": " << row << "\n"
                                       << Output;
    }
}

// Inside the machine: reversed characters show reversed on the screen, and ESC[?25l keeps the
// cursor off while the program waits for a key, until ESC[?25h brings it back.
TEST_F(CpmSystemTest, ReversedTextAndTheCursorShowOnTheScreen)
{
    Assemble("term");
    TManualClock clock;
    nb::TEmulator emulator(clock);
    emulator.Config.Home = Home;
    emulator.Config.WithCPM = true;
    emulator.Loop.Throttled = false;
    ASSERT_TRUE(emulator.Keyboard.LoadKeyMaps(Home).empty());
    emulator.Start();
    emulator.Machine()->Disk()->Drives().SetDir1("work");
    auto run = [&emulator](double Seconds) {
        const int64_t end = emulator.Loop.CyclesRun() + static_cast<int64_t>(Seconds * 4000000);
        while (emulator.Loop.CyclesRun() < end)
            emulator.Loop.Tick();
    };
    run(1);
    ASSERT_TRUE(emulator.Import("TERM\r"));
    run(1);
    // Lit pixels of the text cell (column, row) of the 80-column screen: 8 x 20 of the frame.
    const nb::TFrameBuffer& frame = emulator.Surface;
    auto lit = [&frame](int Column, int Row) {
        int count = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 8; ++x)
                count += frame.At(2 + 8 * Column + x, 2 + 20 * Row + y) != frame.At(0, 0);
        return count;
    };
    const std::vector<std::string> rows = emulator.Machine()->Screen().TextRows();
    ASSERT_GT(rows.size(), 23u);
    ASSERT_EQ(rows[18].substr(0, 6), "revnbp");
    const bool reversed[] = {true, true, true, false, true, false};
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(lit(c, 18) > 80, reversed[c]) << "column " << c << ": " << lit(c, 18) << " pixels lit";

    // The cursor stays on the last place written, (79, 23); its blink would reverse the cell.
    auto reversedWhileWaiting = [&] {
        bool seen = false;
        for (int i = 0; i < 20; ++i) {
            run(0.05);
            seen = seen || lit(79, 23) > 80;
        }
        return seen;
    };
    EXPECT_FALSE(reversedWhileWaiting());
    ASSERT_TRUE(emulator.Import(" "));
    EXPECT_TRUE(reversedWhileWaiting());
    emulator.Machine()->Disk()->Drives().SetDir1("");
}

}  // namespace
}  // namespace fwtest
