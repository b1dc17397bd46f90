// The disk controller as the CPU reaches it: the command block, port 255 with A9,
// every command and result, the sector addressing and the refusals.
#include "DiskTestSupport.h"
#include "MachineFixture.h"

#include "machine/Headless.h"
#include "raze.h"

#include <csignal>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace nbtest {
namespace {

class ControllerTest : public MachineTest {
protected:
    void SetUp() override
    {
        MachineTest::SetUp();
        WriteFile(Home / "Discs" / "System.Dsk", SystemTracks());
        WriteFile(Home / "Discs" / "imga.dsk", PatternImage(819200, 1));
        WriteFile(Home / "Discs" / "imgb.dsk", PatternImage(819200, 2));
        Emulator.Config.WithCPM = true;
    }
    nb::TDiskController& Disk() { return *Machine().Disk(); }
    nb::TDiskDrives& Drives() { return Disk().Drives(); }

    struct TBlock {
        uint16_t Buffer = 0x4000;
        uint8_t Drive = 0, SecSize = 0, Sector = 0;
        uint16_t Track = 0;
        uint8_t Side = 0, Cmd = 6;
    };
    // Writes the block at 9FCDh as a BIOS does and runs it through port 255; returns the result byte.
    uint8_t Command(const TBlock& B)
    {
        const std::pair<int, uint8_t> fields[] = {
            {0, B.Buffer & 0xFF}, {1, B.Buffer >> 8}, {6, B.Drive}, {8, B.SecSize}, {11, B.Sector}, {12, B.Track & 0xFF}, {13, B.Track >> 8}, {14, B.Side}, {16, B.Cmd}};
        for (const auto& [offset, value] : fields)
            Memory().SetRom(static_cast<uint16_t>(0x9FCD + offset), value);
        raze::_z80_set_reg(raze::Z80_REG_BC, 0x02FF);
        IO().NBout(255, 0x80);
        EXPECT_EQ(Memory().GetRom(0x9FDC), 0xFF);
        IO().NBout(255, 0x20);
        return Memory().GetRom(0x9FDC);
    }
    std::vector<uint8_t> Cpu(uint16_t Address, size_t Count)
    {
        std::vector<uint8_t> bytes;
        for (size_t i = 0; i < Count; ++i)
            bytes.push_back(Memory().GetRom(static_cast<uint16_t>(Address + i)));
        return bytes;
    }
    static std::vector<uint8_t> Slice(const std::vector<uint8_t>& Bytes, size_t At, size_t Count)
    {
        return {Bytes.begin() + static_cast<long>(At), Bytes.begin() + static_cast<long>(At + Count)};
    }
    std::string Panel() { return Emulator.Status.Panel(1); }
};

TEST_F(ControllerTest, Z80ProgramDrivesEveryCommandThroughPort255)
{
    SetSystemProgram("diskcmds");
    Emulator.Start();
    Drives().SetDir1("imga");
    Drives().SetDir2("imgb");
    const auto untouched = Cpu(0x5800, 1024);
    RunCycles(400000);
    ASSERT_NE(raze::_z80_get_reg(raze::Z80_REG_HALTED), 0u);

    EXPECT_EQ(Memory().GetRom(0x70FF), 0x77);  // OUT (C) with A9 clear: no command
    // After "get ready", then after the command: reset, read, write, unknown, verify, then
    // sector 10, drive 2, track 80, 1024 bytes past the end, a buffer past FFFFh.
    const uint8_t results[] = {0, 0, 0, 255, 0, 128, 128, 128, 128, 128};
    for (size_t i = 0; i < std::size(results); ++i) {
        EXPECT_EQ(Memory().GetRom(static_cast<uint16_t>(0x7100 + 2 * i)), 0xFF) << i;
        EXPECT_EQ(Memory().GetRom(static_cast<uint16_t>(0x7101 + 2 * i)), results[i]) << i;
    }
    // The reset on drive B: fields for sector 0, track 0, side 0, then a read.
    const auto reset = Cpu(0x7200, 17);
    const std::pair<int, uint8_t> fields[] = {{11, 0}, {12, 0}, {13, 0}, {14, 0}, {8, 0}, {7, 42}, {10, 0}, {16, 6}, {15, 0}, {6, 1}, {9, 0}};
    for (const auto& [offset, value] : fields)
        EXPECT_EQ(reset[static_cast<size_t>(offset)], value) << "block offset " << offset;
    const auto imageA = PatternImage(819200, 1);
    const auto imageB = PatternImage(819200, 2);
    EXPECT_EQ(Cpu(0x4000, 512), Slice(imageB, 0, 512));
    // 1024 bytes from track 3, side 1, sector 4 of A.
    EXPECT_EQ(Cpu(0x5000, 1024), Slice(imageA, 7 * 5120 + 4 * 512, 1024));
    // 512 bytes (size code 2) into the last sector of B.
    std::vector<uint8_t> written(512);
    for (size_t i = 0; i < 512; ++i)
        written[i] = static_cast<uint8_t>(i ^ 0x5A);
    EXPECT_EQ(Slice(Drives().DiskBuf[1], 819200 - 512, 512), written);
    EXPECT_EQ(Slice(Drives().DiskBuf[1], 819200 - 1024, 512), Slice(imageB, 819200 - 1024, 512));
    // The refused requests moved nothing.
    EXPECT_EQ(Cpu(0x5800, 1024), untouched);
    EXPECT_EQ(Drives().DiskBuf[0][819200], 0xE5);
    EXPECT_EQ(Panel(), "Error Buffer Past FFFFh");
}

TEST_F(ControllerTest, RefusalsAndTheirTexts)
{
    Emulator.Start();
    EXPECT_EQ(Command({.Drive = 1}), 128);
    EXPECT_EQ(Panel(), "Error Disk B Empty");
    Drives().SetDir2("imgb");
    struct Case {
        TBlock Block;
        uint8_t Result;
        const char* Panel;
    };
    // Two cases sit on a limit. Sector 9 of track 79, side 1 begins at 818688, so 1024 bytes would
    // end at 819712, past 819200. A buffer at FE00h ends exactly at FFFFh with 512 bytes, while
    // FE01h is one too far.
    const Case cases[] = {
        {{.Sector = 10}, 128, "Error Sector NO>9"},
        {{.Drive = 0, .Sector = 12}, 128, "Error Sector NO>9"},
        {{.Drive = 3}, 128, "Error Drive NO>1"},
        {{.Drive = 1, .Track = 80}, 128, "Error Sector Past Disk End"},
        {{.Drive = 1, .SecSize = 1, .Sector = 9, .Track = 79, .Side = 1}, 128, "Error Sector Past Disk End"},
        {{.Buffer = 0xFE01, .Drive = 1}, 128, "Error Buffer Past FFFFh"},
        {{.Buffer = 0xFE00, .Drive = 1}, 0, "R D:1 Side: 0 -Track : 0 - Sector: 0"},
        {{.Drive = 1, .Sector = 4, .Track = 3, .Side = 1}, 0, "R D:1 Side: 1 -Track : 3 - Sector: 4"},
        {{.Drive = 1, .Cmd = 5}, 0, "W D:1 Side: 0 -Track : 0 - Sector: 0"},
        {{.Cmd = 3}, 255, nullptr},
        {{.Cmd = 255}, 255, nullptr},
        {{.Cmd = 1}, 0, nullptr},
        {{.Cmd = 7}, 0, nullptr},
        {{.Cmd = 13}, 0, nullptr},
        {{.Cmd = 17}, 0, nullptr},
    };
    // Starting put a disk in drive A. With it empty, the sector 10 and 12 cases also show that the
    // sector number is checked before the missing disk.
    Drives().SetDir1("");
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(int(c.Block.Cmd)) + " drive " + std::to_string(c.Block.Drive) +
                     " sector " + std::to_string(c.Block.Sector));
        // Cleared before each command, so a case without a text proves that the command left the
        // panel alone.
        Emulator.Status.SetPanel(1, "");
        EXPECT_EQ(Command(c.Block), c.Result);
        EXPECT_EQ(Panel(), c.Panel ? c.Panel : "");
    }
    // Drive A is empty: a read says so, a write goes into its buffer.
    EXPECT_EQ(Command({.Drive = 0}), 128);
    EXPECT_EQ(Panel(), "Error Disk A Empty");
    Memory().SetRom(0x4000, 0xAB);
    EXPECT_EQ(Command({.Drive = 0, .Track = 2, .Cmd = 5}), 0);
    // Track 2, side 0 is run 4, so the byte from 4000h lands at 4 * 5120.
    EXPECT_EQ(Drives().DiskBuf[0][4 * 5120], 0xAB);
}

