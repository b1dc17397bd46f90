// The firmware booting in the headless emulator with nothing but its own ROM images.
#include "FirmwareSupport.h"

namespace fwtest {
namespace {

TEST_F(FirmwareTest, BootShowsBannerAndPrompt)
{
    ASSERT_TRUE(Run({"--seconds", "3", "--unthrottled", "--save-memory"}));
    EXPECT_EQ(TextRow(0), std::string("NEWBRAIN MONITOR").append(24, ' '));
    EXPECT_EQ(TextRow(1).rfind("Open firmware 1.0 - type HELP", 0), 0u) << TextRow(1);
    EXPECT_EQ(TextRow(3), std::string("> ").append(38, ' '));
    EXPECT_EQ(TextRow(4), std::string(40, ' '));
}

TEST_F(FirmwareTest, TextEndsWithFourZerosAfterTheLastRow)
{
    ASSERT_TRUE(Run({"--seconds", "1", "--unthrottled", "--save-memory"}));
    const auto dump = ReadBytes(Home / "nbscreen.bin");
    const size_t end = static_cast<size_t>(VideoRam + TextOffset40 + RowBytes40 * 24 - DumpStart);
    ASSERT_GT(dump.size(), end + 4);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(dump[end + i], 0) << i;
    EXPECT_NE(dump[end - RowBytes40], 0);  // the last row is text
}

}  // namespace
}  // namespace fwtest
