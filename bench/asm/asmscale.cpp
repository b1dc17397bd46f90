// Runs nbasm on sources built to find work that grows faster than the source: one long DEFM line,
// one DB line of many items, many INCLUDE lines, many DS 65536 lines. Each shape runs at size N
// and 2N; it prints the time and peak memory of each run and the 2N/N ratio, which stays near 2
// when the work is linear.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct TRun {
    double Seconds;
    long PeakKb;
    int Status;
};

TRun RunNbasm(const fs::path& Source) {
    const auto Start = std::chrono::steady_clock::now();
    const pid_t Child = fork();
    if (Child == 0) {
        const std::string Name = Source.string();
        const int Null = open("/dev/null", O_WRONLY);
        dup2(Null, 2);
        execl(NBASM_PATH, "nbasm", Name.c_str(), "-o", "/dev/null", static_cast<char*>(nullptr));
        _exit(127);
    }
    int Status = 0;
    rusage Usage{};
    wait4(Child, &Status, 0, &Usage);
    const double Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
    return {Seconds, Usage.ru_maxrss, WIFEXITED(Status) ? WEXITSTATUS(Status) : -1};
}

void Write(const fs::path& File, const std::string& Text) { std::ofstream(File, std::ios::binary) << Text; }

}  // namespace

int main() {
    const fs::path Dir = fs::temp_directory_path() / ("asmscale-" + std::to_string(getpid()));
    fs::create_directories(Dir);
    Write(Dir / "one.inc", " NOP\n");

    const struct {
        const char* Name;
        int N;
        std::function<std::string(int)> Source;
    } Shapes[] = {
        {"DEFM line of N characters", 40000, [](int N) { return " DEFM '" + std::string(N, 'A') + "'\n"; }},
        {"DB line of N items", 20000,
         [](int N) {
             std::string S = " DB 1";
             for (int I = 1; I < N; ++I) S += ",1";
             return S + "\n";
         }},
        {"N INCLUDE lines", 20000,
         [](int N) {
             std::string S;
             for (int I = 0; I < N; ++I) S += " INCLUDE one.inc\n";
             return S;
         }},
        {"N lines of DS 65536", 50,
         [](int N) {
             std::string S;
             for (int I = 0; I < N; ++I) S += " DS 65536\n";
             return S;
         }},
    };
    std::printf("%-28s %8s %10s %10s %10s %10s\n", "shape", "N", "s(N)", "s(2N)", "ratio", "peakMB(2N)");
    for (const auto& Shape : Shapes) {
        Write(Dir / "a.asm", Shape.Source(Shape.N));
        Write(Dir / "b.asm", Shape.Source(2 * Shape.N));
        const TRun A = RunNbasm(Dir / "a.asm");
        const TRun B = RunNbasm(Dir / "b.asm");
        std::printf("%-28s %8d %10.3f %10.3f %10.2f %10.1f\n", Shape.Name, Shape.N, A.Seconds, B.Seconds,
                    A.Seconds > 0 ? B.Seconds / A.Seconds : 0.0, B.PeakKb / 1024.0);
    }
    fs::remove_all(Dir);
    return 0;
}
