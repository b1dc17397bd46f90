// diskcrashloop: kills the headless emulator with SIGKILL (or SIGTERM) at random moments while a
// disk folder of 40 files is going in, being worked on by CP/M and coming out, again
// and again, and checks after every kill that no file of the folder was lost: each
// of the 40 is there byte for byte, and every file CP/M saved is there in whole
// records as CP/M had it. The next run writes back what a killed one left. Prints
// "N interruptions, 0 files lost" (and how many kills hit a disk in a drive);
// exits 1 when a file was lost.
//
//   diskcrashloop PROGRAM_DIR [COUNT [START [KILL|TERM]]]
//
// PROGRAM_DIR is the built program folder (emulator, roms/, Discs/System.Dsk); START picks
// the random moments, so a run can be repeated.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::vector<char> Read(const fs::path& File)
{
    std::ifstream in(File, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Write(const fs::path& File, const std::vector<char>& Bytes)
{
    std::ofstream(File, std::ios::binary).write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
}

pid_t Start(const fs::path& Emulator, const fs::path& Home, int Run)
{
    // Each run saves one file and erases another that an earlier run saved.
    const std::string keys = "SAVE 1 X" + std::to_string(Run % 5) + ".COM\\rERA X" + std::to_string((Run + 2) % 5) +
                             ".COM\\rDIR\\r";
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        execl(Emulator.c_str(), "emulator", "--home", Home.c_str(), "--headless", "--cpm", "--disk-a", "work",
              "--unthrottled", "--seconds", "1", "--type", keys.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

}  // namespace

int main(int Argc, char** Argv)
{
    if (Argc < 2) {
        std::cerr << "usage: diskcrashloop PROGRAM_DIR [COUNT [START [KILL|TERM]]]\n";
        return 2;
    }
    const fs::path program = Argv[1];
    const int count = Argc > 2 ? std::atoi(Argv[2]) : 500;
    const unsigned start = Argc > 3 ? static_cast<unsigned>(std::atoi(Argv[3])) : std::random_device{}();
    std::mt19937 random(start);
    const bool term = Argc > 4 && std::string(Argv[4]) == "TERM";
    const int signal = term ? SIGTERM : SIGKILL;

    const fs::path home = fs::temp_directory_path() / ("nb-diskcrashloop-" + std::to_string(getpid()));
    fs::remove_all(home);
    fs::create_directories(home / "Discs" / "work");
    fs::copy(program / "roms", home / "roms", fs::copy_options::recursive);
    for (const char* file : {"Keymap.txt", "Keymap1.txt", "CharSet2.chr", "CharSet4.chr"})
        fs::copy_file(program / file, home / file);
    fs::copy_file(program / "Discs" / "System.Dsk", home / "Discs" / "System.Dsk");
    const fs::path folder = home / "Discs" / "work";

    // 40 files: text and binary, from one byte to 20 KB, names in both cases.
    std::vector<std::pair<std::string, std::vector<char>>> files;
    for (int i = 0; i < 40; ++i) {
        std::vector<char> bytes(std::uniform_int_distribution<size_t>(1, 20000)(random));
        for (char& c : bytes)
            c = static_cast<char>(i % 2 == 0 ? "abc \r\n"[random() % 6] : static_cast<char>(random()));
        std::string name = (i % 3 == 0 ? "file" : "FILE") + std::to_string(i) + (i % 2 == 0 ? ".txt" : ".BIN");
        Write(folder / name, bytes);
        files.emplace_back(std::move(name), std::move(bytes));
    }

    const fs::path emulator = program / "emulator";
    // One whole run gives the span the kills fall in.
    const auto t0 = std::chrono::steady_clock::now();
    int status = 0;
    waitpid(Start(emulator, home, 0), &status, 0);
    const auto span = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::cerr << "diskcrashloop: the emulator does not run here (status " << status << ")\n";
        return 2;
    }

    int lost = 0;
    int inDrive = 0;
    auto check = [&](int Run) {
        for (const auto& [name, bytes] : files)
            if (Read(folder / name) != bytes) {
                ++lost;
                std::cerr << "run " << Run << ": " << name << " lost or changed\n";
            }
        // A file CP/M was saving at the kill comes back as CP/M had it then: whole records
        // of the two SAVE writes, never a piece of a host write.
        for (const auto& entry : fs::directory_iterator(folder))
            if (const auto size = fs::file_size(entry.path());
                entry.path().filename().string().starts_with('X') && (size % 128 != 0 || size > 256)) {
                ++lost;
                std::cerr << "run " << Run << ": " << entry.path().filename() << " is not whole\n";
            }
    };
    for (int run = 1; run <= count; ++run) {
        const pid_t pid = Start(emulator, home, run);
        const auto delay = std::uniform_int_distribution<int64_t>(0, span.count() * 11 / 10)(random);
        std::this_thread::sleep_for(std::chrono::microseconds(delay));
        kill(pid, signal);
        waitpid(pid, &status, 0);
        inDrive += fs::exists(home / "Discs" / ".work.inuse.dsk");
        // SIGTERM ends the run as its own end does, once the handler is in place.
        if (term && WIFEXITED(status) && WEXITSTATUS(status) != 0) {
            ++lost;
            std::cerr << "run " << run << ": exit status " << WEXITSTATUS(status) << " after SIGTERM\n";
        }
        check(run);
    }
    // A last run that ends by itself writes back what the last kill left.
    waitpid(Start(emulator, home, count + 1), &status, 0);
    check(count + 1);
    if (fs::exists(home / "Discs" / ".work.inuse.dsk")) {
        ++lost;
        std::cerr << "the last run left the disk's in-use image\n";
    }
    std::printf("%d interruptions, %d files lost\n", count, lost);
    std::printf("(SIG%s; %d kills left the disk in its drive; a whole run took %.3f s; start %u)\n",
                term ? "TERM" : "KILL", inDrive,
                static_cast<double>(span.count()) / 1e6, start);
    fs::remove_all(home);
    return lost == 0 ? 0 : 1;
}
