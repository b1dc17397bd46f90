// The edge engine of the 2.7 build on hand-made samples: its band quantizer,
// the shift by which it slides onto a cell, and the tolerance it takes from
// the sensitivity.
#include "Digitizer.h"
#include "EdgeDetEngine.h"
#include "Edition.h"

#include <gtest/gtest.h>

namespace nb::scribe {
namespace {

// Samples from runs of equal level: positive lengths high (200), negative low
// (50), 0 a run of the middle level (128, inside the band).
std::vector<uint8_t> Runs(std::initializer_list<int> Lengths)
{
    std::vector<uint8_t> samples(FirstPosition, 128);
    for (int length : Lengths)
        samples.insert(samples.end(), static_cast<size_t>(std::abs(length)), length > 0 ? 200 : 50);
    samples.insert(samples.end(), 120, 128);
    return samples;
}

struct TEdgeSession {
    explicit TEdgeSession(std::vector<uint8_t> Samples, int Sensitivity = 2)
        : Source(std::move(Samples)), Digitizer(Edgescribe().Factory)
    {
        Digitizer.Attach(&Source);
        Digitizer.Sensitivity = Sensitivity;
    }
    TMemorySamples Source;
    TDigitizer Digitizer;
};

TEST(EdgeEngine, QuantizerHoldsInsideTheBand)
{
    struct {
        int Hold, Sample, Level;
    } cases[] = {{0, 127, 0}, {255, 127, 255}, {255, 122, 255}, {0, 132, 0}, {255, 121, 0}, {0, 133, 255}, {255, 0, 0}, {0, 255, 255}};
    for (const auto& c : cases) {
        TDigitSettings settings;
        TPatternSet patterns = TPatternSet::Defaults();
        TEdgeDetEngine engine(settings, patterns);
        settings.HoldLevel = c.Hold;
        EXPECT_EQ(engine.Quantize(c.Sample), c.Level) << c.Hold << " then " << c.Sample;
        EXPECT_EQ(settings.HoldLevel, c.Level);
    }
}

TEST(EdgeEngine, SlidesOntoACellAndMovesThePosition)
{
    struct TCase {
        const char* Name;
        std::vector<uint8_t> Samples;
        uint8_t Value;
        int64_t Start;  // DetStart less the position asked for
        int Length;
    } cases[] = {
        {"one in step", Runs({5, -4, 5, -4, 5, -4}), CellOne, 0, 18},
        {"zero in step", Runs({9, -8, 5, -4, 5, -4}), CellZero, 0, 17},
        // Low samples before the cell: a run of two or more is a token that
        // fails the pattern, so the engine slides on until only the last low
        // sample is left, which is too short to be a token.
        {"one three samples late", Runs({-3, 5, -4, 5, -4, 5, -4}), CellOne, 2, 18},
        {"zero nine samples late", Runs({-9, 9, -8, 5, -4, 5, -4}), CellZero, 8, 17},
        {"ten samples late is too late", Runs({-11, 9, -8, 5, -4, 5, -4}), CellNothing, 0, 18},
        // No edge in the window: nothing, and the position stays.
        {"no level change", std::vector<uint8_t>(200, 200), CellNothing, 0, 18},
    };
    for (const TCase& c : cases) {
        TEdgeSession session(c.Samples);
        const std::string text = session.Digitizer.DetectSelection(FirstPosition, 18, false);
        const TCustomDigitDetection& engine = session.Digitizer.Engine();
        EXPECT_EQ(engine.DetValue, c.Value) << c.Name << ": " << text;
        EXPECT_EQ(engine.DetLength, c.Length) << c.Name;
        EXPECT_EQ(engine.DetStart - FirstPosition, c.Start) << c.Name;
        EXPECT_EQ(session.Digitizer.CurrentPos() - FirstPosition, c.Start) << c.Name;
        EXPECT_EQ(engine.Problem, c.Value == CellNothing) << c.Name;
    }
    TEdgeSession flat(std::vector<uint8_t>(200, 200));
    EXPECT_EQ(flat.Digitizer.DetectSelection(FirstPosition, 18, false), "Not Detected (PROBLEM)");
}

TEST(EdgeEngine, SensitivityIsTheToleranceInSamples)
{
    // The one pattern's first run is 5: a first run of 11 is 6 away and
    // matches at once with sensitivity 6; 12 is 7 away, so the engine slides
    // a sample into the run, which then measures 11.
    for (const auto& [run, sensitivity, shift] :
         {std::tuple{11, 6, 0}, std::tuple{12, 6, 1}, std::tuple{7, 2, 0}, std::tuple{8, 2, 1}}) {
        TEdgeSession session(Runs({run, -4, 5, -4, 9, -8}), sensitivity);
        session.Digitizer.Settings.RateCode = 44;  // the 2.7 build has no rate: the tolerance stays the sensitivity
        session.Digitizer.DetectSelection(FirstPosition, 18, false);
        EXPECT_EQ(session.Digitizer.Settings.Tolerance, sensitivity);
        EXPECT_EQ(session.Digitizer.Engine().DetValue, CellOne) << run << " at sensitivity " << sensitivity;
        EXPECT_EQ(session.Digitizer.Engine().DetStart - FirstPosition, shift) << run << " at sensitivity " << sensitivity;
    }
}

// A byte whose cells start a few samples off their laid-out places still
// decodes: each cell ends where the engine found it, and the next starts there.
TEST(EdgeEngine, ByteCellsFollowTheShiftedCells)
{
    std::vector<int> runs{-4};
    const auto one = [&] { runs.insert(runs.end(), {5, -4, 5, -4}); };
    const auto zero = [&] { runs.insert(runs.end(), {9, -8}); };
    one();
    for (int bit = 7; bit >= 0; --bit)
        (0x41 >> bit) & 1 ? one() : zero();
    zero();
    std::vector<uint8_t> samples(FirstPosition, 128);
    for (int length : runs)
        samples.insert(samples.end(), static_cast<size_t>(std::abs(length)), length > 0 ? 200 : 50);
    samples.insert(samples.end(), 100, 200);
    TEdgeSession session(samples);
    TByteDetected& byte = session.Digitizer.Bytes.NewByte(FirstPosition, 18);
    session.Digitizer.Redetect(byte);
    EXPECT_TRUE(byte.Valid) << byte.ErrorText;
    EXPECT_EQ(byte.Value, 0x41);
    // The start bit is found at shift 3 (the fourth low sample makes no
    // token) and ends 18 samples on; the sample before it stays in the bit.
    EXPECT_EQ(byte.Bits[0].StartSample, FirstPosition);
    EXPECT_EQ(byte.Bits[0].EndSample, FirstPosition + 3 + 18);
    EXPECT_EQ(byte.Bits[1].StartSample, byte.Bits[0].EndSample);
}

TEST(EdgeEngine, TheEditionReadsRecordingsAt44100HzHalved)
{
    EXPECT_EQ(Edgescribe().RateProblem(22050), "");
    EXPECT_EQ(Edgescribe().RateProblem(44100), "");
    EXPECT_TRUE(Edgescribe().Halves(44100));
    EXPECT_FALSE(Edgescribe().Halves(22050));
    EXPECT_FALSE(Tapescribe().Halves(44100));
    EXPECT_NE(Edgescribe().RateProblem(48000).find("22050 or 44100 Hz"), std::string::npos);
}

}  // namespace
}  // namespace nb::scribe
