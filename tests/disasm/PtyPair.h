// A socat pseudo-terminal pair for the link's tests: the program under test opens one end by
// name, the test reads and writes the other end's file descriptor.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <thread>

namespace linktest {

class TPtyPair {
public:
    TPtyPair()
    {
        std::random_device random;
        Dir = std::filesystem::temp_directory_path() / ("nb-link-" + std::to_string(random()));
        std::filesystem::create_directories(Dir);
        Near = Dir / "near";
        Far = Dir / "far";
        const std::string a = "pty,raw,echo=0,link=" + Near.string();
        const std::string b = "pty,raw,echo=0,link=" + Far.string();
        FPid = fork();
        if (FPid == 0) {
            execlp("socat", "socat", a.c_str(), b.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        for (int i = 0; i < 500 && !(std::filesystem::exists(Near) && std::filesystem::exists(Far)); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        FarFd = open(Far.c_str(), O_RDWR | O_NOCTTY);
        if (FarFd >= 0) {
            termios t{};
            tcgetattr(FarFd, &t);
            cfmakeraw(&t);
            tcsetattr(FarFd, TCSANOW, &t);
        }
    }
    ~TPtyPair()
    {
        if (FarFd >= 0)
            close(FarFd);
        if (FPid > 0) {
            kill(FPid, SIGTERM);
            waitpid(FPid, nullptr, 0);
        }
        std::error_code ignored;
        std::filesystem::remove_all(Dir, ignored);
    }
    TPtyPair(const TPtyPair&) = delete;
    TPtyPair& operator=(const TPtyPair&) = delete;

    bool Ready() const { return FarFd >= 0; }

    // A byte from the far end within TimeoutMs.
    std::optional<uint8_t> ReadFar(int TimeoutMs) const
    {
        pollfd p{FarFd, POLLIN, 0};
        if (poll(&p, 1, TimeoutMs) <= 0)
            return std::nullopt;
        uint8_t b = 0;
        if (read(FarFd, &b, 1) != 1)
            return std::nullopt;
        return b;
    }
    void WriteFar(uint8_t Byte) const { (void)!write(FarFd, &Byte, 1); }

    std::filesystem::path Dir, Near, Far;
    int FarFd = -1;

private:
    pid_t FPid = -1;
};

}  // namespace linktest
