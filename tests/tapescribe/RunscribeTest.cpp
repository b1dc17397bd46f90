// The version 1 digitizer on hand-made waveforms: its half-cycle tokens, the
// run patterns, the pilot search, byte decoding and the pattern file.
#include "RunDecoder.h"
#include "RunEdition.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <fstream>

namespace nb::scribe {
namespace {

namespace fs = std::filesystem;

// A triangle wave whose extrema lie exactly where the half cycles say: from a
// peak (200) down to a valley (50) in L samples, up again in H samples. It
// starts with a fall into the first valley at sample 10 (token "L11") and
// ends held at its last level, so the last extremum has its neighbours.
class TWave {
public:
    TWave() { Ramp(200, 50, 10); }
    // Half cycles "H5", "L4", ... in order, alternating from a rise (each
    // call an even number, so every call starts at a valley).
    TWave& Cycles(std::initializer_list<int> Lengths)
    {
        for (int length : Lengths) {
            Ramp(FLevel, FLevel == 50 ? 200 : 50, length);
        }
        return *this;
    }
    TWave& Pilots(int Count) { return Repeat({12, 6, 8, 9}, Count); }
    TWave& One() { return Cycles({5, 5, 5, 5}); }
    TWave& Zero() { return Cycles({10, 8}); }
    TWave& Byte(uint8_t Value)
    {
        One();
        for (int bit = 7; bit >= 0; --bit)
            (Value >> bit) & 1 ? One() : Zero();
        return Zero();
    }
    // The level held flat: no extremum, so the run grows.
    TWave& Pause(int Samples)
    {
        Samples_.insert(Samples_.end(), static_cast<size_t>(Samples), FLevel);
        return *this;
    }
    std::vector<uint8_t> Samples() const
    {
        std::vector<uint8_t> samples = Samples_;
        samples.insert(samples.end(), 8, static_cast<uint8_t>(FLevel));
        return samples;
    }

private:
    TWave& Repeat(std::initializer_list<int> Lengths, int Count)
    {
        for (int i = 0; i < Count; ++i)
            Cycles(Lengths);
        return *this;
    }
    // Length samples after the last, ending exactly on To.
    void Ramp(int From, int To, int Length)
    {
        for (int i = 1; i <= Length; ++i)
            Samples_.push_back(static_cast<uint8_t>(From + (To - From) * i / Length));
        if (Samples_.size() == static_cast<size_t>(Length))
            Samples_.insert(Samples_.begin(), static_cast<uint8_t>(From));
        FLevel = To;
    }