TEST_F(ControllerTest, SectorSizesSidesAndRom)
{
    WriteFile(Home / "Discs" / "single.img", PatternImage(204800, 3));
    Emulator.Start();
    Drives().SetDir1("imga");
    const auto imageA = PatternImage(819200, 1);
    // Size code 2 moves 512 bytes, 1 moves 1024 from the addressed sector on.
    Memory().SetRom(0x4200, 0x99);
    EXPECT_EQ(Command({.SecSize = 2, .Sector = 1}), 0);
    EXPECT_EQ(Cpu(0x4000, 512), Slice(imageA, 512, 512));
    EXPECT_EQ(Memory().GetRom(0x4200), 0x99);
    EXPECT_EQ(Command({.SecSize = 1, .Sector = 1}), 0);
    EXPECT_EQ(Cpu(0x4000, 1024), Slice(imageA, 512, 1024));
    EXPECT_EQ(Disk().SecSize, 1024);

    // A read into ROM changes nothing and still succeeds.
    const auto rom = Cpu(0xA000, 512);
    EXPECT_EQ(Command({.Buffer = 0xA000}), 0);
    EXPECT_EQ(Cpu(0xA000, 512), rom);

    // A single-sided image: side 1 addresses the bytes of side 0.
    Drives().SetDir2("single");
    const auto single = PatternImage(204800, 3);
    EXPECT_EQ(Command({.Drive = 1, .Sector = 2, .Track = 3, .Side = 1}), 0);
    // The image has one run of 5120 bytes per track, so track 3 begins at 3 * 5120 and the side is
    // ignored.
    EXPECT_EQ(Cpu(0x4000, 512), Slice(single, 3 * 5120 + 2 * 512, 512));
}

