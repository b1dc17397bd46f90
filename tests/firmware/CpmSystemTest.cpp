// The open disk system in the headless front end: the disk configuration boots from the system
// tracks to the command line, which lists, shows, saves, renames and erases the disk folder's
// files and runs real CP/M programs: one assembled here by pasmo that copies a file through the
// BDOS, and ZEXDOC, which no one here wrote. cpmtools reads what they wrote back from the image.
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
        fs::create_directories(Work);
        fs::copy_file(ImageDir / "System.Dsk", Home / "Discs" / "System.Dsk");
        WriteText(Work / "HELLO.TXT", "Hello from a text file\r\nits second line\r\n\x1A");
    }

    // Boots the disk system with "work" in drive A, types Keys at its prompt and prints the
    // screen; further arguments follow.
    bool RunCpm(const std::string& Keys, std::vector<std::string> More = {})
    {
        std::vector<std::string> args = {"--cpm", "--disk-a", "work", "--seconds", "2", "--type", Keys, "--print-screen"};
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

    fs::path Work;  // the disk folder in drive A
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

TEST_F(CpmSystemTest, ZexdocRunsFromDriveA)
{
    fs::copy_file(ZEXDOC, Work / "ZEXDOC.COM");
    ASSERT_TRUE(RunCpm("ZEXDOC\\r"));
    EXPECT_TRUE(ShowsRow("Z80 instruction exerciser")) << Output;
    EXPECT_TRUE(Shows("\n<adc,sbc> hl,<bc,de,hl,sp>....")) << Output;
}

TEST_F(CpmSystemTest, ADiskWithoutTheSystemLeavesAMessageAndTheMonitor)
{
    std::vector<uint8_t> tracks = ReadBytes(Home / "Discs" / "System.Dsk");
    tracks[3] = 'X';  // not our system
    WriteFile(Home / "Discs" / "System.Dsk", tracks);
    ASSERT_TRUE(RunCpm(""));
    EXPECT_TRUE(ShowsRow("The disk in drive A has no system tracks")) << Output;
    EXPECT_TRUE(ShowsRow("NEWBRAIN MONITOR")) << Output;
}

}  // namespace
}  // namespace fwtest