    std::vector<uint8_t> Samples_;
    int FLevel = 200;
};

std::vector<std::string> TokenTexts(const std::vector<uint8_t>& Samples, TTokenizing How = {})
{
    TMemorySamples source(Samples);
    TTokenStream stream(source, 0, source.Size(), How);
    stream.ReadAll();
    std::vector<std::string> texts;
    for (const TRunToken& token : stream.Tokens())
        texts.push_back(token.Text());
    return texts;
}

TEST(Runscribe, TokensAreTheHalfCyclesBetweenPeaksAndValleys)
{
    TWave wave;
    wave.Cycles({5, 4, 9, 8});
    EXPECT_EQ(TokenTexts(wave.Samples()), (std::vector<std::string>{"L11", "H5", "L4", "H9", "L8"}));
    // A pause of more than 400 samples adds "P0" after the token that ends it.
    TWave paused;
    paused.Cycles({5, 4}).Pause(395).Cycles({6, 7});
    EXPECT_EQ(TokenTexts(paused.Samples()), (std::vector<std::string>{"L11", "H5", "L4", "H401", "P0", "L7"}));
    TWave short_;
    short_.Cycles({5, 4}).Pause(394).Cycles({6, 7});
    EXPECT_EQ(TokenTexts(short_.Samples()), (std::vector<std::string>{"L11", "H5", "L4", "H400", "L7"}));
    // The first and last five samples are never extrema: ten samples give nothing.
    EXPECT_TRUE(TokenTexts(std::vector<uint8_t>{200, 50, 200, 50, 200, 50, 200, 50, 200, 50}).empty());
    EXPECT_TRUE(TokenTexts({}).empty());
}

// Squared at the middle, a square with ringing on its flat tops gives one
// token a half cycle, each as long as the half; as it is, the ringing makes
// peaks of its own.
TEST(Runscribe, SquaringPlacesEdgesWhereTheSignalCrossesTheMiddle)
{
    std::vector<uint8_t> ringing;
    for (int cycle = 0; cycle < 4; ++cycle)
        for (const auto& [level, length] : {std::pair{200, 9}, std::pair{50, 7}})
            for (int i = 0; i < length; ++i)
                ringing.push_back(static_cast<uint8_t>(level + (i % 2 ? 20 : -20)));
    // The first token counts from the first sample: the high run and one.
    EXPECT_EQ(TokenTexts(ringing, {125, 40}), (std::vector<std::string>{"L10", "H7", "L9", "H7", "L9", "H7", "L9"}));
    EXPECT_GT(TokenTexts(ringing).size(), 12u);
    // A slow edge: 12 samples at 40, a rise of 60, 80, ... 220, 12 at 220, a
    // fall to 40. Smoothed, the signal is above 130 from sample 16 to 32:
    // high from there, not from where it left the band (sample 19, which
    // would give H20 L15).
    std::vector<uint8_t> slow(12, 40);
    for (int v = 60; v <= 220; v += 20)
        slow.push_back(static_cast<uint8_t>(v));
    slow.insert(slow.end(), 12, 220);
    slow.insert(slow.end(), 12, 40);
    EXPECT_EQ(TokenTexts(slow, {130, 60}), (std::vector<std::string>{"H17", "L17"}));
}

TEST(Runscribe, TheStreamGivesTheSameTokensInPieces)
{
    TWave wave;
    wave.Pilots(4000).Byte(0x41);
    const std::vector<uint8_t> samples = wave.Samples();
    ASSERT_GT(samples.size(), 2u * 64 * 1024);  // more than one chunk of the stream
    std::vector<std::string> whole;
    TRunTokenizer tokenizer([&](const TRunToken& Token) { whole.push_back(Token.Text()); });
    tokenizer.Feed(samples);
    EXPECT_EQ(TokenTexts(samples), whole);
}

TEST(Runscribe, PatternsCompareItemsAndTheirSum)
{
    struct TCase {
        std::initializer_list<int> Cycles;  // from a rise
        bool Pilot, One, Zero;
    } cases[] = {
        {{10, 5, 8, 8}, true, false, false},  // sum 31
        {{3, 3, 4, 4}, false, false, false},  // a one's items, but the sum 14 is below 15
        {{9, 7, 9, 7}, false, false, true},   // H9 L7: sum 16, a zero
        {{5, 5, 5, 5}, false, true, false},
        {{14, 9, 11, 12}, false, false, false},  // items in range, sum 46 above 40
    };
    const TRunPatternSet patterns = TRunPatternSet::Defaults();
    for (const TCase& c : cases) {
        TWave wave;
        wave.Cycles(c.Cycles);
        TMemorySamples source(wave.Samples());
        TTokenStream stream(source, 0, source.Size());
        TRunDecoder decoder(stream, patterns);
        // Token 0 is the first fall; the cell's tokens start at 1.
        EXPECT_EQ(decoder.Matches(patterns.Pilot, 1), c.Pilot) << *c.Cycles.begin();
        EXPECT_EQ(decoder.Matches(patterns.One, 1), c.One) << *c.Cycles.begin();
        EXPECT_EQ(decoder.Matches(patterns.Zero, 1), c.Zero) << *c.Cycles.begin();
    }
}

TEST(Runscribe, PilotSearchWantsMoreThanSixtyPilotCells)
{
    for (int pilots : {60, 61}) {
        TWave wave;
        // A pause (its rise is "H1012", then "P0"), the fall before the leader, the leader.
        wave.Pause(1000).Cycles({12, 9}).Pilots(pilots).Byte(0x41).Byte(0x42);
        TMemorySamples source(wave.Samples());
        TTokenStream stream(source, 0, source.Size());
        TRunDecoder decoder(stream, TRunPatternSet::Defaults());
        std::vector<std::string> messages;
        decoder.OnMessage = [&](const std::string& Text) { messages.push_back(Text); };
        decoder.Digitize();
        if (pilots == 60) {
            EXPECT_TRUE(decoder.OutBytes.empty());
            continue;
        }
        ASSERT_EQ(decoder.OutBytes.size(), 2u);
        EXPECT_EQ(decoder.OutBytes[0].Value, 0x41);
        EXPECT_EQ(decoder.OutBytes[1].Value, 0x42);
        EXPECT_TRUE(decoder.OutBytes[0].Clean);
        ASSERT_FALSE(messages.empty());
        EXPECT_EQ(messages.front().rfind("pilot End at ", 0), 0u) << messages.front();
    }
}

// A pause stops byte decoding; the next leader's block follows. A cell that
// is neither a one nor a zero marks its byte and skips four tokens.
TEST(Runscribe, PauseLeadsToTheNextLeaderAndBadCellsAreReported)
{
    TWave wave;
    wave.Pause(1000).Cycles({12, 9}).Pilots(70).Byte('A').Zero().Pause(500).Cycles({12, 9}).Pilots(70).Byte('B');
    wave.One().Cycles({20, 20, 20, 20}).Cycles({10, 8, 10, 8, 10, 8, 10, 8, 10, 8, 10, 8, 10, 8}).Zero();
    TMemorySamples source(wave.Samples());
    TTokenStream stream(source, 0, source.Size());
    TRunDecoder decoder(stream, TRunPatternSet::Defaults());
    std::vector<int64_t> leaders;
    std::vector<std::string> messages;
    decoder.OnLeaderEnd = [&](int64_t At) { leaders.push_back(At); };
    decoder.OnMessage = [&](const std::string& Text) { messages.push_back(Text); };
    decoder.Digitize();
    ASSERT_EQ(decoder.OutBytes.size(), 3u);
    EXPECT_EQ(decoder.OutBytes[0].Value, 'A');
    EXPECT_EQ(decoder.OutBytes[1].Value, 'B');
    EXPECT_FALSE(decoder.OutBytes[2].Clean);
    EXPECT_EQ(leaders.size(), 2u);
    EXPECT_NE(std::find(messages.begin(), messages.end(), "Find Pilot"), messages.end());
    EXPECT_NE(std::find_if(messages.begin(), messages.end(), [](const std::string& m) { return m.rfind("Error recon:", 0) == 0; }),
              messages.end());
    EXPECT_EQ(RunByteLine(decoder.OutBytes[0]).substr(RunByteLine(decoder.OutBytes[0]).find(" - ")), " - 65 (01000001) = A");
}

class RunPatternFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        FDir = fs::temp_directory_path() / ("runscribe_" + std::to_string(getpid()));
        fs::create_directories(FDir);
    }
    void TearDown() override { fs::remove_all(FDir); }
    fs::path FDir;
};

