// The engine, the byte decoding and the lists on hand-made samples: the
// cases where a fault in the classification or the bookkeeping shows.
#include "BlockCheck.h"
#include "CassetteSignal.h"
#include "Digitizer.h"

#include <gtest/gtest.h>

namespace nb::scribe {
namespace {

// Samples from runs of equal level: positive lengths high (200), negative low (50).
std::vector<uint8_t> Runs(std::initializer_list<int> Lengths, uint8_t Low = 50)
{
    // The lead-in is exactly FirstPosition samples long, so the first run starts at the position
    // the tests pass to the detector.
    std::vector<uint8_t> samples(FirstPosition, 128);
    for (int length : Lengths)
        samples.insert(samples.end(), static_cast<size_t>(std::abs(length)), length > 0 ? 200 : Low);
    // The middle-level tail leaves samples to read after the last run, so a cell at the end is not
    // cut off by the end of the source.
    samples.insert(samples.end(), 120, 128);
    return samples;
}

// Length is the expected DetLength: the sum of the runs that make up the cell, or the length asked
// for when nothing is found.
struct TClassCase {
    const char* Name;
    std::vector<uint8_t> Samples;
    bool PilotMode;
    uint8_t Value;
    int Length;
};

TEST(ScribeEngine, ClassifiesCellsWithTheDefaultPatterns)
{
    // With a sensitivity of 2 some runs fit two patterns. The pilot's 7 and 6 are each 2 away from
    // the zero's 9 and 8, so outside a leader they read as a zero of 13 samples. Likewise 9, 8, 9,
    // 8 lies within 2 of the pilot's 7, 6, 8, 9 and gives a pilot of 34 when one is wanted.
    const TClassCase cases[] = {
        {"one", Runs({5, -4, 5, -4, 5, -4}), false, CellOne, 18},
        {"zero", Runs({9, -8, 5, -4}), false, CellZero, 17},
        {"pilot", Runs({7, -6, 8, -9, 7, -6}), true, CellPilot, 30},
        {"pilot outside a leader", Runs({7, -6, 8, -9, 7, -6}), false, CellZero, 13},
        // Two zero cells also match the pilot's runs: a zero, unless a pilot is wanted.
        {"zero pair", Runs({9, -8, 9, -8, 5, -4}), false, CellZero, 17},
        {"zero pair as pilot", Runs({9, -8, 9, -8, 5, -4}), true, CellPilot, 34},
        // A low run that never goes 10 below the threshold is too weak to trust.
        {"weak low", Runs({5, -4, 5, -4, 5}, 118), false, CellNothing, 18},
    };
    for (const TClassCase& c : cases) {
        TDigitizer digitizer;
        TMemorySamples source(c.Samples);
        digitizer.Attach(&source);
        digitizer.Sensitivity = 2;
        // The 18 is the length of the selection, a one cell. It comes back as DetLength in the
        // weak case, while a detected cell replaces it with its own length.
        digitizer.DetectSelection(FirstPosition, 18, c.PilotMode);
        EXPECT_EQ(digitizer.Engine().DetValue, c.Value) << c.Name;
        EXPECT_EQ(digitizer.Engine().DetLength, c.Length) << c.Name;
    }
}

TEST(ScribeEngine, ToleranceFollowsSensitivityAndRate)
{
    TDigitSettings settings;
    // Rate code 44 doubles the sensitivity, since a run holds twice as many samples: 3 becomes 6.
    // Rate code 22 takes it as it is.
    settings.RateCode = 44;
    settings.SetToleranceFromSensitivity(3);
    EXPECT_EQ(settings.Tolerance, 6);
    settings.RateCode = 22;
    settings.SetToleranceFromSensitivity(3);
    EXPECT_EQ(settings.Tolerance, 3);
    // For rate code 48 the expected tolerance equals the one set just before, not 5 or 10, so this
    // step depends on the order of the calls.
    settings.RateCode = 48;
    settings.SetToleranceFromSensitivity(5);
    EXPECT_EQ(settings.Tolerance, 3);
}

TEST(ScribeEngine, TheBaseEngineRefusesAbstractOperations)
{
    TDigitSettings settings;
    TPatternSet patterns = TPatternSet::Defaults();
    // The base class can be constructed, so its missing operations show at run time as a
    // std::logic_error, not at compile time.
    TCustomDigitDetection engine(settings, patterns);
    EXPECT_THROW(engine.DetectAt(45), std::logic_error);
    EXPECT_THROW(engine.Quantize(10), std::logic_error);
}

// The leader must hold more than ten pilot cells before its first one cell.
TEST(ScribeEngine, PilotSearchNeedsElevenPilotCells)
{
    // Ten and eleven cells lie on either side of the limit. At 30 samples a cell the leaders are
    // 300 and 330 samples long.
    for (int cells : {10, 11}) {
        std::vector<int> runs;
        for (int i = 0; i < cells; ++i)
            runs.insert(runs.end(), {7, -6, 8, -9});
        std::vector<uint8_t> samples(FirstPosition, 128);
        samples.insert(samples.end(), 40, 128);
        // Taken after the quiet lead-in, so that the search begins on the first pilot cell and the
        // count is exact.
        const size_t leaderStart = samples.size();
        for (int length : runs)
            samples.insert(samples.end(), static_cast<size_t>(std::abs(length)), length > 0 ? 200 : 50);
        // The first sample of the first one cell, where a successful search must leave the
        // position so that byte decoding can start with the start bit.
        const auto oneAt = static_cast<int64_t>(samples.size());
        for (int length : {5, -4, 5, -4, 5, -4, 5, -4})
            samples.insert(samples.end(), static_cast<size_t>(std::abs(length)), length > 0 ? 200 : 50);
        samples.insert(samples.end(), 100, 128);
        TDigitizer digitizer;
        TMemorySamples source(samples);
        digitizer.Attach(&source);
        digitizer.SetPosition(static_cast<int64_t>(leaderStart));
        const bool found = digitizer.PilotSearch();
        EXPECT_EQ(found, cells == 11) << cells;
        if (found) {
            EXPECT_EQ(digitizer.CurrentPos(), oneAt);
        }
    }
}

TEST(ScribeBytes, DecodeGivesValueAndErrors)
{
    TByteDetected byte(18);
    // Ten cells make a byte: a start bit of one, eight data bits with the highest first, and an
    // end bit of zero. Here the data bits are 01000001, which is 0x41.
    const uint8_t a[10] = {1, 0, 1, 0, 0, 0, 0, 0, 1, 0};
    for (size_t i = 0; i < 10; ++i)
        byte.Bits[i].BitValue = a[i];
    byte.Decode();
    EXPECT_TRUE(byte.Valid);
    EXPECT_EQ(byte.Value, 0x41);

    // Both framing bits are now wrong, and both messages must appear, joined by a line break.
    byte.Bits[0].BitValue = 0;
    byte.Bits[9].BitValue = 1;
    byte.Decode();
    EXPECT_FALSE(byte.Valid);
    EXPECT_EQ(byte.ErrorText, "Error Starting bit not ONE\nError Ending bit not Zero");

    // Decoding stops at the unreadable cell: bits 1 and 2 give 128 + 64 = 192, and the ones behind
    // it, worth another 31, are not added. The text also shows that Decode drops the messages of
    // the previous call.
    const uint8_t broken[10] = {1, 1, 1, CellNothing, 1, 1, 1, 1, 1, 0};
    for (size_t i = 0; i < 10; ++i)
        byte.Bits[i].BitValue = broken[i];
    // The message names the sample where the bad bit starts, so a recognisable number is planted
    // here.
    byte.Bits[3].StartSample = 777;
    byte.Decode();
    EXPECT_EQ(byte.Value, 128 + 64);
    EXPECT_EQ(byte.ErrorText, "\nError in bit no 3\n  777");
}

TEST(ScribeBytes, BlockEndNeedsTenBytes)
{
    TDigitSettings settings;
    TPatternSet patterns = TPatternSet::Defaults();
    TPulseDetEngine engine(settings, patterns);
    TByteList bytes;
    // The block end is judged from the byte list alone, so no sample source is attached.
    engine.Attach(nullptr, &bytes);
    for (int i = 0; i < 9; ++i)
        bytes.NewByte(i * 180, 18);
    EXPECT_FALSE(engine.IsBlockEnd());
    // The tenth byte may hold any value, such as this 7: what counts is that the nine before it
    // are zero. Setting byte 5 to 1 breaks that run.
    bytes.NewByte(9 * 180, 18).Value = 7;
    EXPECT_TRUE(engine.IsBlockEnd());
    bytes[5].Value = 1;
    EXPECT_FALSE(engine.IsBlockEnd());
}

TEST(ScribeBytes, FindByteAndDeleteAfter)
{
    TDigitizer digitizer;
    // The bytes start at 100, 300 and 500 and last ten cells of 18 samples, leaving 20 samples
    // between them.
    for (int i = 0; i < 3; ++i)
        digitizer.Bytes.NewByte(100 + i * 200, 18);
    // A byte is found from the sample after its first one, so 100 finds none and 300 still belongs
    // to byte 0, gap included. The result is optional, which keeps "none" apart from index 0.
    EXPECT_FALSE(digitizer.Bytes.FindByte(100));
    EXPECT_EQ(digitizer.Bytes.FindByte(101), 0u);
    EXPECT_EQ(digitizer.Bytes.FindByte(300), 0u);
    EXPECT_EQ(digitizer.Bytes.FindByte(301), 1u);
    // Past the last byte's first sample only while inside it.
    EXPECT_EQ(digitizer.Bytes.FindByte(502), 2u);
    EXPECT_FALSE(digitizer.Bytes.FindByte(100000));
    // ByteInProgress points into the list and must not be left on a deleted byte. When its byte
    // goes, it moves to the last one kept, or to null when the list is emptied.
    digitizer.ByteInProgress = &digitizer.Bytes[2];
    // The argument is the number of bytes to keep, so 5 leaves a list of three as it is.
    digitizer.DeleteBytesAfter(5);
    EXPECT_EQ(digitizer.Bytes.Count(), 3u);
    digitizer.DeleteBytesAfter(1);
    EXPECT_EQ(digitizer.Bytes.Count(), 1u);
    EXPECT_EQ(digitizer.ByteInProgress, &digitizer.Bytes[0]);
    digitizer.DeleteBytesAfter(0);
    EXPECT_TRUE(digitizer.Bytes.Empty());
    EXPECT_EQ(digitizer.ByteInProgress, nullptr);
}

TEST(ScribeBytes, PartListResizes)
{
    TDigitizer digitizer;
    digitizer.PartList = {"1", "2", "3", "4", "5"};
    // Shrinking cuts entries from the end; growing fills up with "0".
    digitizer.ResizePartList(2);
    EXPECT_EQ(digitizer.PartList, (std::vector<std::string>{"1", "2"}));
    digitizer.ResizePartList(4);
    EXPECT_EQ(digitizer.PartList, (std::vector<std::string>{"1", "2", "0", "0"}));
}

TEST(ScribeBytes, FirstBlockChecksumAgainstTheStoredDigits)
{
    const std::vector<uint8_t> block = nbtest::TapeBlock(std::vector<uint8_t>{'H', 'I'}, 0x81);
    TDigitizer digitizer;
    for (uint8_t value : block) {
        // All bytes share position 0, because the checksum needs their values and not their
        // places.
        auto& byte = digitizer.Bytes.NewByte(0, 18);
        byte.Value = value;
        byte.Valid = true;
    }
    // 0x3B + 2 + 0 + 0x48 + 0x49 + 0x81 = 0x14F
    const auto view = digitizer.FirstBlockChecksum();
    EXPECT_EQ(view.Computed, "014F");
    EXPECT_EQ(view.Stored, "014F");
    EXPECT_EQ(view.Verdict, "OK");
    // Index 3 is the first data byte, after the sync byte and the two length bytes. Changing H to
    // J raises the sum by 2 while the stored digits stay.
    digitizer.Bytes[3].Value = 'J';
    EXPECT_EQ(digitizer.FirstBlockChecksum().Verdict, "ERR 132");
    // Five bytes end with the data, so the flag and the stored checksum are gone and there is
    // nothing to compare.
    digitizer.DeleteBytesAfter(5);
    EXPECT_EQ(digitizer.FirstBlockChecksum().Verdict, "Too few bytes");
}

// A bit flipped by hand reaches the byte's value at once.
TEST(ScribeBytes, FlippingABitChangesTheValue)
{
    TDigitizer digitizer;
    TByteDetected& byte = digitizer.Bytes.NewByte(1000, 18);
    const uint8_t bits[10] = {1, 0, 1, 0, 0, 0, 0, 0, 1, 0};
    for (size_t i = 0; i < 10; ++i)
        byte.Bits[i].BitValue = bits[i];
    // Gives the bits their sample positions, which the lookup by sample below needs.
    byte.LayOut(1000, 18);
    // Bit 8 is the lowest data bit, so 0x41 becomes 0x40 without a call to Decode here. The sample
    // lies two past the bit's start: a place inside the bit is enough to pick it.
    ASSERT_TRUE(digitizer.ToggleBitAt(byte.Bits[8].StartSample + 2));
    EXPECT_EQ(byte.Value, 0x40);
    EXPECT_TRUE(byte.Valid);
}

}  // namespace
}  // namespace nb::scribe
