// The headless front end: options, the report line, failures and the save commands.
#include "MachineFixture.h"

#include "machine/Headless.h"

#include <regex>
#include <sstream>

#include <sys/stat.h>

namespace nbtest {
namespace {

// Runs the headless front end in-process against the fixture's Home folder and checks its exit
// status together with what it wrote to the two streams. A test first arranges Home (ROMs, ini
// files), then calls Run, then reads Out, Err or the saved files. Status 0 is a finished run, 1 a
// ROM that cannot be loaded and 2 a command line that is refused.
class HeadlessTest : public MachineTest {
protected:
    int Run(std::vector<std::string> Args)
    {
        // Several tests call Run more than once, so old text must go first or a search in Err
        // could match an earlier run's message.
        Out.str("");
        Err.str("");
        return nb::RunHeadless(Args, Home, Out, Err);
    }
    std::ostringstream Out;
    std::ostringstream Err;
};

TEST_F(HeadlessTest, ReportsCyclesAndSpeed)
{
    SetSystemProgram("irqcount");
    ASSERT_EQ(Run({"--headless", "--cycles", "1000000", "--unthrottled"}), 0) << Err.str();
    std::smatch m;
    // The match results keep iterators into this string, so it must be a named object that
    // outlives them.
    const std::string out = Out.str();
    ASSERT_TRUE(std::regex_match(out, m, std::regex(R"(cycles=(\d+) emulated_s=([\d.]+) wall_s=([\d.]+) speed=([\d.]+)\n)")))
        << out;
    // Slices end at multiples of 52000 and 80000 cycles: 988000 (19 * 52000) is still short of a
    // million, the next end is 1040000, and at 4 MHz that is 0.260 s.
    EXPECT_EQ(m[1], "1040000");  // whole slices: the first slice end at or past a million cycles
    EXPECT_EQ(m[2], "0.260");
}

TEST_F(HeadlessTest, UnloadableRomEndsWithStatusOne)
{
    fs::remove(Home / "roms" / "cd.rom");
    EXPECT_EQ(Run({"--headless", "--cycles", "1000"}), 1);
    EXPECT_EQ(Err.str().rfind("Error Loading [" + (Home / "roms" / "cd.rom").string() + "] ROM. \r\n", 0), 0u) << Err.str();
    EXPECT_EQ(Out.str(), "");
}

TEST_F(HeadlessTest, RomFolderIsFoundWithoutRegardToCase)
{
    for (const char* name : {"Roms", "ROMS"}) {
        SCOPED_TRACE(name);
        fs::rename(Home / "roms", Home / name);
        // EXPECT, not ASSERT: after a failure the folder must still be renamed back for the next
        // name.
        EXPECT_EQ(Run({"--headless", "--cycles", "1000"}), 0) << Err.str();
        fs::rename(Home / name, Home / "roms");
    }
}

TEST_F(HeadlessTest, RomVersionFromOptionOrConfigIni)
{
    // Version 2.1 needs ZRT20EF.rom, which this folder lacks: the error names it.
    EXPECT_EQ(Run({"--headless", "--rom-version", "2.1", "--cycles", "1000"}), 1);
    EXPECT_NE(Err.str().find("ZRT20EF.rom"), std::string::npos) << Err.str();
    WriteText(Home / "Config.Ini", "[ROM]\nVersion=4\n");  // "Version 2.00 No Ram Check"
    EXPECT_EQ(Run({"--headless", "--cycles", "1000"}), 1);
    EXPECT_NE(Err.str().find("ZRT20EF.rom"), std::string::npos) << Err.str();
    // Config.Ini still says 4 here, so success shows that the option wins over the stored version.
    EXPECT_EQ(Run({"--headless", "--rom-version", "1.91", "--cycles", "1000"}), 0) << Err.str();
}

// A "Config.Ini" that is no settings file: the run goes on with the defaults and says why.
TEST_F(HeadlessTest, ConfigIniThatCannotBeReadIsReported)
{
    // Opening a FIFO that has no writer for reading normally blocks, so a plain read would hang
    // the run.
    ASSERT_EQ(mkfifo((Home / "Config.Ini").c_str(), 0644), 0);
    EXPECT_EQ(Run({"--headless", "--cycles", "1000"}), 0) << Err.str();
    EXPECT_EQ(Err.str(), "emulator: " + (Home / "Config.Ini").string() +
                             " is not a plain file; the settings' defaults are used\n");
}

TEST_F(HeadlessTest, BadOptionsShowUsage)
{
    // "nan" and "inf" are spellings standard number parsing accepts and 1e300 is finite, so
    // parsing alone would not refuse them.
    const std::vector<std::vector<std::string>> cases = {
        {"--headless", "--rom-version", "1.5"},
        {"--headless", "--cycles", "many"},
        {"--headless", "--cycles"},
        {"--headless", "--module", "floppy"},
        {"--headless", "--speed", "0"},
        {"--headless", "--frobnicate"},
        {"--headless", "--speed", "nan"},
        {"--headless", "--seconds", "inf"},
        {"--headless", "--seconds", "1e300"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(args[1]);
        EXPECT_EQ(Run(args), 2);
        EXPECT_NE(Err.str().find("usage: emulator --headless"), std::string::npos);
    }
}

TEST_F(HeadlessTest, SaveCommandsAtTheEndOfTheRun)
{
    ASSERT_EQ(Run({"--headless", "--cpm", "--cycles", "1000", "--save-memory", "--save-memory-map"}), 0) << Err.str();
    // The dump starts at CPU address 642, so its last byte is address 11641.
    EXPECT_EQ(fs::file_size(Home / "nbscreen.bin"), 11000u);
    EXPECT_TRUE(fs::exists(Home / "NewBrain_CPM.ini"));
    EXPECT_NE(Out.str().find("File " + (Home / "NewBrain_CPM.ini").string() + " created.\nYou can change"),
              std::string::npos)
        << Out.str();
}

TEST_F(HeadlessTest, ModuleOptionUsesPeripheralsIni)
{
    WriteText(Home / "Peripherals.ini", "[MicroPage]\nRAM\nRAM\nRAM\nRAM\n");
    EXPECT_EQ(Run({"--headless", "--module", "micropage", "--cycles", "1000"}), 0) << Err.str();
    EXPECT_EQ(Run({"--headless", "--module", "datapack", "--cycles", "1000"}), 1);
    EXPECT_NE(Err.str().find("DP3#3101.rom"), std::string::npos) << Err.str();
}

}  // namespace
}  // namespace nbtest
