// The headless front end's screen options: --print-screen, --screenshot, --capture.
#include "MachineFixture.h"

#include "machine/Headless.h"

#ifdef WITH_QT_DECODER
#include <QImage>
#endif

#include <sstream>

namespace nbtest {
namespace {

class HeadlessScreenTest : public MachineTest {
protected:
    void SetUp() override
    {
        MachineTest::SetUp();
        for (const char* name : {"CharSet2.chr", "CharSet4.chr"})
            fs::copy_file(fs::path(CHARSET_DIR) / name, Home / name);
        // The screen program waits for its TV mode at 4000h, which is RAM
        // holding a copy of the program's first byte: C3h, reverse video in
        // 80 columns of ten-line characters, codes 128..255 of their own.
        SetSystemProgram("screen");
    }
};

TEST_F(HeadlessScreenTest, PrintScreenScreenshotAndCapture)
{
    const fs::path png = Home / "shot.png";
    std::ostringstream out, err;
    ASSERT_EQ(nb::RunHeadless({"--headless", "--cycles", "100000", "--unthrottled", "--print-screen", "--screenshot",
                               png.string(), "--capture"},
                              Home, out, err),
              0)
        << err.str();
    const std::string text = out.str();
    EXPECT_EQ(text.rfind("AB.\nHi\nVF: \nScreen saved at ScrRaw.bin\ncycles=", 0), 0u) << text;
    EXPECT_EQ(fs::file_size(Home / "ScrRaw.bin"), 20480u);
    ASSERT_TRUE(fs::exists(png));
#ifdef WITH_QT_DECODER
    QImage image(QString::fromStdString(png.string()));
    ASSERT_EQ(image.width(), 644);
    ASSERT_EQ(image.height(), 504);
    // Reverse video: a white background, "A" dark in the first cell (80
    // columns: its first glyph row, emulated line 1, lights pixels 2..4).
    EXPECT_EQ(image.pixel(600, 400) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(image.pixel(2 + 3, 4) & 0xFFFFFF, 0x000000u);
    EXPECT_EQ(image.pixel(2 + 1, 4) & 0xFFFFFF, 0xFFFFFFu);
#endif
}

TEST_F(HeadlessScreenTest, TapeAndLoadOptions)
{
    std::ostringstream out, err;
    EXPECT_EQ(nb::RunHeadless({"--headless", "--cycles", "1000", "--tape", "NOSUCH"}, Home, out, err), 1);
    EXPECT_EQ(err.str(), "Invalid Tape Directory\n");
    err.str("");
    EXPECT_EQ(nb::RunHeadless({"--headless", "--cycles", "1000", "--load", "GAME.bas"}, Home, out, err), 1);
    EXPECT_EQ(err.str(), "emulator: --load: no cassette file GAME.bas in " + (Home / "Basic").string() + "\n");
    WriteText(Home / "Basic" / "notes.txt", "x");
    err.str("");
    EXPECT_EQ(nb::RunHeadless({"--headless", "--cycles", "1000", "--load", "notes.txt"}, Home, out, err), 1);
    EXPECT_EQ(err.str(), "emulator: --load: notes.txt is no cassette file (.bas or .bin)\n");
    WriteText(Home / "Basic" / "GAMES" / "_Dir.txt", "game.BAS\n");
    WriteText(Home / "Basic" / "GAMES" / "game.BAS", "x");
    err.str("");
    EXPECT_EQ(nb::RunHeadless({"--headless", "--cycles", "1000", "--tape", "games", "--load", "elsewhere/GAME.bas"},
                              Home, out, err),
              0)
        << err.str();
}

}  // namespace
}  // namespace nbtest
