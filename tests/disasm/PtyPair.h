// A socat pseudo-terminal pair for the link's tests, and a receiver on its far end: the program under test opens one end by
// name, the test reads and writes the other end's file descriptor (or, without OpenFar, leaves that end to a
// second program).
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <vector>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <thread>

namespace linktest {

class TPtyPair {
public:
    explicit TPtyPair(bool OpenFar = true)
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
        for (int i = 0; i < 500 && !Exist(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!OpenFar)
            return;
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
    bool Exist() const { return std::filesystem::exists(Near) && std::filesystem::exists(Far); }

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

// The far end as a machine running the receiver program: it records every byte it gets and
// answers "U", "X", "Y", "H" and "J". With Raw it only records.
class TReceiver {
public:
    TReceiver(TPtyPair& Pty, bool Raw)
        : FPty(Pty), FRaw(Raw), FThread([this] { Run(); }) {}
    ~TReceiver()
    {
        FStop = true;
        FThread.join();
    }

    std::vector<uint8_t> Received()
    {
        std::lock_guard lock(FMutex);
        return FReceived;
    }
    // Waits until Count bytes have arrived (or two seconds pass).
    std::vector<uint8_t> ReceivedAtLeast(size_t Count)
    {
        for (int i = 0; i < 200 && Received().size() < Count; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return Received();
    }

    std::vector<uint8_t> Memory = std::vector<uint8_t>(0x10000, 0);
    std::atomic<int> Executed{0};
    std::atomic<int> Loads{0};  // "U" commands completed
    // Waits until Count loads have completed (or two seconds pass).
    bool LoadsReach(int Count)
    {
        for (int i = 0; i < 200 && Loads < Count; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return Loads >= Count;
    }
    std::atomic<int> WrongEcho{-1};       // this value is echoed one too high
    std::atomic<int> WrongCountdown{-1};  // this value of the countdown is sent as 13
    std::atomic<bool> Silent{false};

private:
    std::optional<uint8_t> Next()
    {
        while (!FStop) {
            if (const auto b = FPty.ReadFar(20)) {
                std::lock_guard lock(FMutex);
                FReceived.push_back(*b);
                return b;
            }
        }
        return std::nullopt;
    }
    std::optional<uint16_t> Word()
    {
        const auto lo = Next();
        const auto hi = Next();
        if (!lo || !hi)
            return std::nullopt;
        return static_cast<uint16_t>(*lo | *hi << 8);
    }
    void Run()
    {
        while (!FStop) {
            const auto command = Next();
            if (!command || FRaw)
                continue;
            if (*command == 'U') {
                const auto addr = Word();
                const auto last = Word();
                for (int i = 0; addr && last && i <= *last; ++i)
                    if (const auto b = Next())
                        Memory[static_cast<uint16_t>(*addr + i)] = *b;
                ++Loads;
            } else if (*command == 'X') {
                ++Executed;
            } else if (*command == 'Y') {
                for (int i = 0; i <= 255; ++i) {
                    const auto b = Next();
                    if (b && *b != 255 && !Silent)
                        FPty.WriteFar(static_cast<uint8_t>(*b == WrongEcho ? *b + 1 : *b));
                }
            } else if (*command == 'H') {
                for (int v = 255; v >= 1; --v)
                    FPty.WriteFar(static_cast<uint8_t>(v == WrongCountdown ? 13 : v));
            } else if (*command == 'J') {
                const auto addr = Word();
                const auto length = Word();
                for (int i = 0; addr && length && i < *length; ++i)
                    FPty.WriteFar(Memory[static_cast<uint16_t>(*addr + i)]);
            }
        }
    }

    TPtyPair& FPty;
    bool FRaw;
    std::atomic<bool> FStop{false};
    std::mutex FMutex;
    std::vector<uint8_t> FReceived;
    std::thread FThread;
};

}  // namespace linktest
