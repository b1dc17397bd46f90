// The firmware in the headless front end, with nothing but its own ROM images, the key maps and
// the character set in the program folder; a cassette recording given to --load, decoded into a
// new cassette file that the monitor's LOAD then reads.
#include "FirmwareSupport.h"
#include "RecordingMaker.h"

namespace fwtest {
namespace {

// The --print-screen rows, trailing spaces removed, then the VF line.
std::vector<std::string> Lines(const std::string& Output)
{
    std::vector<std::string> lines;
    std::istringstream in(Output);
    for (std::string line; std::getline(in, line);) {
        line.erase(line.find_last_not_of(' ') + 1);
        lines.push_back(line);
    }
    return lines;
}

bool Has(const std::vector<std::string>& Lines, const std::string& Line)
{
    return std::find(Lines.begin(), Lines.end(), Line) != Lines.end();
}

TEST_F(FirmwareTest, BootShowsBannerPromptAndVfDisplay)
{
    ASSERT_TRUE(Run({"--seconds", "3", "--print-screen"}));
    const auto lines = Lines(Output);
    ASSERT_GE(lines.size(), 4u) << Output;
    EXPECT_EQ(lines[0], "NEWBRAIN MONITOR");
    EXPECT_EQ(lines[1], "Open firmware 1.0 - type HELP");
    EXPECT_EQ(lines[3], ">");
    EXPECT_TRUE(Has(lines, "VF: NEWBRAIN MONITOR")) << Output;
}

// With the expansion module the kernel looks for the disk boot page in page 119, finds none
// and gives slot 4 the module's page back: the monitor runs on the module's RAM.
TEST_F(FirmwareTest, TheExpansionConfigurationStartsTheMonitor)
{
    AddExpansionPages();
    ASSERT_TRUE(Run({"--exp", "--seconds", "2", "--type", "POKE 7000 5A A5\\rDUMP 7000 2\\rDUMP 8000 2\\r", "--print-screen"}));
    const auto lines = Lines(Output);
    EXPECT_TRUE(Has(lines, "NEWBRAIN MONITOR")) << Output;
    EXPECT_TRUE(Has(lines, "7000 5A A5 Z.")) << Output;
    EXPECT_TRUE(Has(lines, "8000 04 80 ..")) << Output;  // the module's page: a header that lists nothing
    EXPECT_TRUE(Has(lines, "VF: NEWBRAIN MONITOR")) << Output;
}

TEST_F(FirmwareTest, TypedPrintShowsItsText)
{
    ASSERT_TRUE(Run({"--seconds", "1", "--type", "PRINT HELLO\\r", "--print-screen"}));
    const auto lines = Lines(Output);
    EXPECT_TRUE(Has(lines, "> PRINT HELLO")) << Output;
    EXPECT_TRUE(Has(lines, "HELLO")) << Output;
}

TEST_F(FirmwareTest, SaveThenLoadRestoresChangedMemory)
{
    ASSERT_TRUE(Run({"--seconds", "1", "--type", "POKE 3000 11 22 33 44 55\\rSAVE \"My data\" 3000 5\\r"}));
    EXPECT_TRUE(fs::exists(Home / "Basic" / "My data.bas"));
    ASSERT_TRUE(Run({"--seconds", "1", "--load", "My data.bas", "--print-screen", "--type",
                     "POKE 3000 0 0 0 0 0\\rLOAD \"MY DATA\"\\rDUMP 3000 5\\r"}));
    const auto lines = Lines(Output);
    EXPECT_TRUE(Has(lines, "Loaded My data 3000 0005")) << Output;
    EXPECT_TRUE(Has(lines, "3000 11 22 33 44 55 .\"3DU")) << Output;
}

TEST_F(FirmwareTest, TextAndPictureAreDrawn)
{
    ASSERT_TRUE(Run({"--seconds", "1", "--type", "GRAPH\\r", "--capture", "--screenshot", (Home / "shot.png").string()}));
    const auto png = ReadBytes(Home / "shot.png");
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(std::string(png.begin() + 1, png.begin() + 4), "PNG");
    // ScrRaw.bin: 256 rows of 80 bytes, row r the surface line 2r, bit i of byte c the pixel
    // 8c + i. A 40-column pixel is 2 surface pixels wide and high, 2 pixels in from the edges.
    const auto raw = ReadBytes(Home / "ScrRaw.bin");
    ASSERT_EQ(raw.size(), 256u * 80u);
    auto row = [&raw](int r) { return std::vector<uint8_t>(raw.begin() + 80 * r, raw.begin() + 80 * r + 80); };
    // The prompt's '>' in the first text row: some of its pixels are lit.
    bool lit = false;
    for (int r = 1; r <= 10; ++r)
        lit = lit || row(r)[0] != 0 || row(r)[1] != 0;
    EXPECT_TRUE(lit);
    // The picture's top edge, below eight text rows (emulated line 80, surface line 162),
    // from emulated x = 32 to 287 (surface 66 to 577).
    const auto edge = row(81);
    for (int c = 9; c <= 71; ++c)
        EXPECT_EQ(edge[static_cast<size_t>(c)], 0xFF) << c;
    EXPECT_EQ(row(60), std::vector<uint8_t>(80, 0));  // an empty text row above it
}

TEST_F(FirmwareTest, TextEndsWithFourZerosAfterTheLastRow)
{
    ASSERT_TRUE(Run({"--seconds", "1", "--save-memory"}));
    const auto dump = ReadBytes(Home / "nbscreen.bin");
    const size_t end = static_cast<size_t>(VideoRam + TextOffset40 + RowBytes40 * 24 - DumpStart);
    ASSERT_GT(dump.size(), end + 4);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(dump[end + i], 0) << i;
    EXPECT_NE(dump[end - RowBytes40], 0);  // the last row is text
}

// A program as the monitor's SAVE writes it: the name block, then the data
// block with the data's address first.
std::vector<std::vector<uint8_t>> MonitorProgram()
{
    return nbtest::ProgramBlocks("TAPE", {{0x00, 0x30, 'N', 'E', 'W', 'B', 'R', 'A', 'I', 'N'}});
}

class FirmwareRecordingTest : public FirmwareTest {
protected:
    fs::path Record(const nbtest::TPlayer& Player, const nbtest::TTape& Tape)
    {
        const fs::path wav = Home / "downloads" / "rec.wav";
        fs::create_directories(wav.parent_path());
        nbtest::WriteRecording(wav, Tape, nbtest::DirectTiming(), Player);
        return wav;
    }
};

// At either rate, and beside a file of the name the recording would get.
TEST_F(FirmwareRecordingTest, LoadedRecordingIsTheFileLoadReads)
{
    nbtest::TPlayer square;
    nbtest::TPlayer sine;
    sine.Rate = 44100;
    sine.Shape = nbtest::TShape::HalfSine;
    sine.Low = 28;
    sine.High = 228;
    // With a tape loaded the file joins the tape, as its current file.
    struct TCase {
        const char* Name;
        nbtest::TPlayer Player;
        bool NameTaken;
        const char* Tape;
        const char* File;
    } cases[] = {{"square at 22050 Hz", square, false, "", "rec.bas"},
                 {"half sines at 44100 Hz", sine, true, "", "rec-2.bas"},
                 {"onto a tape", square, true, "Space", "rec-2.bas"}};
    for (const TCase& c : cases) {
        fs::remove_all(Home / "Basic");
        const fs::path folder = Home / "Basic" / c.Tape;
        fs::create_directories(folder);
        if (c.NameTaken)
            std::ofstream(folder / "REC.bas") << "older";
        std::vector<std::string> args = {"--seconds", "1", "--load",
                                         Record(c.Player, nbtest::TapeOf(MonitorProgram())).string(), "--print-screen",
                                         "--type", "LOAD\\rDUMP 3000 8\\r"};
        if (*c.Tape) {
            std::ofstream(folder / "_Dir.txt") << "REC.bas\n";
            args.insert(args.end(), {"--tape", c.Tape});
        }
        ASSERT_TRUE(Run(args)) << c.Name;
        const auto lines = Lines(Output);
        EXPECT_TRUE(Has(lines, "Loaded TAPE 3000 0008")) << c.Name << "\n"
                                                         << Output;
        EXPECT_TRUE(Has(lines, "3000 4E 45 57 42 52 41 49 4E NEWBRAIN")) << c.Name << "\n"
                                                                         << Output;
        EXPECT_EQ(ReadBytes(folder / c.File), nbtest::Joined(MonitorProgram())) << c.Name;
        EXPECT_NE(Errors.find("block 2: "), std::string::npos) << Errors;
        EXPECT_NE(Errors.find("the next cassette read loads " + std::string(c.File)), std::string::npos) << Errors;
        if (c.NameTaken) {
            EXPECT_EQ(ReadBytes(folder / "REC.bas"), (std::vector<uint8_t>{'o', 'l', 'd', 'e', 'r'})) << c.Name;
        }
        if (*c.Tape) {
            const std::vector<uint8_t> list = ReadBytes(folder / "_Dir.txt");
            EXPECT_EQ(std::string(list.begin(), list.end()), "REC.bas\r\nrec-2.bas\r\n") << c.Name;
        }
    }
}

// A recording whose last block never comes: reported, exit 1, no file.
TEST_F(FirmwareRecordingTest, DamagedRecordingPutsNothingInTheFolder)
{
    nbtest::TTape tape = nbtest::TapeOf(MonitorProgram());
    tape.Segments.pop_back();
    const fs::path wav = Record({}, tape);
    std::ostringstream out, err;
    EXPECT_EQ(nb::RunHeadless({"--headless", "--unthrottled", "--load", wav.string()}, Home, out, err), 1);
    EXPECT_NE(err.str().find("more blocks follow it"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("nothing was put in the cassette folder"), std::string::npos) << err.str();
    EXPECT_FALSE(fs::exists(Home / "Basic" / "rec.bas"));
}

}  // namespace
}  // namespace fwtest
