// The ".nbs" file format on its own: what a person sees at its head, and every way a file is
// refused, each with the reason in words.
#include "state/RewindRing.h"
#include "state/StateFile.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A deterministic sample, built afresh on each call: the tests call it repeatedly and compare
// results field by field, so equal calls must give equal values. The six pixels fill the 3 x 2
// thumbnail.
nb::TStateFile Sample()
{
    nb::TStateFile file;
    file.Machine = "Version 1.91, Expansion Interface";
    file.RomSetHash = 0x0123456789abcdefull;
    file.Thumbnail.Width = 3;
    file.Thumbnail.Height = 2;
    file.Thumbnail.Pixels = {0xFFFFFF, 0x000000, 0x102030, 0x405060, 0x708090, 0xA0B0C0};
    for (int i = 0; i < 5000; ++i)
        file.State.push_back(static_cast<uint8_t>(i * 7));
    return file;
}

std::string Head(const std::vector<uint8_t>& Bytes, size_t Count)
{
    // Count is clamped to the size, because an iterator past the end would be undefined behaviour.
    return {Bytes.begin(), Bytes.begin() + static_cast<std::ptrdiff_t>(std::min(Count, Bytes.size()))};
}

std::string Refusal(const std::vector<uint8_t>& Bytes)
{
    // Only TStateError counts as a refusal; another exception leaves here and fails the test.
    // "accepted" contains none of the expected reasons, so a file wrongly let through fails too.
    try {
        nb::DecodeStateFile(Bytes);
    } catch (const nb::TStateError& e) {
        return e.what();
    }
    return "accepted";
}

TEST(StateFileTest, HeaderReadsAsTextAndTheFileRoundTrips)
{
    const auto bytes = nb::EncodeStateFile(Sample());
    // The first 63 characters are 23 + 9 + 31 over three lines, so the comparison ends just after
    // "Expansion", before " Interface".
    EXPECT_EQ(Head(bytes, 64).substr(0, 63),
              "NewBrain machine state\nformat 1\nmachine Version 1.91, Expansion");
    const nb::TStateFile back = nb::DecodeStateFile(bytes);
    EXPECT_EQ(back.Machine, Sample().Machine);
    EXPECT_EQ(back.RomSetHash, Sample().RomSetHash);
    EXPECT_EQ(back.State, Sample().State);
    EXPECT_EQ(back.Thumbnail.Width, 3);
    EXPECT_EQ(back.Thumbnail.Pixels, Sample().Thumbnail.Pixels);
    // The preview reads the picture without the state.
    const nb::TStateFile preview = nb::DecodeStateHeader(bytes);
    EXPECT_EQ(preview.Thumbnail.Pixels, Sample().Thumbnail.Pixels);
    EXPECT_TRUE(preview.State.empty());
}

TEST(StateFileTest, DamagedShortNewerAndForeignFilesAreRefusedWithTheReason)
{
    const auto good = nb::EncodeStateFile(Sample());
    const std::string text = Head(good, good.size());
    struct Case {
        const char* Name;
        std::vector<uint8_t> Bytes;
        const char* Reason;
    };
    auto flipped = good;
    // The length stays the same, so a length check cannot catch this; the checksum must.
    flipped[good.size() - 100] ^= 0x01;
    auto newer = text;
    // The replacement is as long as the original, so nothing behind it moves. The version must be
    // the reason given, not damage.
    newer.replace(newer.find("format 1"), 8, "format 7");
    auto machine = text;
    // Still readable text of the same length, so it takes a checksum that covers the header to
    // notice it.
    machine.replace(machine.find("Expansion"), 9, "expansion");
    const std::vector<Case> cases = {
        {"one bit of the state flipped", flipped, "damaged (its checksum does not match"},
        {"cut short", std::vector<uint8_t>(good.begin(), good.end() - 40), "cut short"},
        {"cut in its header", std::vector<uint8_t>(good.begin(), good.begin() + 40), "cut short"},
        {"a newer format", {newer.begin(), newer.end()}, "newer version of the emulator (format 7"},
        {"the header changed", {machine.begin(), machine.end()}, "checksum does not match"},
        {"no state file", {'P', 'K', 3, 4, 0, 0}, "no NewBrain state file"},
        {"empty", {}, "no NewBrain state file"},
    };
    for (const Case& c : cases)
        EXPECT_NE(Refusal(c.Bytes).find(c.Reason), std::string::npos) << c.Name << ": " << Refusal(c.Bytes);
}

TEST(StateFileTest, ThePictureIsTheMeanOfEachBlock)
{
    // A 3 x 2 picture halved: a full 2 x 2 block, and the right column's block of two.
    const std::vector<uint32_t> pixels = {0xFF0000, 0x000000, 0x808080, 0x00FF00, 0x0000FF, 0x000000};
    const auto t = nb::TStateThumbnail::Shrunk(pixels, 3, 2, 2);
    EXPECT_EQ(t.Width, 2);
    EXPECT_EQ(t.Height, 1);
    // In each channel the left block gives 255 / 4 = 63.75, cut to 0x3F, and the right one (128 +
    // 0) / 2 = 0x40.
    EXPECT_EQ(t.Pixels, (std::vector<uint32_t>{0x3F3F3F, 0x404040}));
}

TEST(RewindRingTest, KeepsTheLastStatesAndFindsTheNewestAtOrBeforeAPosition)
{
    nb::TRewindRing ring(3);
    for (uint64_t position : {10, 20, 30, 40})
        ring.Push(std::vector<uint8_t>(1000, static_cast<uint8_t>(position)), position);
    EXPECT_EQ(ring.Count(), 3u);  // 10 went
    // 20 is the oldest position left, so nothing lies at or before 19. 39 falls between 30 and 40
    // and finds 30.
    EXPECT_FALSE(ring.NewestAtOrBefore(19));
    const auto at = ring.NewestAtOrBefore(39);
    ASSERT_TRUE(at);
    EXPECT_EQ(at->Position, 30u);
    EXPECT_EQ(at->State, std::vector<uint8_t>(1000, 30));
    EXPECT_LT(ring.MemoryBytes(), 3000u);  // compressed
    // A state pushed behind the newest drops those after it.
    ring.Push(std::vector<uint8_t>(10, 25), 25);
    // 20, 30 and 40 were held; pushing 25 drops 30 and 40 and leaves 20 and 25.
    EXPECT_EQ(ring.Count(), 2u);
    EXPECT_EQ(ring.PopNewest()->Position, 25u);
}

}  // namespace
