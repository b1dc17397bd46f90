// Digitizer throughput: a full command line run ("PROGRAM --headless REC.wav")
// of each digitizer program (tapescribe, edgescribe, runscribe)
// on generated recordings, timed from outside with the child's peak resident
// memory. Recordings are at 44100 Hz, except for edgescribe, which reads
// 22050 Hz only; its speed is also given as minutes of 44100 Hz audio (the
// same number of samples). Two lengths show that memory does not grow with
// the recording.
//
//   scribebench [MINUTES...]     (default: 10 30)
#include "ChildRun.h"
#include "RecordingMaker.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int FullRate = 44100;

struct TProgram {
    const char* Name;
    const char* Path;
    int Rate;
};

constexpr TProgram Programs[] = {
    {"tapescribe", TAPESCRIBE_PROGRAM, FullRate},
    {"edgescribe", EDGESCRIBE_PROGRAM, 22050},
    {"runscribe", RUNSCRIBE_PROGRAM, FullRate},
};

// Writes a recording of about Minutes: a program of 256-byte blocks, each with
// its leader, in half sines from a direct recording's timing, streamed to the
// file as it is made.
size_t MakeRecording(const fs::path& Path, double Minutes, int Rate)
{
    const nbtest::TTiming timing = nbtest::DirectTiming();
    // A block of 256 bytes with its leader and a gap lasts about 6 s.
    const auto blocks = static_cast<unsigned>(Minutes * 60 / 6) + 1;
    std::vector<std::vector<uint8_t>> data;
    std::vector<uint8_t> bytes(256);
    for (unsigned block = 0; block < blocks; ++block) {
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<uint8_t>(i * 31 + block * 7);
        data.push_back(bytes);
    }
    nbtest::TPlayer player;
    player.Rate = Rate;
    player.Shape = nbtest::TShape::HalfSine;
    player.Low = 28;
    player.High = 228;
    return nbtest::WriteRecording(Path, nbtest::TapeOf(nbtest::ProgramBlocks("BENCH", data)), timing, player);
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<double> lengths;
    for (int i = 1; i < argc; ++i)
        lengths.push_back(std::atof(argv[i]));
    if (lengths.empty())
        lengths = {10, 30};
    const fs::path dir = fs::temp_directory_path() / ("scribebench_" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::printf("PROGRAM --headless, 8-bit mono (goal: >= 30 minutes of %d Hz audio per wall second)\n",
                FullRate);
    int failures = 0;
    for (double minutes : lengths) {
        for (const TProgram& program : Programs) {
            const fs::path wav = dir / "bench.wav";
            const size_t samples = MakeRecording(wav, minutes, program.Rate);
            const double audioMinutes = static_cast<double>(samples) / program.Rate / 60;
            const double fullRateMinutes = static_cast<double>(samples) / FullRate / 60;
            const nbbench::TChildRun run = nbbench::RunChild(
                nbbench::CopyBeside(program.Path, dir / "programs"), {"--headless", wav.string(), "-o", (dir / "bench.out").string()});
            std::printf("%-10s rate=%d audio=%.1f min  file=%.1f MB  wall=%.2f s  cpu=%.2f s  speed=%.1f audio-min/wall-s  "
                        "%.1f audio-min/cpu-s  (%.1f min of %d Hz per wall-s)  peak_rss=%.1f MB  exit=%d\n",
                        program.Name, program.Rate, audioMinutes, static_cast<double>(fs::file_size(wav)) / 1e6,
                        run.Wall, run.Cpu, audioMinutes / run.Wall, audioMinutes / run.Cpu, fullRateMinutes / run.Wall,
                        FullRate, static_cast<double>(run.PeakKb) / 1024, run.Status);
            failures += run.Status != 0;
            fs::remove(wav);
        }
    }
    fs::remove_all(dir);
    return failures ? 1 : 0;
}
