// Where the program folder is: a build's own folder, or a user's folder filled
// from an installation's shared data.
#include "MachineFixture.h"

#include "foundation/ProgramHome.h"

namespace nbtest {
namespace {

class ProgramHomeTest : public MachineTest {
protected:
    // An installation: PREFIX/bin and PREFIX/share/newbrain with a ROM and the key maps.
    void SetUp() override
    {
        MachineTest::SetUp();
        Bin = Home / "prefix" / "bin";
        Data = Home / "prefix" / "share" / "newbrain";
        fs::create_directories(Bin);
        WriteText(Data / "Keymap.txt", "K#65=27\n");
        WriteText(Data / "roms" / "ef1x.rom", "firmware");
    }
    fs::path Bin, Data;
};

TEST_F(ProgramHomeTest, ABuildIsItsOwnProgramFolder)
{
    WriteText(Bin / "Keymap.txt", "");  // beside the executable: a build or an unpacked copy
    EXPECT_EQ(nb::FindProgramHome(Bin, (Home / "xdg").string(), (Home / "user").string()), Bin);
    fs::remove_all(Data);
    fs::remove(Bin / "Keymap.txt");
    EXPECT_EQ(nb::FindProgramHome(Bin, (Home / "xdg").string(), (Home / "user").string()), Bin);
    EXPECT_FALSE(fs::exists(Home / "xdg"));
}

TEST_F(ProgramHomeTest, AnInstallationGivesEachUserAFolderFilledFromItsData)
{
    const fs::path home = nb::FindProgramHome(Bin, (Home / "xdg").string(), (Home / "user").string());
    EXPECT_EQ(home, Home / "xdg" / "newbrain");
    EXPECT_EQ(ReadText(home / "Keymap.txt"), "K#65=27\n");
    EXPECT_EQ(ReadText(home / "roms" / "ef1x.rom"), "firmware");

    // The user's own files stay; files new in the installation arrive.
    WriteText(home / "Keymap.txt", "K#66=44\n");
    fs::remove(home / "roms" / "ef1x.rom");
    WriteText(home / "roms" / "cd.rom", "mine");
    WriteText(Data / "Keymap1.txt", "K#8=60\n");
    WriteText(Data / "roms" / "cd.rom", "firmware");
    EXPECT_EQ(nb::FindProgramHome(Bin, (Home / "xdg").string(), (Home / "user").string()), home);
    EXPECT_EQ(ReadText(home / "Keymap.txt"), "K#66=44\n");
    EXPECT_EQ(ReadText(home / "roms" / "cd.rom"), "mine");
    EXPECT_EQ(ReadText(home / "roms" / "ef1x.rom"), "firmware");
    EXPECT_EQ(ReadText(home / "Keymap1.txt"), "K#8=60\n");
}

TEST_F(ProgramHomeTest, WithoutXdgDataHomeTheFolderIsUnderHome)
{
    // A relative XDG_DATA_HOME does not count.
    EXPECT_EQ(nb::FindProgramHome(Bin, "relative", (Home / "user").string()), Home / "user" / ".local" / "share" / "newbrain");
    EXPECT_TRUE(fs::is_regular_file(Home / "user" / ".local" / "share" / "newbrain" / "Keymap.txt"));
    EXPECT_THROW(nb::FindProgramHome(Bin, "", ""), std::runtime_error);
}

}  // namespace
}  // namespace nbtest
