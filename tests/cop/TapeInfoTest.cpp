// Tapes: "_Dir.txt", the position on the tape, adding files.
#include "cop/TapeInfo.h"
#include "foundation/StatusSink.h"

#include "MachineFixture.h"

namespace nbtest {
namespace {

// Gives a test its own directory under the system's temp path, named after the running test, so
// tests in this suite don't see one another's tapes. It needs a test to be running, since
// current_test_info() is null outside one.
fs::path TestHome()
{
    return fs::temp_directory_path() / "nb-tape-tests" / ::testing::UnitTest::GetInstance()->current_test_info()->name();
}

class TapeInfoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A run that was killed never reaches TearDown, so what it left is removed here before the
        // test starts.
        fs::remove_all(Home);
        fs::create_directories(Home / "Basic");
        Status.OnMessage = [this](const std::string& Text) { Messages.push_back(Text); };
    }
    void TearDown() override { fs::remove_all(Home); }

    fs::path Home = TestHome();
    nb::TStatusSink Status;
    std::vector<std::string> Messages;
    // Tape is initialised from Home and Status, and members are built in order of declaration, so
    // it has to stay below both.
    nb::TTapeInfo Tape{Home, Status};
};

TEST_F(TapeInfoTest, LoadAndWalkATape)
{
    // A tape copied from Windows: folder and list in other letter cases, CR LF lines.
    WriteText(Home / "Basic" / "GAMES" / "_DIR.TXT", "Alpha.bas\r\nBeta.bin\r\nGamma.bas\r\n");
    Tape.LoadTape("games");
    ASSERT_TRUE(Tape.TapeLoaded());
    EXPECT_EQ(Status.Panel(2), "games");
    EXPECT_EQ(Status.Panel(0), "Alpha.bas");
    EXPECT_EQ(Tape.Files(), (std::vector<std::string>{"Alpha.bas", "Beta.bin", "Gamma.bas"}));

    // Loading puts the tape on entry 0, so three steps forward give entries 1, 2 and then 0 again.
    // The PrevFile after the loop wraps the other way, from 0 to 2.
    std::vector<std::string> seen;
    for (int i = 0; i < 3; ++i) {
        Tape.NextFile();
        seen.push_back(Tape.GetNextFileName());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"Beta.bin", "Gamma.bas", "Alpha.bas"}));
    Tape.PrevFile();
    EXPECT_EQ(Tape.GetNextFileName(), "Gamma.bas");
    Tape.FirstFile();
    EXPECT_EQ(Tape.CurrentFile(), 0);
    Tape.Lastfile();
    EXPECT_EQ(Tape.CurrentFile(), 2);

    // The tape stands on entry 2, listed as "Gamma.bas", while the file on disk is "gamma.BAS".
    // The path returned must carry the spelling on disk, or opening it would fail where file names
    // are case-sensitive.
    WriteText(Home / "Basic" / "GAMES" / "gamma.BAS", "x");
    EXPECT_EQ(Tape.GetFileName(), Home / "Basic" / "GAMES" / "gamma.BAS");

    Tape.Eject();
    EXPECT_FALSE(Tape.TapeLoaded());
    EXPECT_EQ(Status.Panel(2), "No Tape");
    EXPECT_EQ(Tape.GetNextFileName(), "Noname");
}

TEST_F(TapeInfoTest, InvalidTapesLoadNothing)
{
    fs::create_directories(Home / "Basic" / "EMPTYDIR");
    WriteText(Home / "_Dir.txt", "Outside.bas\n");  // a list one level up must not be reachable
    for (const std::string name : {"EMPTYDIR", "MISSING", "..", "../Basic", "/tmp"}) {
        // Cleared for each name, so the comparison below proves that one load gives exactly one
        // message.
        Messages.clear();
        Tape.LoadTape(name);
        EXPECT_FALSE(Tape.TapeLoaded()) << name;
        EXPECT_EQ(Messages, (std::vector<std::string>{"Invalid Tape Directory"})) << name;
    }
}

TEST_F(TapeInfoTest, EmptyListAndUnsafeLines)
{
    WriteText(Home / "Basic" / "T" / "_Dir.txt", "../../secret.bas\n\nsub/x.bas\n");
    Tape.LoadTape("T");
    ASSERT_TRUE(Tape.TapeLoaded());
    EXPECT_TRUE(Tape.Files().empty());
    // A loaded tape without usable entries has position -1, and moving must leave it there instead
    // of wrapping to an entry that does not exist.
    EXPECT_EQ(Tape.CurrentFile(), -1);
    Tape.NextFile();
    Tape.PrevFile();
    Tape.FirstFile();
    EXPECT_EQ(Tape.CurrentFile(), -1);
    EXPECT_EQ(Tape.GetNextFileName(), "Noname");
    EXPECT_TRUE(Tape.GetFileName().empty());
}

// Lines refused as unsafe stay in "_Dir.txt" through a save to the tape; the status says how many.
TEST_F(TapeInfoTest, RefusedLinesAreKeptAndCounted)
{
    const fs::path list = Home / "Basic" / "T" / "_Dir.txt";
    WriteText(list, "One.bas\r\n..\\up.bas\r\n\r\nsub/x.bas\r\nTwo.bas\r\n");
    Tape.LoadTape("T");
    EXPECT_EQ(Tape.Files(), (std::vector<std::string>{"One.bas", "Two.bas"}));
    // Two of the five lines are refused; the blank one is dropped without being counted.
    EXPECT_EQ(Status.Panel(1), "_Dir.txt: 2 lines skipped (not plain file names)");
    Tape.AddFile("Three.bas");
    // The save keeps the refused lines at their old places among the good ones, drops the blank
    // line and puts the new name last.
    EXPECT_EQ(ReadText(list), "One.bas\r\n..\\up.bas\r\nsub/x.bas\r\nTwo.bas\r\nThree.bas\r\n");
    EXPECT_EQ(Tape.Files(), (std::vector<std::string>{"One.bas", "Two.bas", "Three.bas"}));
}

TEST_F(TapeInfoTest, AddFileListsEachNameOnce)
{
    const fs::path list = Home / "Basic" / "T" / "_Dir.txt";
    WriteText(list, "One.bas\n");
    Tape.LoadTape("T");
    // A full path is cut to its file name and compared without regard to case, so "ONE.bas" counts
    // as "One.bas". The bare LF still in the file shows that the list was not rewritten.
    Tape.AddFile((Home / "Basic" / "T" / "ONE.bas").string());
    EXPECT_EQ(ReadText(list), "One.bas\n");
    Tape.AddFile("Two.bin");
    // A real addition writes the whole list again, so the old line changes from LF to CR LF too.
    EXPECT_EQ(ReadText(list), "One.bas\r\nTwo.bin\r\n");
    EXPECT_EQ(Tape.Files().size(), 2u);
}

}  // namespace
}  // namespace nbtest
