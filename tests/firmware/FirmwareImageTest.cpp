// The ROM images as the build leaves them: names, sizes, and the bytes the start sequence
// relies on or patches.
#include "FirmwareSupport.h"

namespace fwtest {
namespace {

TEST(FirmwareImages, EveryImageFitsOnePage)
{
    for (const char* name : ImageNames) {
        SCOPED_TRACE(name);
        const auto bytes = ReadBytes(ImageDir / name);
        EXPECT_GT(bytes.size(), 0u);
        EXPECT_LE(bytes.size(), 8192u);
    }
    EXPECT_EQ(ReadBytes(ImageDir / "Aben191.rom"), ReadBytes(ImageDir / "ZRT20AB.rom"));
}

TEST(FirmwareImages, ResetLeavesTheRamCopyForTheRom)
{
    const auto ef = ReadBytes(ImageDir / "ef1x.rom");
    ASSERT_GE(ef.size(), 0x2E2u);
    EXPECT_EQ(ef[0], 0xF3);  // DI
    EXPECT_EQ(ef[1], 0xC3);  // JP into E000h-FFFFh
    EXPECT_GE(ef[3], 0xE0);
    EXPECT_EQ(ef[0x38], 0xC3);  // the IM 1 vector jumps into the ROM too
    EXPECT_GE(ef[0x3A], 0xE0);
}

TEST(FirmwareImages, PatchedBytesAlreadyHoldJr)
{
    const auto ef = ReadBytes(ImageDir / "ef1x.rom");
    ASSERT_GE(ef.size(), 0x2E2u);
    for (size_t at : {0x160u, 0x2E0u}) {
        SCOPED_TRACE(at);
        EXPECT_EQ(ef[at], 0x18);
        EXPECT_LT(ef[at + 1], 0x80u);  // a jump forward, over a table
    }
}

}  // namespace
}  // namespace fwtest
