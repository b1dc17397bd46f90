// The command line mode on generated recordings, as they come from players:
// both rates, cells a few percent long or short, noise, level, resampling and
// inverted polarity made by sox.
#include "CassetteSignal.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>

namespace fs = std::filesystem;

namespace {

struct TRunResult {
    int Exit = -1;
    std::string Out;
};

TRunResult Shell(const std::string& Command)
{
    TRunResult result;
    FILE* pipe = popen((Command + " 2>&1").c_str(), "r");
    std::array<char, 4096> buffer{};
    while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe))
        result.Out.append(buffer.data(), n);
    const int status = pclose(pipe);
    result.Exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::string Quoted(const fs::path& Path)
{
    std::string quoted(1, '\'');
    quoted += Path.string();
    quoted += '\'';
    return quoted;
}

std::string Tapescribe() { return TAPESCRIBE_PROGRAM; }

std::vector<uint8_t> ReadBytes(const fs::path& Path)
{
    const std::string text = nbtest::ReadText(Path);
    return {text.begin(), text.end()};
}

class HeadlessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        FDir = fs::temp_directory_path() / ("tapescribe_" + std::to_string(getpid()) + "_" + info->name());
        fs::remove_all(FDir);
        fs::create_directories(FDir);
    }
    void TearDown() override
    {
        fs::remove_all(FDir);
        // Calibration stores its patterns with the recording, in the program's folder.
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(fs::path(TAPESCRIBE_PROGRAM).parent_path() / "wavs", ec))
            if (entry.path().filename().string().starts_with(FDir.filename().string()))
                fs::remove(entry.path(), ec);
    }
    fs::path Dir() const { return FDir; }
    // A unique recording name, so patterns stored per recording never meet.
    fs::path Wav(const std::string& Name) const { return FDir / (FDir.filename().string() + "_" + Name + ".wav"); }

    fs::path FDir;
};

std::vector<std::vector<uint8_t>> SampleProgram(int DataBlocks)
{
    std::vector<std::vector<uint8_t>> data;
    for (int b = 0; b < DataBlocks; ++b) {
        std::vector<uint8_t> bytes;
        for (int i = 0; i < 40 + 13 * b; ++i)
            bytes.push_back(static_cast<uint8_t>((i * 37 + b * 11) ^ (i >> 2)));
        data.push_back(bytes);
    }
    return nbtest::ProgramBlocks("HELLO", data);
}

struct TCase {
    const char* Name;
    int Rate;
    double Stretch;
    int DataBlocks;
    const char* Sox;  // effect applied with sox, empty for none
    bool Calibrate;
};

void PrintTo(const TCase& Case, std::ostream* Out) { *Out << Case.Name; }

class HeadlessDecode : public HeadlessTest, public ::testing::WithParamInterface<TCase> {};

TEST_P(HeadlessDecode, RecordingDecodesToTheExactCassetteFile)
{
    const TCase& c = GetParam();
    const auto blocks = SampleProgram(c.DataBlocks);
    nbtest::TCassetteSignal signal(c.Rate, c.Stretch);
    signal.Program(blocks);
    fs::path wav = Wav("clean");
    signal.Save(wav);
    if (std::string(c.Sox).size()) {
        const fs::path altered = Wav("altered");
        std::string command = c.Sox;
        command = std::regex_replace(command, std::regex("IN"), Quoted(wav));
        command = std::regex_replace(command, std::regex("OUT"), Quoted(altered));
        command = std::regex_replace(command, std::regex("DIR"), Quoted(Dir()));
        ASSERT_EQ(Shell(command).Exit, 0) << command;
        wav = altered;
    }
    const fs::path out = Dir() / "out.bas";
    const auto result = Shell(Tapescribe() + " --headless " + Quoted(wav) + " -o " + Quoted(out) +
                            (c.Calibrate ? " --calibrate" : ""));
    EXPECT_EQ(result.Exit, 0) << result.Out;
    const std::vector<uint8_t> expected = nbtest::Joined(blocks);
    EXPECT_EQ(ReadBytes(out), expected);
    std::smatch last;
    ASSERT_TRUE(std::regex_search(result.Out, last, std::regex("blocks=(\\d+) bad=(\\d+) bytes=(\\d+) seconds=([0-9.]+)\n$")))
        << result.Out;
    EXPECT_EQ(std::stoul(last[1]), blocks.size());
    EXPECT_EQ(last[2], "0");
    EXPECT_EQ(std::stoul(last[3]), expected.size());
    EXPECT_EQ(std::count(result.Out.begin(), result.Out.end(), '\n'), static_cast<long>(blocks.size() + 1));
    const std::string nameBlock = std::string("block 1: start=\\d+ length=5 flag=0x") + (c.DataBlocks ? "81" : "C1");
    EXPECT_TRUE(std::regex_search(result.Out, std::regex(nameBlock + " checksum=ok\n")))
        << result.Out;
}

// Noise: white noise at a tenth of full scale mixed in; level: the signal at
// 40 %; invert: the polarity turned over, as some players and sound inputs do.

INSTANTIATE_TEST_SUITE_P(
    Recordings, HeadlessDecode,
    ::testing::Values(
        TCase{"OneBlock22k", 22050, 1.0, 0, "", false},
        TCase{"ManyBlocks22k", 22050, 1.0, 3, "", false},
        TCase{"ManyBlocks44kCalibrated", 44100, 1.0, 3, "", true},
        TCase{"Slow5Percent22kCalibrated", 22050, 1.05, 2, "", true},
        TCase{"Fast5Percent22kCalibrated", 22050, 0.95, 2, "", true},
        TCase{"Slow5Percent44kCalibrated", 44100, 1.05, 2, "", true},
        TCase{"Fast5Percent44kCalibrated", 44100, 0.95, 2, "", true},
        TCase{"Noise22k", 22050, 1.0, 2, "sox IN -p synth whitenoise vol 0.1 | sox -m IN - -b 8 OUT", false},
        TCase{"Noise44kCalibrated", 44100, 1.0, 2, "sox IN -p synth whitenoise vol 0.1 | sox -m IN - -b 8 OUT", true},
        TCase{"LowLevel22k", 22050, 1.0, 2, "sox IN -b 8 OUT vol 0.4", false},
        TCase{"Resampled22To44Calibrated", 22050, 1.0, 2, "sox IN -b 8 -r 44100 OUT", true},
        TCase{"Resampled44To22Calibrated", 44100, 1.0, 2, "sox IN -b 8 -r 22050 OUT", true},
        TCase{"Inverted22kCalibrated", 22050, 1.0, 2, "sox IN -b 8 OUT vol -1", true},
        TCase{"Inverted44kCalibrated", 44100, 1.03, 2, "sox IN -b 8 OUT vol -1", true}),
    [](const auto& Info) { return std::string(Info.param.Name); });

}  // namespace