TEST_F(ControllerTest, BlockPlaceWithTheExpansionModule)
{
    Emulator.Config.WithExpansion = true;
    Emulator.Start();
    Drives().SetDir1("imga");
    const auto imageA = PatternImage(819200, 1);
    // The block in a ROM page is written by the BIOS's hardware only: set it in the page.
    auto block = [&](int Slot, uint16_t Buffer, uint8_t Sector) {
        // 1FCDh is the offset of both 9FCDh and FFCDh within their 8K pages, so one helper serves
        // either slot.
        uint8_t* b = Memory().MainSlots[static_cast<size_t>(Slot)]->Memory.data() + 0x1FCD;
        std::fill(b, b + 17, 0);
        b[0] = Buffer & 0xFF;
        b[1] = Buffer >> 8;
        b[11] = Sector;
        b[16] = 6;
    };
    raze::_z80_set_reg(raze::Z80_REG_BC, 0x02FF);
    // The word at 0079h becomes 9FCDh, low byte first, which makes the controller take the block
    // from slot 4.
    Memory().SetRom(0x0079, 0xCD);
    Memory().SetRom(0x007A, 0x9F);
    block(4, 0x4000, 2);
    // The two blocks ask for different sectors, 2 and 5, so the data at 4000h tells which one was
    // used.
    block(7, 0x4000, 5);
    IO().NBout(255, 0x80);
    IO().NBout(255, 0x20);
    EXPECT_TRUE(Disk().NPaged());
    EXPECT_EQ(Disk().CPMBase, 0x9FDC);
    EXPECT_EQ(Cpu(0x4000, 512), Slice(imageA, 2 * 512, 512));

    // One changed byte makes the word 9FCEh. It no longer matches, and the block at FFCDh in slot
    // 7 is used.
    Memory().SetRom(0x0079, 0xCE);
    IO().NBout(255, 0x80);
    IO().NBout(255, 0x20);
    EXPECT_FALSE(Disk().NPaged());
    EXPECT_EQ(Disk().CPMBase, 0xFFDC);
    EXPECT_EQ(Disk().CPMSLOT, 7);
    EXPECT_EQ(Cpu(0x4000, 512), Slice(imageA, 5 * 512, 512));
}

