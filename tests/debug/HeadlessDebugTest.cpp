// The headless runner's --break, --print-debug and --symbols.
#include "DebuggerFixture.h"

#include "machine/Headless.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include <sys/stat.h>

namespace nbtest {
namespace {

// Builds on MachineTest rather than DebuggerTest: nothing is ticked here, each run goes through
// RunHeadless and is judged by its exit code and captured text.
class HeadlessDebugTest : public MachineTest {
protected:
    void SetUp() override
    {
        MachineTest::SetUp();
        SetSystemProgram("breaks");
        // The values are decimal: 57605 is E105h and 57694 is E15Eh, the address the break tests
        // stop at.
        WriteText(Home / "breaks.gsym", "AGAIN=57605\nSTEP=57694\n");
    }
    // Empties both streams first, so they hold the output of this run alone. The common options go
    // in front of the test's own, with a budget of 4000000 cycles that ends a run no breakpoint
    // stops.
    int Run(std::vector<std::string> Args)
    {
        Out.str("");
        Err.str("");
        Args.insert(Args.begin(), {"--headless", "--unthrottled", "--cycles", "4000000"});
        return nb::RunHeadless(Args, Home, Out, Err);
    }
    // Splits the output afresh on each call. A final newline adds no empty entry, so back() is the
    // last printed line.
    std::vector<std::string> Lines() const
    {
        std::vector<std::string> lines;
        std::istringstream in(Out.str());
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    // Compares whole lines, so the leading blank of " Breakpoint reached" counts.
    bool Has(const std::string& Line) const
    {
        const auto lines = Lines();
        return std::ranges::find(lines, Line) != lines.end();
    }
    std::ostringstream Out, Err;
};

TEST_F(HeadlessDebugTest, BreakStopsAtTheFirstHitAndPrintsTheDebugScreen)
{
    // A lower-case address and a label whose case differs from the file's STEP must both resolve
    // to E15E, the form the last line reports.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--break", "e15e"},
                                                 {"--symbols", (Home / "breaks.gsym").string(), "--break", "Step"}}) {
        SCOPED_TRACE(args.back());
        ASSERT_EQ(Run(args), 0) << Err.str();
        const auto lines = Lines();
        EXPECT_TRUE(Has(" Breakpoint reached")) << Out.str();
        EXPECT_TRUE(Has("=> E15F   JR 18")) << Out.str();
        EXPECT_NE(Lines()[1].find("PC    : E15F"), std::string::npos);
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[lines.size() - 2].rfind("cycles=52000 ", 0), 0u);  // the first slice
        EXPECT_EQ(lines.back(), "break: E15E reached");
    }
}

TEST_F(HeadlessDebugTest, BreakNeverReachedIsSaidLast)
{
    // Missing a breakpoint is no error: the exit code stays 0, no debug screen is printed, and
    // each address gets its own line in the order given.
    ASSERT_EQ(Run({"--break", "1234", "--break", "0100"}), 0) << Err.str();
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 3u) << Out.str();
    EXPECT_EQ(lines[0].rfind("cycles=4000000 ", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1], "break: 1234 never reached");
    EXPECT_EQ(lines[2], "break: 0100 never reached");
}

TEST_F(HeadlessDebugTest, PrintDebugAtTheEndOfTheRun)
{
    ASSERT_EQ(Run({"--print-debug", "--symbols", (Home / "breaks.gsym").string()}), 0) << Err.str();
    const auto lines = Lines();
    ASSERT_GT(lines.size(), 42u);
    EXPECT_NE(lines[0].find(" Engine is Running"), std::string::npos);
    EXPECT_EQ(lines[1].find("PC    : E"), 1u);
    EXPECT_FALSE(Has(" Breakpoint reached"));
    // The listing starts at the PC.
    EXPECT_EQ(lines[41].rfind("=> E", 0), 0u) << lines[41];
}

TEST_F(HeadlessDebugTest, BadBreakOrSymbolsFileIsRefused)
{
    EXPECT_EQ(Run({"--break", "step"}), 2);  // a label, but no symbols loaded
    EXPECT_NE(Err.str().find("--break: 'step' is neither"), std::string::npos) << Err.str();
    // Files that are no symbols file are refused at once, none waited on or read whole.
    fs::create_directories(Home / "folder.gsym");
    // A plain open for reading blocks on a FIFO without a writer, so a runner that simply opened
    // it would hang the test.
    ASSERT_EQ(mkfifo((Home / "fifo.gsym").c_str(), 0644), 0);
    {
        // The temporary stream creates an empty file and closes it at once; resize_file needs the
        // file to exist.
        std::ofstream(Home / "huge.gsym");
    }
    // 100 << 20 is 104857600 bytes, well over the limit of 16777216, which is 16 << 20.
    fs::resize_file(Home / "huge.gsym", 100 << 20);
    const struct {
        std::string File;
        std::string Error;
    } cases[] = {{(Home / "none.gsym").string(), "none.gsym: No such file"},
                 {(Home / "folder.gsym").string(), "folder.gsym is a folder"},
                 {(Home / "fifo.gsym").string(), "fifo.gsym is not a plain file"},
                 {"/dev/zero", "/dev/zero is not a plain file"},
                 {(Home / "huge.gsym").string(), "huge.gsym holds 104857600 bytes, more than the 16777216"}};
    for (const auto& c : cases) {
        // E15E is a valid breakpoint, so exit code 1 comes from the symbols file; a bad --break
        // gives 2.
        EXPECT_EQ(Run({"--symbols", c.File, "--break", "E15E"}), 1) << c.File;
        EXPECT_NE(Err.str().find("--symbols: Cannot read the symbols file: "), std::string::npos) << Err.str();
        EXPECT_NE(Err.str().find(c.Error), std::string::npos) << Err.str();
    }
    EXPECT_EQ(Out.str(), "");
}

}  // namespace
}  // namespace nbtest
