// SIGTERM and SIGHUP end the real emulator process as closing it does, headless and with
// its window: what CP/M wrote reaches the disk folder and no disk is left in a drive.
#include "FirmwareSupport.h"

#include "../TestFiles.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace fwtest {
namespace {

using nbtest::ReadText;
using nbtest::WriteText;

class CpmStopSignalTest : public FirmwareTest {
protected:
    void SetUp() override
    {
        FirmwareTest::SetUp();
        fs::copy_file(ImageDir / "cpmboot.rom", Home / "roms" / "31#5#83.CPM");
        fs::create_directories(Home / "Discs");
        fs::copy_file(ImageDir / "System.Dsk", Home / "Discs" / "System.Dsk");
        WriteText(Home / "Discs" / "work" / "A.TXT", "alpha\r\n");
        WriteText(Home / "Discs" / "work" / "B.TXT", "beta\r\n");
    }

    pid_t Spawn(const std::vector<std::string>& Args, bool Window)
    {
        const pid_t pid = fork();
        if (pid == 0) {
            if (Window)
                setenv("QT_QPA_PLATFORM", "offscreen", 1);
            std::vector<char*> argv{const_cast<char*>(EMULATOR_PATH)};
            for (const std::string& a : Args)
                argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            const std::string log = (Home / "out.txt").string();
            freopen(log.c_str(), "w", stdout);
            freopen((Home / "err.txt").string().c_str(), "w", stderr);
            execv(EMULATOR_PATH, argv.data());
            _exit(127);
        }
        return pid;
    }

    // Waits up to Seconds for Done; false on time-out.
    static bool WaitFor(const std::function<bool()>& Done, int Seconds)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(Seconds);
        while (!Done()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

    // The exit status of Pid, or -1 when it does not end within Seconds (it is killed then).
    static int Ended(pid_t Pid, int Seconds)
    {
        int status = 0;
        if (!WaitFor([&] { return waitpid(Pid, &status, WNOHANG) == Pid; }, Seconds)) {
            kill(Pid, SIGKILL);
            waitpid(Pid, &status, 0);
            return -1;
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    // Whether the in-use image of Disk lists Name ("NAME    TYP") in its directory.
    bool InUseLists(const std::string& Disk, const std::string& Name) const
    {
        const auto image = ReadBytes(Home / "Discs" / ("." + Disk + ".inuse.dsk"));
        for (size_t at = 10240; at + 32 <= std::min<size_t>(image.size(), 10240 + 4096); at += 32)
            if (image[at] != 0xE5 && std::string(image.begin() + static_cast<long>(at) + 1,
                                                 image.begin() + static_cast<long>(at) + 12) == Name)
                return true;
        return false;
    }
};

TEST_F(CpmStopSignalTest, HeadlessTakesTheDisksOutAndSaves)
{
    for (const int signal : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        fs::remove(Home / "Discs" / "work" / "X.COM");
        WriteText(Home / "Discs" / "work" / "A.TXT", "alpha\r\n");
        const pid_t pid = Spawn({"--home", Home.string(), "--headless", "--cpm", "--disk-a", "work", "--seconds", "3",
                                 "--type", "ERA A.TXT\\rSAVE 1 X.COM\\r"},
                                false);
        // Once CP/M has saved X.COM, the signal comes within the 3 seconds run after the typing.
        ASSERT_TRUE(WaitFor([&] { return InUseLists("work", "X       COM"); }, 30));
        kill(pid, signal);
        EXPECT_EQ(Ended(pid, 30), 0) << ReadText(Home / "err.txt");
        EXPECT_NE(ReadText(Home / "out.txt").find("cycles="), std::string::npos);
        EXPECT_EQ(fs::file_size(Home / "Discs" / "work" / "X.COM"), 256u);
        EXPECT_FALSE(fs::exists(Home / "Discs" / "work" / "A.TXT"));
        EXPECT_EQ(ReadText(Home / "Discs" / "work" / "B.TXT"), "beta\r\n");
        EXPECT_FALSE(fs::exists(Home / "Discs" / ".work.inuse.dsk"));
    }
}

TEST_F(CpmStopSignalTest, TheWindowClosesAsTheUserWouldCloseIt)
{
    WriteText(Home / "Config.Ini", "[FILE]\nwithCPM=1\n");
    WriteText(Home / "Discs" / "cpmmaster" / "M.TXT", "master\r\n");
    for (const int signal : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        const pid_t pid = Spawn({"--home", Home.string(), "--start"}, true);
        ASSERT_TRUE(WaitFor([&] { return fs::exists(Home / "Discs" / ".cpmmaster.inuse.dsk"); }, 30))
            << ReadText(Home / "err.txt");
        kill(pid, signal);
        EXPECT_EQ(Ended(pid, 30), 0) << ReadText(Home / "err.txt");
        EXPECT_FALSE(fs::exists(Home / "Discs" / ".cpmmaster.inuse.dsk"));
        EXPECT_EQ(ReadText(Home / "Discs" / "cpmmaster" / "M.TXT"), "master\r\n");
        // The settings were saved on the way out.
        EXPECT_NE(ReadText(Home / "Config.Ini").find("ShowDriveCont="), std::string::npos);
        WriteText(Home / "Config.Ini", "[FILE]\nwithCPM=1\n");
    }
}

}  // namespace
}  // namespace fwtest