TEST_F(RunPatternFile, RoundTripMissingKeysAndBadValues)
{
    TRunPatternSet set = TRunPatternSet::Defaults();
    set.One.Items[1].Max = 11;
    set.Zero.SumMax = 22;
    set.Tokens = {140, 30};
    set.Leader = {20, 4};
    const fs::path file = FDir / "patterns.ini";
    WriteRunPatterns(file, set);
    TRunPatternSet read = TRunPatternSet::Defaults();
    ReadRunPatterns(file, read);
    EXPECT_EQ(read.One.Items[1].Max, 11);
    EXPECT_EQ(read.Zero.SumMax, 22);
    EXPECT_EQ(read.Pilot.Items[0].Lt, "H");
    EXPECT_EQ(read.Tokens, (TTokenizing{140, 30}));
    EXPECT_EQ(read.Leader, (TLeaderRule{20, 4}));

    // Missing keys keep what the pattern held; a letter is cut to one character.
    nbtest::WriteText(file, "[Main_Zero]\nCount=3\n[Item_Zero2]\nLt=Low\nMin=4\nMax=6\n");
    read = TRunPatternSet::Defaults();
    ReadRunPatterns(file, read);
    ASSERT_EQ(read.Zero.Count(), 3);
    EXPECT_EQ(read.Zero.Items[0].Min, 8);
    EXPECT_EQ(read.Zero.Items[2].Lt, "L");
    EXPECT_EQ(read.Zero.SumMin, 15);
    EXPECT_EQ(read.Pilot.Count(), 4);
    // A file without them takes the samples as they are, with the leader rule of 60 pilot cells.
    EXPECT_EQ(read.Tokens, TTokenizing{});
    EXPECT_EQ(read.Tokens.Band, 0);
    EXPECT_EQ(read.Leader, (TLeaderRule{60, 0}));

    // A value that is not a number, or a count out of range: an error, and the
    // patterns stay as they were.
    for (const char* text : {"[Main_One]\nSumMin=ten\n", "[Main_One]\nCount=1000\n", "[Item_One0]\nMax=\n"}) {
        nbtest::WriteText(file, text);
        TRunPatternSet kept = TRunPatternSet::Defaults();
        EXPECT_THROW(ReadRunPatterns(file, kept), std::runtime_error) << text;
        EXPECT_EQ(kept.One.SumMin, 15) << text;
        EXPECT_EQ(kept.One.Count(), 4) << text;
    }
}

}  // namespace
}  // namespace nb::scribe
