// The link to a real Z80 over a serial line: the byte sequences of the commands that a receiver
// program on the Z80 understands, and the transfers built from them.
//
//   "U" load program  pause 500, address, count - 1 (each byte then pause 5), the count bytes
//   "X" execute       runs the program last loaded
//   "Y" echo test     the values 0..255; the machine echoes each of 0..254
//   "H" receive test  the machine sends 255 down to 1
//   "J" read memory   pause 5, address, length (each byte then pause 5); the machine sends
//                     length bytes from the address
// 16-bit values go low byte first; a pause is on top of the send delay after every byte.
//
// Transfers run on the caller's thread: between bytes the port's Idle keeps the window alive.
// A transfer that is running refuses to start another (the window's buttons stay live). Abort
// ends the running transfer: every later byte of it fails, and waits for a byte end.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nb {

// The serial port as the link needs it.
class TLinkPort {
public:
    virtual ~TLinkPort() = default;
    // False when the port is not open or refuses the byte.
    virtual bool Write(uint8_t Byte) = 0;
    // The DSR line (the machine is ready); only asked with hardware flow control.
    virtual bool Dsr() = 0;
    // A received byte, taken from the port, when one waits.
    virtual std::optional<uint8_t> Read() = 0;
    // Lets the window and the port work, then sleeps about Ms milliseconds.
    virtual void Idle(int Ms) = 0;
};

// The outcome of a line test or memory read.
struct TLinkResult {
    std::vector<int> Received;  // in order
    int Errors = 0;
    std::vector<std::string> Lines;  // the result file: "sent=received" per error, or "address=value" per byte
    bool Complete = false;           // every expected byte came
};

class TZ80Link {
public:
    explicit TZ80Link(TLinkPort& Port)
        : FPort(Port) {}

    bool HardwareFlow = false;
    int SendDelay = 1;  // ms after every byte, 1..200
    // Set by "Abort"; every transfer clears it when it starts.
    void Abort() { FAbortRequest = true; }
    bool AbortRequested() const { return FAbortRequest; }
    // The program is closing: a running transfer ends.
    bool Closing = false;
    bool Busy() const { return FBusy; }

    // Progress of a transfer: done so far, out of Total.
    std::function<void(int Done, int Total)> OnProgress;

    bool CanSend();
    bool SendByte(int B);

    // Each returns false when it could not start (another transfer runs) or did not finish.
    bool SendProgram(const std::vector<uint8_t>& Image, uint16_t Address);
    bool Execute();
    bool SendByteCommand(uint16_t Address, uint8_t Value);
    bool SendChars(const std::string& Text, bool SendCr);
    // Every byte is offered (one that cannot go is skipped), each followed by ten send delays.
    bool SendBasicFile(const std::vector<uint8_t>& Bytes);

    // The echo ("Y") and receive ("H") tests and the memory read ("J"). Received bytes are in
    // decimal; Lines and the memory lines are what the result files hold.
    std::optional<TLinkResult> TestComm();
    std::optional<TLinkResult> TestRecv();
    std::optional<TLinkResult> GetData(uint16_t Start, uint16_t Length);

private:
    class TTransfer;
    bool SendWord(uint16_t Value, int Pause);
    bool SendPaused(uint8_t Byte, int Pause);
    std::optional<uint8_t> WaitByte();

    TLinkPort& FPort;
    bool FAbortRequest = false;
    bool FBusy = false;
};

// A number typed into one of the link's fields: decimal ("28672") or
// hexadecimal written "7000h", "$7000" or "0x7000" (either case); nullopt for
// any other text and for a value above Max.
std::optional<uint32_t> LinkNumber(std::string_view Text, uint32_t Max);

// Writes the lines, each ended by CR LF, as the result files ("Xmiterrors.txt",
// "Recverrors.txt", "NBLapMemDump.txt") hold them; throws std::runtime_error when it cannot.
void WriteLinkLines(const std::filesystem::path& File, const std::vector<std::string>& Lines);

}  // namespace nb
