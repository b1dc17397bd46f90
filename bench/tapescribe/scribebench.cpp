// Digitizer throughput: a full command line run ("PROGRAM --headless
// --calibrate") of each digitizer program (tapescribe, edgescribe, runscribe)
// on generated recordings, timed from outside with the child's peak resident
// memory. Recordings are at 44100 Hz, except for edgescribe, which reads
// 22050 Hz only; its speed is also given as minutes of 44100 Hz audio (the
// same number of samples). Two lengths show that memory does not grow with
// the recording.
//
//   scribebench [MINUTES...]     (default: 10 30)
#include "CassetteSignal.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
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

// Writes a recording of about Minutes: a program of 256-byte blocks, block
// after block, streamed to the file as it is made.
size_t MakeRecording(const fs::path& Path, double Minutes, int Rate)
{
    std::ofstream out(Path, std::ios::binary);
    out.write(std::string(44, '\0').data(), 44);
    nbtest::TCassetteSignal signal(Rate);
    signal.Silence(0.2);
    std::vector<uint8_t> data(256);
    for (unsigned block = 0; signal.Count() < Minutes * 60 * Rate; ++block) {
        for (size_t i = 0; i < data.size(); ++i)
            data[i] = static_cast<uint8_t>(i * 31 + block * 7);
        signal.Block(nbtest::TapeBlock(data, block == 0 ? 0x81 : 0x01));
        signal.Flush(out);
    }
    const size_t count = signal.Count();
    // The header, now that the length is known.
    nbtest::TCassetteSignal header(Rate);
    std::vector<uint8_t> wav = header.Wav();
    const auto put = [&](size_t At, uint32_t Value) {
        for (int i = 0; i < 4; ++i)
            wav[At + static_cast<size_t>(i)] = static_cast<uint8_t>(Value >> (8 * i));
    };
    put(4, static_cast<uint32_t>(36 + count));
    put(40, static_cast<uint32_t>(count));
    out.seekp(0);
    out.write(reinterpret_cast<const char*>(wav.data()), 44);
    return count;
}

struct TRun {
    double Wall = 0;
    double Cpu = 0;  // the child's user and system time: the figure a shared machine cannot spoil
    long PeakKb = 0;
    int Status = -1;
};

TRun RunProgram(const TProgram& Program, const fs::path& Wav, const fs::path& Out)
{
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        execl(Program.Path, Program.Name, "--headless", Wav.c_str(), "-o", Out.c_str(), "--calibrate", nullptr);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    TRun run;
    run.Wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.PeakKb = usage.ru_maxrss;
    run.Cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
              static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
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
    std::printf("PROGRAM --headless --calibrate, 8-bit mono (goal: >= 30 minutes of %d Hz audio per wall second)\n",
                FullRate);
    int failures = 0;
    for (double minutes : lengths) {
        for (const TProgram& program : Programs) {
            const fs::path wav = dir / "bench.wav";
            const size_t samples = MakeRecording(wav, minutes, program.Rate);
            const double audioMinutes = static_cast<double>(samples) / program.Rate / 60;
            const double fullRateMinutes = static_cast<double>(samples) / FullRate / 60;
            const TRun run = RunProgram(program, wav, dir / "bench.out");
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
