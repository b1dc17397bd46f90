// What the digitizer reads and writes: WAV headers, the sliding sample
// reader, pattern files per recording, cassette files with a backup.
#include "CassetteOutput.h"
#include "CassetteSignal.h"
#include "CustDetEngine.h"
#include "SampleSource.h"
#include "TestFiles.h"
#include "WavHeader.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace nb::scribe {
namespace {

namespace fs = std::filesystem;

// Gives each test an empty folder of its own, named from the process id and the test name, so test
// processes running side by side do not share files.
class ScribeFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        FDir = fs::temp_directory_path() /
               ("scribe_files_" + std::to_string(getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run with the same process id may have left behind.
        fs::remove_all(FDir);
        fs::create_directories(FDir);
    }
    void TearDown() override { fs::remove_all(FDir); }
    fs::path FDir;
};

// Starts from a ready header and overwrites the low bytes of three little-endian 16-bit fields:
// format at 20, channels at 22, bits per sample at 34. The values must stay below 256, as the high
// bytes are not touched.
std::vector<uint8_t> Header(int Format, int Channels, int Rate, int Bits, uint32_t DataSize)
{
    std::vector<uint8_t> b = MakeWavHeader(Rate, DataSize);
    b[20] = static_cast<uint8_t>(Format);
    b[22] = static_cast<uint8_t>(Channels);
    b[34] = static_cast<uint8_t>(Bits);
    return b;
}

TEST_F(ScribeFiles, HeaderChecks)
{
    struct TCase {
        const char* Name;
        std::vector<uint8_t> Bytes;
        int64_t FileSize;
        const char* Problem;  // a part of the message, empty when usable
    };
    // 44 bytes of header and 100 promised samples make a file of 144 bytes. The "lying size" case
    // says 100 instead, which leaves 100 - 44 = 56. The file size is passed apart from the bytes,
    // so the samples themselves need not exist.
    const std::vector<uint8_t> good = Header(1, 1, 22050, 8, 100);
    const TCase cases[] = {
        {"good", good, 144, ""},
        {"too short", {'R', 'I', 'F', 'F'}, 4, "too short"},
        {"not riff", std::vector<uint8_t>(64, 'x'), 64, "not a WAV"},
        {"no data chunk", std::vector<uint8_t>(good.begin(), good.begin() + 36), 36, "no data chunk"},
        {"not pcm", Header(3, 1, 22050, 8, 100), 144, "not plain PCM"},
        {"stereo", Header(1, 2, 22050, 8, 100), 144, "2 channels"},
        {"16 bit", Header(1, 1, 22050, 16, 100), 144, "16-bit"},
        {"48 kHz", Header(1, 1, 48000, 8, 100), 144, "48000 Hz"},
        {"lying size", good, 100, "promises 100 bytes of samples but the file holds 56"},
    };
    for (const TCase& c : cases) {
        const TWavInfo info = ParseWavHeader(c.Bytes, c.FileSize);
        // An empty string is found in any message, so the good case needs its own check that there
        // is no problem.
        if (*c.Problem == 0)
            EXPECT_TRUE(info.Usable()) << c.Name << ": " << info.Problem;
        else
            EXPECT_NE(info.Problem.find(c.Problem), std::string::npos) << c.Name << ": " << info.Problem;
    }
    EXPECT_EQ(HeaderLines(ParseWavHeader(good, 144)),
              (std::vector<std::string>{"Frequency    :22050", "Sample Range :8", "Audio        :MONO", "Format Is Supported"}));
}

// sox writes the formats the digitizer refuses; they are reported, not read.
TEST_F(ScribeFiles, SoxRecordingsOfOtherFormatsAreNamed)
{
    const fs::path wide = FDir / "wide.wav";
    const fs::path stereo = FDir / "stereo.wav";
    // ASSERT ends the test here if sox is missing or fails, since the reads below need its files.
    ASSERT_EQ(std::system(("sox -n -r 44100 -b 16 -c 1 '" + wide.string() + "' synth 0.1 sine 1000").c_str()), 0);
    ASSERT_EQ(std::system(("sox -n -r 22050 -b 8 -c 2 '" + stereo.string() + "' synth 0.1 sine 1000").c_str()), 0);
    const TWavInfo wideInfo = ReadWavInfo(wide);
    EXPECT_EQ(wideInfo.BitsPerSample, 16);
    EXPECT_NE(wideInfo.Problem.find("16-bit"), std::string::npos);
    const TWavInfo stereoInfo = ReadWavInfo(stereo);
    EXPECT_EQ(HeaderLines(stereoInfo)[2], "Audio        :STEREO");
    EXPECT_EQ(HeaderLines(stereoInfo)[3], "*** This Format Is Not Supported !!!");
}

TEST_F(ScribeFiles, FileSamplesReadAcrossTheBuffer)
{
    // 716800 bytes. In the filling, i * 7 repeats every 256 bytes and i >> 11 adds one every 2048,
    // so a window read from 2048 or 262144 bytes away does not match.
    std::vector<uint8_t> bytes(700 * 1024);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i * 7 + (i >> 11));
    nbtest::WriteFile(FDir / "big.wav", bytes);
    TFileSamples samples(FDir / "big.wav");
    ASSERT_EQ(samples.Size(), static_cast<int64_t>(bytes.size()));
    // 262100 reads across the 262144 mark, 100 jumps back after 500000, and 716700 asks for
    // exactly the last 100 bytes.
    for (int64_t at : {int64_t{0}, int64_t{262100}, int64_t{262144}, int64_t{500000}, int64_t{100}, int64_t{716700}}) {
        std::vector<uint8_t> window(100);
        const size_t got = samples.Read(at, window);
        const size_t expected = std::min<size_t>(100, bytes.size() - static_cast<size_t>(at));
        ASSERT_EQ(got, expected) << at;
        EXPECT_TRUE(std::equal(window.begin(), window.begin() + static_cast<std::ptrdiff_t>(got),
                               bytes.begin() + at))
            << at;
    }
    EXPECT_EQ(samples.At(-1), 0);
    EXPECT_EQ(samples.At(static_cast<int64_t>(bytes.size())), 0);
    // With the end at 1000 the last byte is 999, so ten bytes asked for there give one.
    samples.SetEnd(1000);
    std::vector<uint8_t> tail(10);
    EXPECT_EQ(samples.Read(999, tail), 1u);
}

