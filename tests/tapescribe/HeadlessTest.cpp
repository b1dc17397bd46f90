// The command line mode of the three digitizer programs on generated
// recordings, as they come from players: both rates, cells a few percent long
// or short, noise, level, resampling and inverted polarity made by sox.
#include "CassetteSignal.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>

namespace fs = std::filesystem;

namespace {

// Exit stays -1 when a command did not end with a status of its own. The tests expect 0, 1 or 2,
// so -1 cannot pass for one of them.
struct TRunResult {
    int Exit = -1;
    std::string Out;
};

// Runs a command line through the shell and collects what it prints. The redirection is appended
// at the very end, so in a pipeline or an && chain it joins only the last command's error output
// to the result. A pipeline's status is likewise that of its last command.
TRunResult Shell(const std::string& Command)
{
    TRunResult result;
    FILE* pipe = popen((Command + " 2>&1").c_str(), "r");
    std::array<char, 4096> buffer{};
    // fread returns 0 at the end of the output, which ends the loop. The output has to be read to
    // its end before pclose, because closing the pipe early would cut off a program that is still
    // writing.
    while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe))
        result.Out.append(buffer.data(), n);
    const int status = pclose(pipe);
    // pclose returns a wait status, not the exit code itself, so the code has to be taken out of
    // it with the macros.
    result.Exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// Single quotes keep a path with spaces one shell word and stop the shell from expanding anything
// in it. The path must contain no single quote itself, which would end the quoting.
std::string Quoted(const fs::path& Path)
{
    std::string quoted(1, '\'');
    quoted += Path.string();
    quoted += '\'';
    return quoted;
}

// The programs keep what calibration learns in "wavs" beside themselves, so
// the tests run copies in a folder of their own, never the build's programs.
fs::path ProgramCopies()
{
    // The static is set by a lambda that runs on the first call only, so the copying happens once
    // per test process and all tests share the folder. What one test's calibration stores there is
    // still present for the next, which is why recordings need names of their own.
    static const fs::path folder = [] {
        const fs::path copies = fs::temp_directory_path() / ("scribe_programs_" + std::to_string(getpid()));
        fs::remove_all(copies);
        fs::create_directories(copies);
        // The text files beside the built tapescribe go along. All three programs land in the same
        // folder and so share one "wavs" folder.
        for (const auto& entry : fs::directory_iterator(fs::path(TAPESCRIBE_PROGRAM).parent_path()))
            if (entry.path().extension() == ".txt")
                fs::copy_file(entry.path(), copies / entry.path().filename());
        for (const fs::path program : {TAPESCRIBE_PROGRAM, EDGESCRIBE_PROGRAM, RUNSCRIBE_PROGRAM})
            fs::copy_file(program, copies / program.filename());
        return copies;
    }();
    return folder;
}

// Removes the shared copies after the last test. It builds the folder's name again and does not
// ask ProgramCopies(), which would make the copies first if no test had needed them. The name here
// and the one in ProgramCopies() must therefore stay the same.
class TRemoveProgramCopies : public ::testing::Environment {
public:
    void TearDown() override { fs::remove_all(fs::temp_directory_path() / ("scribe_programs_" + std::to_string(getpid()))); }
};
// Setting this variable registers the environment before the tests are run. GoogleTest takes
// ownership of the object and deletes it, so nothing here may.
const auto* const RemoveProgramCopies = ::testing::AddGlobalTestEnvironment(new TRemoveProgramCopies);

std::string ProgramPath(const std::string& Name)
{
    return (ProgramCopies() / Name).string();
}

std::string Tapescribe()
{
    return ProgramPath("tapescribe");
}

// Goes through a string and converts each char back to a byte, so that files can be compared with
// the expected byte vectors.
std::vector<uint8_t> ReadBytes(const fs::path& Path)
{
    const std::string text = nbtest::ReadText(Path);
    return {text.begin(), text.end()};
}

