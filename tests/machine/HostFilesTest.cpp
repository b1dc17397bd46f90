// Saving files over the user's files: what is beside the target, and what a failed save leaves.
#include "foundation/HostFiles.h"

#include "../TestFiles.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <set>
#include <stdexcept>

#include <sys/resource.h>

namespace nbtest {
namespace {

// In a child process: a save of 100000 bytes where no file may grow past 4 KB; exits 0 when the
// save failed with an error naming the file.
[[noreturn]] void SaveWithinAFileSizeLimit(const fs::path& File)
{
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
    try {
        nb::WriteFileAtomically(File, std::string(100000, 'x'));
    } catch (const std::runtime_error& error) {
        std::exit(std::string(error.what()).find(File.filename().string()) != std::string::npos ? 0 : 2);
    }
    std::exit(1);
}

class HostFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        Dir = fs::temp_directory_path() / "nb-hostfiles-tests" / info->name();
        fs::remove_all(Dir);
        fs::create_directories(Dir / "folder");
        WriteText(Dir / "outside.txt", "outside");
    }
    void TearDown() override { fs::remove_all(Dir); }

    std::set<std::string> Names() const
    {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(Dir / "folder"))
            names.insert(entry.path().filename().string());
        return names;
    }

    fs::path Dir;
};

// Files and links beside the target whose names a save might once have used for itself.
TEST_F(HostFilesTest, SaveLeavesNeighboursAlone)
{
    const fs::path folder = Dir / "folder";
    WriteText(folder / "GAME.BAS", "old");
    WriteText(folder / "GAME.BAS.tmp", "the user's own file");
    fs::create_symlink(Dir / "outside.txt", folder / "GAME.BAS.tmp~");
    fs::create_symlink(Dir / "outside.txt", folder / "README.TXT.tmp");
    const std::set<std::string> before = Names();

    nb::WriteFileAtomically(folder / "GAME.BAS", std::string("new"));
    nb::WriteFileAtomically(folder / "README.TXT", std::string("readme"));

    EXPECT_EQ(ReadText(folder / "GAME.BAS"), "new");
    EXPECT_EQ(ReadText(folder / "README.TXT"), "readme");
    EXPECT_EQ(ReadText(folder / "GAME.BAS.tmp"), "the user's own file");
    EXPECT_EQ(ReadText(Dir / "outside.txt"), "outside");
    EXPECT_TRUE(fs::is_symlink(folder / "GAME.BAS.tmp~"));
    std::set<std::string> after = before;
    after.insert("README.TXT");
    EXPECT_EQ(Names(), after);  // no temporary file is left
}

// A link at the target is replaced by the saved file; what it pointed at is untouched.
TEST_F(HostFilesTest, SaveReplacesALinkWithoutFollowingIt)
{
    fs::create_symlink(Dir / "outside.txt", Dir / "folder" / "LINK.TXT");
    nb::WriteFileAtomically(Dir / "folder" / "LINK.TXT", std::string("saved"));
    EXPECT_FALSE(fs::is_symlink(Dir / "folder" / "LINK.TXT"));
    EXPECT_EQ(ReadText(Dir / "folder" / "LINK.TXT"), "saved");
    EXPECT_EQ(ReadText(Dir / "outside.txt"), "outside");
}

TEST_F(HostFilesTest, SaveKeepsThePermissionsOfTheFileItReplaces)
{
    const fs::path file = Dir / "folder" / "private.ini";
    WriteText(file, "old");
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    nb::WriteFileAtomically(file, std::string("new"));
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

// A save that cannot complete names the file, leaves the target as it was and no temporary file.
TEST_F(HostFilesTest, FailedSaveLeavesTheTargetAsItWas)
{
    const fs::path folder = Dir / "folder";
    fs::create_directories(folder / "A.DIR" / "inner");
    WriteText(folder / "KEEP.TXT", "kept");
    const std::set<std::string> before = Names();
    const struct {
        fs::path Target;
    } cases[] = {{folder / "A.DIR"}, {folder / "missing" / "X.TXT"}};
    for (const auto& c : cases) {
        try {
            nb::WriteFileAtomically(c.Target, std::string("bytes"));
            ADD_FAILURE() << c.Target << " saved";
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find(c.Target.string()), std::string::npos) << error.what();
        }
    }
    EXPECT_TRUE(fs::is_directory(folder / "A.DIR" / "inner"));
    EXPECT_EQ(Names(), before);

    // A write that runs out of room half way (here the process's file size limit).
    EXPECT_EXIT(SaveWithinAFileSizeLimit(folder / "KEEP.TXT"), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(ReadText(folder / "KEEP.TXT"), "kept");
    EXPECT_EQ(Names(), before);
}

TEST_F(HostFilesTest, TemporaryNamesAreRecognised)
{
    const struct {
        std::string Name;
        bool Temporary;
    } cases[] = {{".GAME.BAS.0123abcd.save~", true}, {"GAME.BAS.tmp", false}, {"GAME.BAS.save~", false}, {".save~", false}, {"GAME.BAS", false}};
    for (const auto& c : cases)
        EXPECT_EQ(nb::IsSaveTemporaryName(c.Name), c.Temporary) << c.Name;
}

}  // namespace
}  // namespace nbtest
