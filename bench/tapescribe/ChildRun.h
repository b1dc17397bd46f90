// Runs a digitizer program as a user would and measures it from outside:
// wall time, the child's CPU time and its peak resident memory.
#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace nbbench {

struct TChildRun {
    double Wall = 0;
    double Cpu = 0;  // user and system time: the figure a shared machine cannot spoil
    long PeakKb = 0;
    int Status = -1;
};

// Program with Args; its standard output and error go to /dev/null.
inline TChildRun RunChild(const std::string& Program, const std::vector<std::string>& Args)
{
    std::vector<char*> argv;
    std::string name = Program;
    argv.push_back(name.data());
    std::vector<std::string> args = Args;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        execv(Program.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    TChildRun run;
    run.Wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.PeakKb = usage.ru_maxrss;
    run.Cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
              static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// A copy of Program with the files beside it (the patterns it reads) in
// Folder; the copy keeps what the program writes beside itself (calibrated
// patterns) out of the build's program folder. Returns the copy's path.
inline std::string CopyBeside(const std::string& Program, const std::filesystem::path& Folder)
{
    namespace fs = std::filesystem;
    fs::create_directories(Folder);
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(Program).parent_path())) {
        if (entry.is_regular_file())
            fs::copy_file(entry.path(), Folder / entry.path().filename(), fs::copy_options::overwrite_existing);
    }
    return (Folder / fs::path(Program).filename()).string();
}

}  // namespace nbbench