// Gives each test an empty folder, removed again afterwards, for its recordings and output files.
// The programs do not live here but in the shared folder of copies.
class ScribeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // In a parameterized test the name contains a slash, as in "Test/tapescribe_OneBlock22k",
        // so this becomes a folder within a folder. create_directories makes both levels, and
        // filename() in Wav() then gives just the part after the slash.
        FDir = fs::temp_directory_path() / ("tapescribe_" + std::to_string(getpid()) + "_" + info->name());
        fs::remove_all(FDir);
        fs::create_directories(FDir);
    }
    void TearDown() override
    {
        fs::remove_all(FDir);
    }
    fs::path Dir() const { return FDir; }
    // A unique recording name, so patterns stored per recording never meet.
    fs::path Wav(const std::string& Name) const { return FDir / (FDir.filename().string() + "_" + Name + ".wav"); }

    fs::path FDir;
};

// Makes a program of DataBlocks + 1 blocks: the name block, then data blocks of 40, 53, 66 and so
// on bytes. The lengths differ so that the reports can be told apart: "length=40" is the first
// data block and "length=53" the second. With 0 the name block stands alone.
std::vector<std::vector<uint8_t>> SampleProgram(int DataBlocks)
{
    std::vector<std::vector<uint8_t>> data;
    for (int b = 0; b < DataBlocks; ++b) {
        std::vector<uint8_t> bytes;
        // The byte depends on both its place and its block, so swapped blocks or shifted bytes
        // show up in the comparison with the written file.
        for (int i = 0; i < 40 + 13 * b; ++i)
            bytes.push_back(static_cast<uint8_t>((i * 37 + b * 11) ^ (i >> 2)));
        data.push_back(bytes);
    }
    return nbtest::ProgramBlocks("HELLO", data);
}

// One recording and how to treat it. Sox is a shell command in which the words IN and OUT are
// replaced by the quoted paths of the clean and the altered recording.
struct TCase {
    const char* Name;
    int Rate;
    double Stretch;
    int DataBlocks;
    const char* Sox;  // effect applied with sox, empty for none
    bool Calibrate;
};