// Halved samples: the header as it is, then the mean of each pair (rounded
// up), an odd last sample dropped.
TEST_F(ScribeFiles, HalvedSamplesAreTheMeansOfPairs)
{
    // Three header bytes, then seven samples: 0 and 255 give 127.5 and so 128, 10 and 20 give 15,
    // 7 and 8 give 7.5 and so 8, and 100 has no partner. That makes 3 + 3 = 6 bytes.
    const TMemorySamples source({'R', 'I', 'F', 0, 255, 10, 20, 7, 8, 100});
    const THalvedSamples halved(source, 3);
    EXPECT_EQ(halved.Size(), 6);
    std::vector<uint8_t> all(10);
    ASSERT_EQ(halved.Read(0, all), 6u);
    EXPECT_EQ(std::vector<uint8_t>(all.begin(), all.begin() + 6), (std::vector<uint8_t>{'R', 'I', 'F', 128, 15, 8}));
    std::vector<uint8_t> two(2);
    // A read may start among the samples: position 4 is the second mean.
    ASSERT_EQ(halved.Read(4, two), 2u);
    EXPECT_EQ(two, (std::vector<uint8_t>{15, 8}));
    EXPECT_EQ(halved.Read(6, two), 0u);
    EXPECT_EQ(halved.SourcePosition(2), 2);
    // Behind the header each position stands for two source samples, so 5 maps to 3 + 2 * (5 - 3)
    // = 7; inside the header the positions are equal.
    EXPECT_EQ(halved.SourcePosition(5), 7);
}