TEST_F(ControllerTest, CreatedWithTheMachineAndTakenOutWithIt)
{
    Emulator.Start();
    EXPECT_EQ(Drives().Dir1(), "cpmmaster");
    EXPECT_TRUE(fs::exists(Drives().InUseImage("cpmmaster")));
    WriteFile(Home / "Discs" / "work" / "DATA.TXT", Content(200, 1));
    Drives().SetDir2("work");
    EXPECT_TRUE(fs::exists(Drives().InUseImage("work")));

    Emulator.Start();  // a new machine: the old controller's disks went back first
    EXPECT_EQ(ReadBytes(Home / "Discs" / "work" / "DATA.TXT"), Content(200, 1));
    EXPECT_FALSE(fs::exists(Drives().InUseImage("work")));
    EXPECT_EQ(Drives().Dir2(), "");
    EXPECT_EQ(Drives().Dir1(), "cpmmaster");

    // Without System.Dsk the machine still starts, drive A empty, and says why.
    std::vector<std::string> messages;
    Emulator.Status.OnMessage = [&](const std::string& Text) { messages.push_back(Text); };
    Emulator.Config.WithCPM = false;
    Emulator.Start();
    fs::remove(Home / "Discs" / "System.Dsk");
    EXPECT_EQ(Machine().Disk(), nullptr);
    Emulator.Config.WithCPM = true;
    Emulator.Start();
    EXPECT_EQ(Drives().Dir1(), "");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("System.Dsk"), std::string::npos) << messages[0];
}

TEST_F(ControllerTest, WithoutTheControllerPort255OnlyPages)
{
    Emulator.Config.WithCPM = false;
    Emulator.Start();
    ASSERT_EQ(Machine().Disk(), nullptr);
    Memory().SetRom(0x4000, 0x12);
    raze::_z80_set_reg(raze::Z80_REG_BC, 0x02FF);
    // These are the two writes that run a command when there is a controller.
    IO().NBout(255, 0x80);
    IO().NBout(255, 0x20);
    EXPECT_EQ(Memory().GetRom(0x4000), 0x12);
    EXPECT_FALSE(fs::exists(Home / "Discs" / "cpmmaster.dsk"));
}

TEST_F(ControllerTest, HeadlessPutsDisksInAndTakesThemOut)
{
    WriteFile(Home / "Discs" / "games" / "GAME.BAS", Content(700, 1));
    WriteFile(Home / "Discs" / "data" / "X.TXT", Content(50, 2));
    std::ostringstream out;
    std::ostringstream err;
    const fs::path snapshot = Home / "snap.dsk";
    ASSERT_EQ(nb::RunHeadless({"--headless", "--cpm", "--disk-a", "games", "--disk-b", "data", "--save-disk",
                               snapshot.string(), "--cycles", "1000", "--unthrottled"},
                              Home, out, err),
              0)
        << err.str();
    // The snapshot is drive B's image, the drive last addressed.
    const auto image = ReadBytes(snapshot);
    ASSERT_EQ(image.size(), 819200u);
    EXPECT_EQ(std::string(image.begin() + 10241, image.begin() + 10252), "X       TXT");
    EXPECT_EQ(ReadBytes(Home / "Discs" / "games" / "GAME.BAS"), Content(700, 1));
    EXPECT_EQ(ReadBytes(Home / "Discs" / "data" / "X.TXT"), Content(50, 2));
    for (const char* name : {"games", "data", "cpmmaster"})
        EXPECT_FALSE(fs::exists(Home / "Discs" / ("." + std::string(name) + ".inuse.dsk"))) << name;

    // An image saved into the disks folder under the disk's own name stays there.
    ASSERT_EQ(nb::RunHeadless({"--headless", "--cpm", "--disk-a", "games", "--save-disk",
                               (Home / "Discs" / "games.dsk").string(), "--cycles", "1000", "--unthrottled"},
                              Home, out, err),
              0)
        << err.str();
    EXPECT_EQ(fs::file_size(Home / "Discs" / "games.dsk"), 819200u);
    EXPECT_EQ(ReadBytes(Home / "Discs" / "games" / "GAME.BAS"), Content(700, 1));

    EXPECT_EQ(nb::RunHeadless({"--headless", "--disk-a", "games"}, Home, out, err), 2);
    err.str("");
    EXPECT_EQ(nb::RunHeadless({"--headless", "--cpm", "--disk-b", "../games", "--cycles", "1000"}, Home, out, err), 1);
    EXPECT_NE(err.str().find("Not a disk name: ../games"), std::string::npos) << err.str();
}