// GoogleTest finds this overload by the parameter's type and prints the case's name in its
// messages in place of the raw bytes of the struct.
void PrintTo(const TCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

// Each parameter pairs a program with a case, so every case listed below runs once for each of the
// three programs.
class ScribeHeadlessDecode : public ScribeTest, public ::testing::WithParamInterface<std::tuple<std::string, TCase>> {};

TEST_P(ScribeHeadlessDecode, RecordingDecodesToTheExactCassetteFile)
{
    const auto& [program, c] = GetParam();
    const auto blocks = SampleProgram(c.DataBlocks);
    nbtest::TCassetteSignal signal(c.Rate, c.Stretch);
    signal.Program(blocks);
    fs::path wav = Wav("clean");
    signal.Save(wav);
    // Without a sox command the clean recording itself is decoded; otherwise wav is pointed at the
    // altered copy.
    if (std::string(c.Sox).size()) {
        const fs::path altered = Wav("altered");
        std::string command = c.Sox;
        // The replacement is plain, case-sensitive text matching and covers each occurrence; the
        // noise commands use IN twice. The paths put in here are searched again by the next
        // replacements, so test and case names must not contain these words in capitals.
        command = std::regex_replace(command, std::regex("IN"), Quoted(wav));
        command = std::regex_replace(command, std::regex("OUT"), Quoted(altered));
        command = std::regex_replace(command, std::regex("DIR"), Quoted(Dir()));
        // ASSERT, because decoding a recording that was not made would only hide the real failure.
        ASSERT_EQ(Shell(command).Exit, 0) << command;
        wav = altered;
    }
    const fs::path out = Dir() / "out.bas";
    const auto result = Shell(ProgramPath(program) + " --headless " + Quoted(wav) + " -o " + Quoted(out) +
                              (c.Calibrate ? " --calibrate" : ""));
    EXPECT_EQ(result.Exit, 0) << result.Out;
    const std::vector<uint8_t> expectedBytes = nbtest::Joined(blocks);
    // Compared byte for byte with the blocks as they were encoded, so one wrong, missing or extra
    // byte anywhere fails.
    EXPECT_EQ(ReadBytes(out), expectedBytes);
    std::smatch last;
    // The summary has to be the last line printed. The match holds iterators into result.Out, so
    // result must stay alive and unchanged while last is used.
    ASSERT_TRUE(std::regex_search(result.Out, last, std::regex("blocks=(\\d+) bad=(\\d+) bytes=(\\d+) seconds=([0-9.]+)\n$")))
        << result.Out;
    EXPECT_EQ(std::stoul(last[1]), blocks.size());
    EXPECT_EQ(last[2], "0");
    EXPECT_EQ(std::stoul(last[3]), expectedBytes.size());
    // One line a block (and one when the program calibrated by itself).
    const std::regex blockLine("^block ", std::regex::multiline);
    // Counts the matches by walking from the first to the default-made iterator, which marks the
    // end. Multiline lets ^ match at each line start, and the summary's "blocks=" does not match
    // because of the space after "block".
    EXPECT_EQ(static_cast<size_t>(std::distance(std::sregex_iterator(result.Out.begin(), result.Out.end(), blockLine),
                                                std::sregex_iterator())),
              blocks.size());
    // Length 5 is the name "HELLO". The same block carries the flag 0x81 when data blocks follow
    // and 0xC1 when it is the whole program.
    const std::string nameBlock = std::string("block 1: start=\\d+ length=5 flag=0x") + (c.DataBlocks ? "81" : "C1");
    EXPECT_TRUE(std::regex_search(result.Out, std::regex(nameBlock + " checksum=ok\n")))
        << result.Out;
}

// Noise: white noise at a tenth of full scale mixed in; level: the signal at
// 40 %; invert: the polarity turned over, as some players and sound inputs do.

INSTANTIATE_TEST_SUITE_P(
    Recordings, ScribeHeadlessDecode,
    ::testing::Combine(::testing::Values("tapescribe", "edgescribe", "runscribe"), ::testing::Values(
                                                                                       TCase{"OneBlock22k", 22050, 1.0, 0, "", false},
                                                                                       TCase{"ManyBlocks22k", 22050, 1.0, 3, "", false},
                                                                                       TCase{"ManyBlocks44kCalibrated", 44100, 1.0, 3, "", true},
                                                                                       TCase{"Slow5Percent22kCalibrated", 22050, 1.05, 2, "", true},
                                                                                       TCase{"Fast5Percent22kCalibrated", 22050, 0.95, 2, "", true},
                                                                                       TCase{"Slow5Percent44kCalibrated", 44100, 1.05, 2, "", true},
                                                                                       TCase{"Fast5Percent44kCalibrated", 44100, 0.95, 2, "", true},
                                                                                       TCase{"Noise22k", 22050, 1.0, 2, "sox -R IN -p synth whitenoise vol 0.1 | sox -R -m IN - -b 8 OUT", false},
                                                                                       TCase{"Noise44kCalibrated", 44100, 1.0, 2, "sox -R IN -p synth whitenoise vol 0.1 | sox -R -m IN - -b 8 OUT", true},
                                                                                       TCase{"LowLevel22k", 22050, 1.0, 2, "sox -R IN -b 8 OUT vol 0.4", false},
                                                                                       TCase{"Resampled22To44Calibrated", 22050, 1.0, 2, "sox -R IN -b 8 -r 44100 OUT", true},
                                                                                       TCase{"Resampled44To22Calibrated", 44100, 1.0, 2, "sox -R IN -b 8 -r 22050 OUT", true},
                                                                                       TCase{"Inverted22kCalibrated", 22050, 1.0, 2, "sox -R IN -b 8 OUT vol -1", true},
                                                                                       TCase{"Inverted44kCalibrated", 44100, 1.03, 2, "sox -R IN -b 8 OUT vol -1", true})),
    [](const auto& Info) { return std::get<0>(Info.param) + "_" + std::get<1>(Info.param).Name; });

}  // namespace

