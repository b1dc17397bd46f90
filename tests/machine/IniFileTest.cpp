// Ini files as users edit them by hand.
#include "MachineFixture.h"

#include "foundation/IniFile.h"

#include <fstream>
#include <stdexcept>

#include <sys/stat.h>

namespace nbtest {
namespace {

class IniFileTest : public MachineTest {};

TEST_F(IniFileTest, ReadsHandEditedText)
{
    WriteText(Home / "x.ini", "; a comment\r\n[memorymap]\r\n  120 = \\DataPack\\A#B.rom \r\n120=second\r\n"
                              "junk line\r\n[MainSlots]\r\n4=\r\n");
    const nb::TIniFile ini = nb::TIniFile::Load(Home / "x.ini");
    EXPECT_EQ(ini.ReadString("MemoryMap", "120", ""), "\\DataPack\\A#B.rom");  // first key wins
    EXPECT_TRUE(ini.HasKey("MAINSLOTS", "4"));
    EXPECT_EQ(ini.ReadString("MainSlots", "4", "none"), "");
    EXPECT_EQ(ini.ReadString("MainSlots", "5", "none"), "none");
    EXPECT_EQ(ini.ReadString("Missing", "1", "d"), "d");
    EXPECT_EQ(nb::TIniFile::Load(Home / "absent.ini").Text(), "");
}

TEST_F(IniFileTest, WritesSectionsInOrderAndReadsBack)
{
    nb::TIniFile ini;
    ini.WriteString("MemoryMap", "96", "RAM");
    ini.WriteString("MainSlots", "0", "107");
    ini.WriteString("memorymap", "96", "x.rom");
    EXPECT_EQ(ini.Text(), "[MemoryMap]\n96=x.rom\n\n[MainSlots]\n0=107\n\n");
    ini.Save(Home / "y.ini");
    EXPECT_EQ(ReadText(Home / "y.ini"), ini.Text());
    EXPECT_TRUE(SaveTemporaries(Home).empty());
    // A folder cannot be written as a file: the error names it, nothing is left behind.
    fs::create_directories(Home / "dir.ini");
    EXPECT_THROW(ini.Save(Home / "dir.ini"), std::runtime_error);
    EXPECT_TRUE(fs::is_directory(Home / "dir.ini"));
    EXPECT_TRUE(SaveTemporaries(Home).empty());
}

// Files that are no settings file are refused at once with a message naming them: none is
// waited on or read whole.
TEST_F(IniFileTest, RefusesWhatIsNoSettingsFile)
{
    fs::create_directories(Home / "folder.ini");
    ASSERT_EQ(mkfifo((Home / "fifo.ini").c_str(), 0644), 0);
    {
        std::ofstream(Home / "huge.ini");
    }
    fs::resize_file(Home / "huge.ini", nb::MaxSettingsFileBytes + 1);
    const struct {
        fs::path File;
        std::string Error;
    } cases[] = {{Home / "folder.ini", "folder.ini is a folder, not a file"},
                 {Home / "fifo.ini", "fifo.ini is not a plain file"},
                 {"/dev/zero", "/dev/zero is not a plain file"},
                 {Home / "huge.ini", "huge.ini holds 4194305 bytes, more than the 4194304"}};
    for (const auto& c : cases) {
        try {
            nb::TIniFile::Load(c.File);
            ADD_FAILURE() << c.File << " was read";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.Error), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace nbtest
