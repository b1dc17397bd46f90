// Digitizer throughput: a full command line run ("tapescribe --headless
// --calibrate") on generated recordings of 44100 Hz, timed from outside with
// the child's peak resident memory. Two lengths show that memory does not
// grow with the recording.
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

constexpr int Rate = 44100;

// Writes a recording of about Minutes: a program of 256-byte blocks, block
// after block, streamed to the file as it is made.
size_t MakeRecording(const fs::path& Path, double Minutes)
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

TRun RunTapescribe(const fs::path& Wav, const fs::path& Out)
{
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        execl(TAPESCRIBE_PROGRAM, "tapescribe", "--headless", Wav.c_str(), "-o", Out.c_str(), "--calibrate", nullptr);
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
    std::printf("tapescribe --headless --calibrate, 8-bit mono at %d Hz (goal: >= 30 audio minutes per wall second)\n", Rate);
    int failures = 0;
    for (double minutes : lengths) {
        const fs::path wav = dir / "bench.wav";
        const size_t samples = MakeRecording(wav, minutes);
        const double audioMinutes = static_cast<double>(samples) / Rate / 60;
        const TRun run = RunTapescribe(wav, dir / "bench.bas");
        std::printf("audio=%.1f min  file=%.1f MB  wall=%.2f s  cpu=%.2f s  speed=%.1f audio-min/wall-s  "
                    "%.1f audio-min/cpu-s  peak_rss=%.1f MB  exit=%d\n",
                    audioMinutes, static_cast<double>(fs::file_size(wav)) / 1e6, run.Wall, run.Cpu,
                    audioMinutes / run.Wall, audioMinutes / run.Cpu, static_cast<double>(run.PeakKb) / 1024, run.Status);
        failures += run.Status != 0;
        fs::remove(wav);
    }
    fs::remove_all(dir);
    return failures ? 1 : 0;
}