// A take-out that fails at the end of a headless run tells where the image is, in lines a
// terminal shows (no carriage return to write over the reason).
TEST_F(ControllerTest, HeadlessTakeOutThatFailsSaysWhereTheImageIs)
{
    SetSystemProgram("diskcmds");                                    // writes the last sector of drive B
    WriteFile(Home / "Discs" / "raw.dsk", PatternImage(819200, 3));  // no directory to read
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(nb::RunHeadless({"--headless", "--cpm", "--disk-b", "raw", "--cycles", "400000", "--unthrottled"},
                              Home, out, err),
              1);
    const fs::path kept = Home / "Discs" / "raw.unsaved.dsk";
    EXPECT_NE(err.str().find("Invalid Image\nIts whole image is kept as " + kept.string()), std::string::npos)
        << err.str();
    EXPECT_EQ(err.str().find('\r'), std::string::npos) << err.str();
    EXPECT_EQ(ReadBytes(kept).size(), 819200u);
    EXPECT_EQ(ReadBytes(Home / "Discs" / "raw.dsk"), PatternImage(819200, 3));
}

// Starts the real emulator with Args, its output and errors into Output, the signals in Ignored
// ignored and the others as a shell leaves them.
pid_t StartEmulator(const std::vector<std::string>& Args, int Output, const std::vector<int>& Ignored = {})
{
    std::vector<char*> argv{const_cast<char*>(EMULATOR_PATH)};
    for (const std::string& arg : Args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        for (const int signal : {SIGPIPE, SIGINT, SIGHUP, SIGTERM})
            std::signal(signal, SIG_DFL);
        for (const int signal : Ignored)
            std::signal(signal, SIG_IGN);
        dup2(Output, 1);
        dup2(Output, 2);
        execv(EMULATOR_PATH, argv.data());
        _exit(127);
    }
    return pid;
}

std::string Ending(int Status)
{
    return WIFSIGNALED(Status) ? strsignal(WTERMSIG(Status)) : "exit " + std::to_string(WEXITSTATUS(Status));
}

// The reader of the headless output went away (as in "emulator ... | head -1"): the run goes on to
// its end and the disks come out.
TEST_F(ControllerTest, HeadlessTakesTheDisksOutWhenItsOutputIsClosed)
{
    WriteText(Home / "Discs" / "work" / "A.TXT", "alpha\r\n");
    // Left out of the disk, with a message written once the disk is in.
    ASSERT_EQ(mkfifo((Home / "Discs" / "work" / "F.TXT").c_str(), 0644), 0);
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    close(ends[0]);
    const pid_t pid = StartEmulator({"--home", Home.string(), "--headless", "--cpm", "--disk-a", "work", "--cycles",
                                     "1000", "--unthrottled", "--print-screen"},
                                    ends[1]);
    close(ends[1]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << Ending(status);
    EXPECT_FALSE(fs::exists(Home / "Discs" / ".work.inuse.dsk"));
    EXPECT_FALSE(fs::exists(Home / "Discs" / ".cpmmaster.inuse.dsk"));
    EXPECT_EQ(ReadText(Home / "Discs" / "work" / "A.TXT"), "alpha\r\n");
}

// A signal that the run's starter ignores (nohup, a script's background job) stays ignored; Ctrl-C
// in the terminal ends the run as its own end does, disks out.
TEST_F(ControllerTest, HeadlessStopSignalsKeepWhatItsStarterIgnores)
{
    WriteText(Home / "Discs" / "work" / "A.TXT", "alpha\r\n");
    const struct {
        int Signal;
        bool Ignored;
        bool RunsToItsEnd;
    } cases[] = {{SIGHUP, true, true}, {SIGINT, true, true}, {SIGINT, false, false}, {SIGHUP, false, false}};
    const fs::path inUse = Home / "Discs" / ".work.inuse.dsk";
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(strsignal(c.Signal)) + (c.Ignored ? ", ignored by the starter" : ""));
        fs::remove(inUse);  // what a row before that failed left
        const int out = open((Home / "out.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const pid_t pid = StartEmulator(
            {"--home", Home.string(), "--headless", "--cpm", "--disk-a", "work", "--seconds", "1"}, out,
            c.Ignored ? std::vector{c.Signal} : std::vector<int>{});
        close(out);
        // The signal comes once the disk is in, well within the run's second.
        for (int waited = 0; !fs::exists(inUse) && waited < 10000; ++waited)
            usleep(1000);
        kill(pid, c.Signal);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << Ending(status);
        const std::string output = ReadText(Home / "out.txt");
        EXPECT_NE(output.find("cycles="), std::string::npos) << output;
        EXPECT_EQ(output.find("emulated_s=1.000") != std::string::npos, c.RunsToItsEnd) << output;
        EXPECT_FALSE(fs::exists(inUse));
        EXPECT_EQ(ReadText(Home / "Discs" / "work" / "A.TXT"), "alpha\r\n");
    }
}

}  // namespace
}  // namespace nbtest