namespace {

// A burst of silence over the middle of the second block: that block is
// reported bad, the blocks around it still decode, and the exit status says so.
TEST_F(ScribeTest, DamagedBlockIsReportedAndTheOthersDecode)
{
    // Three blocks: the name and data blocks of 40 and 53 bytes, the lengths the report is checked
    // for below.
    const auto blocks = SampleProgram(2);
    nbtest::TCassetteSignal signal(22050);
    signal.Silence(0.05);
    signal.Block(blocks[0]);
    // The sample count before and after the second block marks where it lies, leader and gap
    // included.
    const size_t secondStart = signal.Samples.size();
    signal.Block(blocks[1]);
    const size_t thirdStart = signal.Samples.size();
    signal.Block(blocks[2]);
    // The second block opens with a leader of 80 cells of 30 samples, 2400 in all. Its 40 data
    // bytes take far longer than that, so the midpoint falls into the bytes and not into the
    // leader.
    const size_t middle = (secondStart + thirdStart) / 2;
    // 128 is the level the signal swings around, so this part has no edges. 300 samples wipe out
    // some 17 cells of 17 or 18 samples each, more than one byte's worth.
    std::fill(signal.Samples.begin() + static_cast<std::ptrdiff_t>(middle),
              signal.Samples.begin() + static_cast<std::ptrdiff_t>(middle + 300), 128);
    const fs::path wav = Wav("damaged");
    signal.Save(wav);
    // No -o is given here, so the program picks the output's name itself: the recording's path
    // with the ending .bas, read back below.
    const auto result = Shell(Tapescribe() + " --headless " + Quoted(wav));
    // Status 1 means that something was wrong with the tape although a file was written; 2 is kept
    // for runs that could not start.
    EXPECT_EQ(result.Exit, 1) << result.Out;
    EXPECT_TRUE(std::regex_search(result.Out, std::regex("block 1: start=\\d+ length=5 flag=0x81 checksum=ok\n"
                                                         "block 2: start=\\d+ length=40 flag=\\?\\? checksum=bad problem: its "
                                                         "decoding failed\n"
                                                         "block 3: start=\\d+ length=53 flag=0x41 checksum=ok\n"
                                                         "blocks=3 bad=1 ")))
        << result.Out;
    // The good blocks are in the file as they were recorded, and nothing of the damaged one.
    EXPECT_EQ(ReadBytes(fs::path(wav).replace_extension(".bas")), nbtest::Joined({blocks[0], blocks[2]}));
}

TEST_F(ScribeTest, UnusableRecordingsWriteNothing)
{
    nbtest::TCassetteSignal signal(22050);
    signal.Program(SampleProgram(0));
    const fs::path good = Wav("good");
    signal.Save(good);
    const std::string wav = nbtest::ReadText(good);
    // Each command spoils one thing. Cutting to 30 bytes breaks the 44-byte header, while 2000
    // bytes keep the header but not all the samples it promises. dd overwrites a single byte in
    // place, with notrunc keeping the rest: octal 014 at 34 makes 12 bits, and 003 at 22 makes 3
    // channels. 16 bits or 2 channels would not do here, as these programs read them.
    struct TCase {
        const char* Name;
        std::string Command;  // makes BAD from GOOD
        const char* Message;
    } cases[] = {
        {"truncated", "head -c 30 GOOD > BAD", "truncated"},
        {"lying", "head -c 2000 GOOD > BAD", "promises"},
        {"wide", "cp GOOD BAD && printf '\\014' | dd of=BAD bs=1 seek=34 conv=notrunc status=none", "12-bit"},
        {"channels", "cp GOOD BAD && printf '\\003' | dd of=BAD bs=1 seek=22 conv=notrunc status=none", "3 channels"},
        {"stereo_lying", "sox GOOD -b 16 -c 2 GOOD.wide.wav && head -c 9000 GOOD.wide.wav > BAD", "promises"},
        {"float", "sox GOOD -e floating-point BAD", "not plain PCM"},
        {"fifo", "rm -rf BAD && mkfifo BAD", "is not a plain file"},
        {"folder", "rm -rf BAD && mkdir BAD", "is a folder, not a file"},
    };
    // The three programs share the check.
    for (const char* program : {"tapescribe", "edgescribe", "runscribe"}) {
        for (const TCase& c : cases) {
            // The same path is used again for the next program, which is why the commands for the
            // fifo and the folder first remove what the previous round left.
            const fs::path bad = Wav(c.Name);
            // In "GOOD.wide.wav" only the first word is replaced. The shell joins the quoted path
            // and the bare ending to one word, which names a file beside the good recording.
            std::string command = std::regex_replace(c.Command, std::regex("GOOD"), Quoted(good));
            command = std::regex_replace(command, std::regex("BAD"), Quoted(bad));
            ASSERT_EQ(Shell(command).Exit, 0) << command;
            const fs::path out = Dir() / (std::string(c.Name) + ".out");
            // The fifo has no writer, so a program that simply opened it for reading would wait
            // forever. It has to look at the kind of file first, or this test hangs.
            const auto result = Shell(ProgramPath(program) + " --headless " + Quoted(bad) + " -o " + Quoted(out));
            EXPECT_EQ(result.Exit, 2) << program << " " << c.Name << ": " << result.Out;
            EXPECT_NE(result.Out.find(c.Message), std::string::npos) << program << " " << c.Name << ": " << result.Out;
            // A refused recording must not leave even an empty output file behind.
            EXPECT_FALSE(fs::exists(out)) << program << " " << c.Name;
        }
        // edgescribe's sensitivity runs from 2 to 6; runscribe takes none.
        for (const char* arguments : {"", " --sensitivity 9 x.wav", " --bogus x.wav"})
            EXPECT_EQ(Shell(ProgramPath(program) + " --headless" + arguments).Exit, 2) << program << arguments;
    }
    // 1 lies just below edgescribe's range, as 9 above lies beyond its upper end.
    EXPECT_EQ(Shell(ProgramPath("edgescribe") + " --headless --sensitivity 1 x.wav").Exit, 2);
    // A pattern file that is not there, or not numbers: nothing written.
    const fs::path out = Dir() / "patterns.bin";
    // The section and key are in place but the value is a word, so the file opens well and fails
    // only when its number is read.
    nbtest::WriteText(Dir() / "bad.ini", "[Main_One]\nSumMin=ten\n");
    ASSERT_EQ(Shell("mkfifo " + Quoted(Dir() / "fifo.ini")).Exit, 0);
    // The recording is the good one here, so the status 2 can come only from the pattern file.
    for (const fs::path& patterns : {Dir() / "missing.ini", Dir() / "bad.ini", Dir() / "fifo.ini"}) {
        const auto result = Shell(ProgramPath("runscribe") + " --headless " + Quoted(good) + " -o " + Quoted(out) +
                                  " --patterns " + Quoted(patterns));
        EXPECT_EQ(result.Exit, 2) << result.Out;
        EXPECT_FALSE(fs::exists(out));
    }
}

// A recorder's 16-bit or stereo file (here made with sox from an 8-bit mono
// recording of real cells) reads as its 8-bit mono samples would, and the
// blocks' starts are the frames' places in that file.
TEST_F(ScribeTest, WideAndStereoRecordingsReadAsMono)
{
    const auto blocks = SampleProgram(1);
    nbtest::TPlayer player;
    player.Shape = nbtest::TShape::HalfSine;
    player.Rate = 44100;
    const fs::path mono = Wav("mono");
    // The cells are given by their timing, not by the decoders' patterns, and the sox copies below
    // are all made from this one file.
    nbtest::WriteRecording(mono, nbtest::TapeOf(blocks), nbtest::DirectTiming(), player);
    // Collects the start position of each reported block in the order printed. The regex is a
    // named object because the iterator keeps a pointer to it.
    const auto starts = [](const std::string& Out) {
        std::vector<int64_t> found;
        const std::regex start("start=(\\d+)");
        for (std::sregex_iterator it(Out.begin(), Out.end(), start), end; it != end; ++it)
            found.push_back(std::stoll((*it)[1]));
        return found;
    };
    for (const char* program : {"tapescribe", "edgescribe", "runscribe"}) {
        // The mono result is taken anew for each program, since each may place a block's start a
        // little differently; the wide and stereo runs are compared only with the same program's.
        const auto plain = Shell(ProgramPath(program) + " --headless " + Quoted(mono) + " -o " + Quoted(Dir() / "mono.out"));
        ASSERT_EQ(plain.Exit, 0) << plain.Out;
        // A frame is one sample for each channel: 16 bits take 2 bytes, two channels of 8 bits
        // also 2, and both together 4.
        const struct {
            const char* Name;
            const char* Options;  // sox's output format
            int Frame;            // bytes of one frame
        } cases[] = {{"wide", "-b 16", 2}, {"stereo", "-c 2", 2}, {"wide_stereo", "-b 16 -c 2", 4}};
        for (const auto& c : cases) {
            const fs::path wav = Wav(c.Name);
            // sox writes these with a plain 44-byte header, as the mono file has.
            ASSERT_EQ(Shell("sox " + Quoted(mono) + " " + c.Options + " " + Quoted(wav)).Exit, 0);
            const fs::path out = Dir() / (std::string(c.Name) + ".out");
            const auto result = Shell(ProgramPath(program) + " --headless " + Quoted(wav) + " -o " + Quoted(out));
            EXPECT_EQ(result.Exit, 0) << program << " " << c.Name << ": " << result.Out;
            EXPECT_EQ(ReadBytes(out), nbtest::Joined(blocks)) << program << " " << c.Name;
            std::vector<int64_t> expected = starts(plain.Out);
            // Only the distance behind the 44-byte header grows with the frame. A block at 1044 in
            // the mono file starts at 44 + 4 * 1000 = 4044 in the 16-bit stereo one.
            for (int64_t& start : expected)
                start = 44 + c.Frame * (start - 44);
            EXPECT_EQ(starts(result.Out), expected) << program << " " << c.Name << ": " << result.Out;
        }
    }
}

// A second conversion keeps the first file as ".bak"; named patterns are used.
TEST_F(ScribeTest, PatternFileAndBackup)
{
    const auto blocks = SampleProgram(1);
    nbtest::TCassetteSignal signal(44100);
    signal.Program(blocks);
    const fs::path wav = Wav("named");
    signal.Save(wav);
    const fs::path out = Dir() / "prog.bas";
    // An output file that already exists, so that the one conversion below has something to back
    // up.
    nbtest::WriteText(out, "older");
    // 44100 Hz cells are twice the default patterns.
    nbtest::WriteText(Dir() / "fast_Pilot.txt", "60\nH14\nL12\nH16\nL18\n");
    // The first line is the sum of the runs: 10 + 8 + 10 + 8 = 36, and in the same way 34 for the
    // zero and 60 for the pilot.
    nbtest::WriteText(Dir() / "fast_One.txt", "36\nH10\nL8\nH10\nL8\n");
    nbtest::WriteText(Dir() / "fast_Zero.txt", "34\nH18\nL16\n");
    // The option names only the pilot file. The files for one and zero share its "fast_"
    // beginning, which must be kept the same in all three names.
    const auto result = Shell(Tapescribe() + " --headless " + Quoted(wav) + " -o " + Quoted(out) + " --patterns " +
                              Quoted(Dir() / "fast_Pilot.txt"));
    EXPECT_EQ(result.Exit, 0) << result.Out;
    EXPECT_EQ(ReadBytes(out), nbtest::Joined(blocks));
    EXPECT_EQ(nbtest::ReadText(Dir() / "prog.bas.bak"), "older");
}

// Recordings as real players give them, made from the cells' lengths in
// microseconds (nothing from the decoders' own patterns): each program, with
// no option at all, finds that its patterns do not fit, calibrates by itself,
// says so, and writes the exact cassette file (edgescribe reads a 44100 Hz
// recording halved).
class ScribeRecordingKinds : public ScribeTest,
                             public ::testing::WithParamInterface<std::tuple<std::string, int, size_t>> {};

// The parameter holds an index and not the kind itself, because the list of kinds depends on the
// rate. at() throws, and so fails the test, if the list for a rate is shorter than the index.
TEST_P(ScribeRecordingKinds, EachProgramDecodesTheKindExactly)
{
    const auto [program, rate, index] = GetParam();
    const nbtest::TKind kind = nbtest::RecordingKinds(rate).at(index);
    const auto blocks = nbtest::SampleProgram();
    const fs::path wav = Wav("kind");
    nbtest::SaveWav(wav, nbtest::MakeSamples(nbtest::TapeOf(blocks), kind.Timing, kind.Player), rate);
    const fs::path out = Dir() / "out.bas";
    const auto result = Shell(ProgramPath(program) + " --headless " + Quoted(wav) + " -o " + Quoted(out));
    EXPECT_EQ(result.Exit, 0) << kind.Name << "\n"
                              << result.Out;
    EXPECT_EQ(ReadBytes(out), nbtest::Joined(blocks)) << kind.Name << "\n"
                                                      << result.Out;
    // The note is required for each kind: a program that decoded with its standard patterns and
    // said nothing about calibrating would fail here even with the right bytes.
    EXPECT_TRUE(std::regex_search(result.Out, std::regex("^note: the patterns .*; calibrated from ", std::regex::multiline)))
        << result.Out;
    // nbtest::SampleProgram() has three blocks, unlike the local SampleProgram, which takes the
    // number of data blocks.
    EXPECT_NE(result.Out.find("blocks=3 bad=0 "), std::string::npos) << result.Out;
}

// Builds the test's name from the program, the kind and the rate. GoogleTest accepts only letters,
// digits and underscores there and wants each name once, so other characters become "_". Plus and
// minus are spelled out, as two kinds that differ only in the sign would otherwise get the same
// name. "square 0/255" at 22050 becomes "tapescribe_square_0_255_22050".
std::string KindName(const ::testing::TestParamInfo<std::tuple<std::string, int, size_t>>& Info)
{
    const auto [program, rate, index] = Info.param;
    std::string name = program + "_";
    for (char c : nbtest::RecordingKinds(rate).at(index).Name + " " + std::to_string(rate))
        name += c == '+' ? std::string("plus") : c == '-'                                  ? std::string("minus")
                                             : std::isalnum(static_cast<unsigned char>(c)) ? std::string(1, c)
                                                                                           : std::string("_");
    return name;
}

// The number of kinds is taken from the list for 22050 Hz and used for both rates, so the two
// lists must have the same length. Extra kinds at 44100 Hz alone would not be run.
INSTANTIATE_TEST_SUITE_P(Kinds, ScribeRecordingKinds,
                         ::testing::Combine(::testing::Values("tapescribe", "edgescribe", "runscribe"),
                                            ::testing::Values(22050, 44100),
                                            ::testing::Range<size_t>(0, nbtest::RecordingKinds(22050).size())),
                         KindName);

// --calibrate on clean recordings at exact speed, the two-level square and
// the half sine, at both rates: each program learns the patterns from the
// first leader, keeps them beside the program, and reads every block (the
// version 1 digitizer's pilot once locked one token out of step here).
TEST_F(ScribeTest, CalibrateReadsCleanRecordingsAtExactSpeed)
{
    const auto blocks = nbtest::SampleProgram();
    for (int rate : {22050, 44100}) {
        for (const nbtest::TKind& kind : nbtest::RecordingKinds(rate)) {
            // The kinds are picked by their exact names. If one is renamed in RecordingKinds, it
            // has to be renamed here too, or the loop passes over it.
            if (kind.Name != "square 0/255" && kind.Name != "half-sine")
                continue;
            // The name carries only the rate, so the second kind at a rate overwrites the
            // recording of the first.
            const fs::path wav = Wav(std::to_string(rate));
            nbtest::SaveWav(wav, nbtest::MakeSamples(nbtest::TapeOf(blocks), kind.Timing, kind.Player), rate);
            for (const std::string program : {"tapescribe", "edgescribe", "runscribe"}) {
                const fs::path out = Dir() / "out.bas";
                // The output path is the same in each round; without this an earlier program's
                // file could pass for the result of one that wrote nothing.
                fs::remove(out);
                const auto result = Shell(ProgramPath(program) + " --headless " + Quoted(wav) + " -o " + Quoted(out) + " --calibrate");
                const std::string what = program + ", " + kind.Name + " at " + std::to_string(rate) + "\n" + result.Out;
                EXPECT_EQ(result.Exit, 0) << what;
                EXPECT_EQ(ReadBytes(out), nbtest::Joined(blocks)) << what;
                // Stored patterns go by the recording's name without its ending. runscribe keeps
                // them in one ini file, the other two in text files, of which the pilot's is
                // looked for.
                const fs::path kept = fs::path(ProgramPath(program)).parent_path() / "wavs" /
                                      (wav.stem().string() + (program == "runscribe" ? "_patterns.ini" : "_Pilot.txt"));
                EXPECT_TRUE(fs::exists(kept)) << what << kept;
            }
        }
    }
}

// A recording resampled by sox, as a user converts one: made at 48000 Hz with
// half sines and brought to either rate.
TEST_F(ScribeTest, RecordingResampledBySoxDecodes)
{
    const auto blocks = nbtest::SampleProgram();
    nbtest::TPlayer player;
    // tapescribe and edgescribe's own rates are 22050 and 44100 Hz, so this file is only raw
    // material for sox. Neither rate divides 48000 evenly, so the new samples are interpolated and
    // the cells' edges fall between them.
    player.Rate = 48000;
    player.Shape = nbtest::TShape::HalfSine;
    // The wave swings around 125 and stops short of 0 and 255, which leaves room for the overshoot
    // that resampling can add.
    player.Low = 30;
    player.High = 220;
    const fs::path made = Wav("48k");
    nbtest::WriteRecording(made, nbtest::TapeOf(blocks), nbtest::DirectTiming(), player);
    for (int rate : {22050, 44100}) {
        const fs::path wav = Wav(std::to_string(rate));
        ASSERT_EQ(Shell("sox " + Quoted(made) + " -b 8 -r " + std::to_string(rate) + " " + Quoted(wav)).Exit, 0);
        for (const char* program : {"tapescribe", "edgescribe", "runscribe"}) {
            const fs::path out = Dir() / "out.bas";
            const auto result = Shell(ProgramPath(program) + " --headless " + Quoted(wav) + " -o " + Quoted(out));
            EXPECT_EQ(result.Exit, 0) << program << " " << rate << "\n"
                                      << result.Out;
            EXPECT_EQ(ReadBytes(out), nbtest::Joined(blocks)) << program << " " << rate;
        }
    }
}

// Whatever is not a whole block of a complete program is reported, the exit
// status is 1 and only the whole blocks go into the cassette file, in the
// command line modes of all three programs at both rates.
TEST_F(ScribeTest, NothingIsLostSilently)
{
    const auto blocks = nbtest::SampleProgram();
    // Braces fill TSegment in the order of its fields, so this line depends on that order. By
    // default a segment has a leader and a gap of 120 ms.
    const auto segment = [](std::vector<uint8_t> Bytes, bool Leader = true, double GapMs = 120) {
        return nbtest::TSegment{Leader, std::move(Bytes), GapMs, true};
    };
    // Written lists the blocks that must reach the file, which in each case here is every whole
    // block on the tape; the status is 1 all the same, because of what Reported names.
    struct TCase {
        const char* Name;
        std::vector<nbtest::TSegment> Segments;
        std::vector<std::vector<uint8_t>> Written;
        const char* Reported;
    } cases[] = {
        {"last block missing", {segment(blocks[0]), segment(blocks[1])}, {blocks[0], blocks[1]}, "problem: the last block read has the flag 0x01: more blocks follow it, but the recording holds none"},
        {"stray byte between blocks", {segment(blocks[0]), segment({0x5A}, false), segment(blocks[1]), segment(blocks[2])}, {blocks[0], blocks[1], blocks[2]}, ": data with no leader before it"},
        {"stray byte behind a block's zeros", {segment(blocks[0]), segment([&] {
                                                   // A copy of the whole block with one byte added
                                                   // behind its closing zeros. The file must hold the
                                                   // block without that byte, so the expected list has
                                                   // the plain blocks[1].
                                                   std::vector<uint8_t> bytes = blocks[1];
                                                   bytes.push_back(0xA7);
                                                   return bytes;
                                               }()),
                                               segment(blocks[2])},
         {blocks[0], blocks[1], blocks[2]},
         "1 stray byte(s) behind its end"},
        {"leader with no block", {segment(blocks[0]), segment({}), segment(blocks[1]), segment(blocks[2])}, {blocks[0], blocks[1], blocks[2]}, ": a leader with no block after it"},
    };
    for (const TCase& c : cases) {
        nbtest::TTape tape;
        tape.Segments = c.Segments;
        // Each fault goes through the three programs at both rates, six runs a case. The
        // recording's path is reused, so each run overwrites the one before.
        for (const auto& [program, rate] : {std::pair<std::string, int>{"tapescribe", 22050}, {"tapescribe", 44100}, {"edgescribe", 22050}, {"edgescribe", 44100}, {"runscribe", 22050}, {"runscribe", 44100}}) {
            nbtest::TPlayer player;
            player.Rate = rate;
            const fs::path wav = Wav("faulty");
            nbtest::WriteRecording(wav, tape, nbtest::DirectTiming(), player);
            const fs::path out = Dir() / "out.bas";
            // Removed for each run, so that the bytes compared below are this program's own.
            fs::remove(out);
            const auto result = Shell(ProgramPath(program) + " --headless " + Quoted(wav) + " -o " + Quoted(out));
            const std::string what = std::string(c.Name) + ", " + program + " at " + std::to_string(rate) + "\n" + result.Out;
            EXPECT_EQ(result.Exit, 1) << what;
            EXPECT_NE(result.Out.find(c.Reported), std::string::npos) << what;
            // Nothing of the stray bytes may appear here, and a program without its last block
            // still keeps the blocks that were read.
            EXPECT_EQ(ReadBytes(out), nbtest::Joined(c.Written)) << what;
        }
    }
}

}  // namespace
