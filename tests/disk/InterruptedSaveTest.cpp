// nbdisk ended by a signal at any moment of a save: the image it replaces is always whole, its
// old bytes or its new ones, and the next run saves as if nothing had happened.
#include "DiskTestSupport.h"

#include <csignal>
#include <cstdio>
#include <random>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace nbtest {
namespace {

class InterruptedSaveTest : public DiskFolderTest {
protected:
    // Starts nbdisk with Arguments in the test's folder.
    pid_t Start(const std::vector<std::string>& Arguments)
    {
        std::vector<std::string> words = {NBDISK_PATH};
        words.insert(words.end(), Arguments.begin(), Arguments.end());
        std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addchdir_np(&actions, Root.c_str());
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        pid_t pid = -1;
        EXPECT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        return pid;
    }
    static int Wait(pid_t Pid)
    {
        int status = 0;
        waitpid(Pid, &status, 0);
        return status;
    }
};

TEST_F(InterruptedSaveTest, ImageIsOldOrNewWheneverTheSaveIsKilled)
{
    // Two folders whose images differ in every file block.
    for (uint32_t f = 0; f < 6; ++f) {
        const std::string name(1, static_cast<char>('A' + f));
        WriteFile(Root / "one" / name, Content(120000, 10 + f));
        WriteFile(Root / "two" / name, Content(120000, 20 + f));
    }
    const std::string system = (Discs / "System.Dsk").string();
    ASSERT_EQ(Wait(Start({"pack", "one", "one.dsk", "--system", system})), 0);
    ASSERT_EQ(Wait(Start({"pack", "two", "two.dsk", "--system", system})), 0);
    const std::vector<uint8_t> one = ReadBytes(Root / "one.dsk");
    const std::vector<uint8_t> two = ReadBytes(Root / "two.dsk");
    ASSERT_NE(one, two);
    fs::copy_file(Root / "one.dsk", Root / "work.dsk");

    std::mt19937 random(27);
    int interrupted = 0;
    for (int run = 0; run < 40; ++run) {
        const char* folder = run % 2 == 0 ? "two" : "one";
        const pid_t pid = Start({"pack", folder, "work.dsk", "--system", system});
        usleep(std::uniform_int_distribution<useconds_t>(0, 6000)(random));
        kill(pid, run % 4 < 2 ? SIGKILL : SIGTERM);
        const int status = Wait(pid);
        interrupted += WIFSIGNALED(status);
        const std::vector<uint8_t> image = ReadBytes(Root / "work.dsk");
        ASSERT_TRUE(image == one || image == two) << "run " << run << ": " << image.size() << " bytes";
        // The next run after the interruption saves in full.
        ASSERT_EQ(Wait(Start({"pack", folder, "work.dsk", "--system", system})), 0) << "run " << run;
        ASSERT_EQ(ReadBytes(Root / "work.dsk"), run % 2 == 0 ? two : one) << "run " << run;
    }
    std::printf("%d of 40 saves interrupted, every image whole, %zu temporary files left by SIGKILL\n", interrupted,
                SaveTemporaries(Root).size());
}

// What a killed save leaves in a disk folder is no file of the disk.
TEST_F(InterruptedSaveTest, LeftoverTemporaryFilesAreNotPacked)
{
    WriteFile(Root / "folder" / "A.TXT", Content(10, 1));
    WriteFile(Root / "folder" / ".A.TXT.0123abcd.save~", Content(5, 2));
    WriteFile(Root / "folder" / "B.TXT.save~", Content(5, 3));  // a name of the user's, stored as B.TXT
    const std::string system = (Discs / "System.Dsk").string();
    ASSERT_EQ(Wait(Start({"pack", "folder", "f.dsk", "--system", system})), 0);
    ASSERT_EQ(Wait(Start({"unpack", "f.dsk", "out"})), 0);
    EXPECT_EQ(Files(Root / "out"), (std::vector<std::string>{"A.TXT", "B.TXT"}));
}

}  // namespace
}  // namespace nbtest