TEST_F(ScribeFiles, PatternsPerRecordingTakePrecedence)
{
    TPatternSet set = TPatternSet::Defaults();
    // The general files are written when missing, then read back.
    LoadPatterns(set, PatternFilesFor(FDir, FDir / "tape1.wav"));
    // The first line is the pattern's length, 18 = 5 + 4 + 5 + 4; the tokens follow, one a line.
    EXPECT_EQ(nbtest::ReadText(FDir / "One.txt"), "18\nH5\nL4\nH5\nL4\n");
    TCustomPattern own;
    own.PatternLength = 33;
    // The empty third token does not survive the files: only two tokens are expected back below.
    own.Tokens = {{'L', 11}, {'H', 22}, {}};
    TPatternSet ownSet = set;
    ownSet.Pilot = own;
    SavePatterns(ownSet, RecordingPatternFiles(FDir, FDir / "tape1.wav"));
    EXPECT_TRUE(fs::exists(FDir / "wavs" / "tape1_Pilot.txt"));
    // The recording's folder differs from the one the patterns were saved for; its file name alone
    // picks them.
    const TPatternFiles files = PatternFilesFor(FDir, "elsewhere/tape1.wav");
    EXPECT_EQ(files.Zero, FDir / "wavs" / "tape1_Zero.txt");
    TPatternSet loaded = TPatternSet::Defaults();
    LoadPatterns(loaded, files);
    EXPECT_EQ(loaded.Pilot.PatternLength, 33);
    EXPECT_EQ(loaded.Pilot.Tokens, (std::vector<TToken>{{'L', 11}, {'H', 22}}));
    // The set a command line names by its pilot file.
    EXPECT_EQ(PatternFilesFromPilot(FDir / "wavs" / "tape1_Pilot.txt").One, FDir / "wavs" / "tape1_One.txt");
    // A length that is no number parses as 0 and does not throw.
    EXPECT_EQ(TToken::Parse("Hx"), (TToken{'H', 0}));
}

TEST_F(ScribeFiles, PatternFromSelectionOfAGeneratedCell)
{
    nbtest::TCassetteSignal signal(22050);
    signal.Silence(0.01);
    // Positions count from the start of the file, so the 44 header bytes come on top of the
    // samples made so far.
    const int64_t start = static_cast<int64_t>(signal.Samples.size()) + 44;
    signal.One();
    signal.Zero();
    signal.Silence(0.01);
    const std::vector<uint8_t> wav = signal.Wav();
    TMemorySamples source(wav);
    TDigitSettings settings;
    TPatternSet patterns = TPatternSet::Defaults();
    TPulseDetEngine engine(settings, patterns);
    engine.Attach(&source, nullptr);
    const TCustomPattern one = engine.PatternFromSelection(start, 18);
    EXPECT_EQ(one.PatternLength, 18);
    // The zero that follows shows as its first two samples, too short for a token.
    EXPECT_EQ(one.PatternDecr(), "H5\nL4\nH5\nL4\n");
}

TEST_F(ScribeFiles, SavingKeepsABackupOfTheOldFile)
{
    const fs::path path = FDir / "prog.bas";
    SaveKeepingBackup(path, std::vector<uint8_t>{1, 2, 3});
    // The first save found no old file, so there is nothing to back up.
    EXPECT_FALSE(fs::exists(FDir / "prog.bas.bak"));
    SaveKeepingBackup(path, std::vector<uint8_t>{4, 5});
    EXPECT_EQ(nbtest::ReadText(FDir / "prog.bas.bak"), std::string("\1\2\3"));
    EXPECT_EQ(nbtest::ReadText(path), std::string("\4\5"));
    SavePartList(FDir / "prog.pil", {"123", "4567"});
    EXPECT_EQ(LoadPartList(FDir / "prog.pil"), (std::vector<std::string>{"123", "4567"}));

    // A link named like the backup, pointing out of the folder: replaced, never written through.
    nbtest::WriteText(FDir / "outside.txt", "outside");
    // The backup made above must go before the link can take its name.
    fs::remove(FDir / "prog.bas.bak");
    fs::create_symlink(FDir / "outside.txt", FDir / "prog.bas.bak");
    SaveKeepingBackup(path, std::vector<uint8_t>{6});
    EXPECT_EQ(nbtest::ReadText(FDir / "outside.txt"), "outside");
    EXPECT_FALSE(fs::is_symlink(FDir / "prog.bas.bak"));
    EXPECT_EQ(nbtest::ReadText(FDir / "prog.bas.bak"), std::string("\4\5"));
    EXPECT_EQ(nbtest::ReadText(path), std::string("\6"));
}

}  // namespace
}  // namespace nb::scribe
