// THostChannels: the machine's serial line and printer as the host sees them.
//
// The NewBrain has no serial chip: its OS sends by toggling single bits of the
// enable register (port 7) at the bit rate and receives by reading one bit per
// read of port 22. THostChannels counts those calls into whole bytes for the host
// (a serial device or a TCP peer through one line, a printer file, a printer
// device or the system printer) and hands received bytes back bit by bit.
// The port layer decides when each operation is called.
//
// One instance for the whole run, owned by TEmulator. Channels open on first
// use with the options as they are then, and stay open for the run. Errors met
// inside a port access go to the loop's PendingMessage, which the next tick
// shows; the emulation goes on.
#pragma once

#include "hostports/HostPorts.h"
#include "hostports/PCPort.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace nb {

class THostClock;
class TStateReader;
class TStateWriter;
class TStatusSink;
struct TLoopValues;
struct TOptionsSettings;

enum class TPCState : unsigned char { pcsNone,
                                      pcsTransmit,
                                      pcsReceive };

struct TPCDevice {
    bool Opened = false;
    TPCState State = TPCState::pcsNone;
};

class THostChannels {
public:
    THostChannels(const TOptionsSettings& Options, TLoopValues& Loop, TStatusSink& Status, THostClock& Clock);
    ~THostChannels();
    THostChannels(const THostChannels&) = delete;
    THostChannels& operator=(const THostChannels&) = delete;

    // The host's serial, TCP and system printer; null: none (file printers work).
    void SetHost(THostPorts* Host) { FHost = Host; }

    // Port 7 with bits 4 and 5 set opens pcpCOM1, with bit 7 pcpPRN.
    void OpenComm(TPCPort Port);
    void CloseComm(TPCPort Port);
    void SetState(TPCPort Port, TPCState St);
    // One call per bit time while the OS sends; Port is the port layer's
    // recorded device, set back to pcpNone after each byte.
    void SendToComm(TPCPort& Port, uint8_t bt);
    void readytoreceive(bool fl);
    bool CanReadFromCom();
    // One call per bit time while the OS receives: 0, 0, then the eight data
    // bits, least significant first.
    uint8_t ReadFromComm();
    void PrinterSend(uint8_t b);
    // The printer could not be opened or written during this run: what the
    // machine printed since is lost.
    bool PrintingFailed() const { return FPrinterOff; }

    // Between ticks: lets the host's I/O run and hands collected text to the
    // system printer once printing has paused. Cheap while nothing is open.
    void Service();
    // A new machine starts: a byte half sent or received is forgotten.
    void NewMachine();
    // The state file's part: the bits of the byte under way on the serial
    // line and each channel's direction; their connections stay as they are.
    void SaveState(TStateWriter& W) const;
    void LoadState(TStateReader& R);

    // The program folder, where the "File" printer writes "PrinterNew.Prn".
    std::filesystem::path Home;
    // The "File" printer's file instead of "PrinterNew.Prn" (headless --printer).
    std::filesystem::path PrinterFile;

    TPCDevice Com1;  // the serial line, which is the TCP link when TCP is on
    TPCDevice PRN1;
    int cnt = 0;        // bit counter shared by sending and receiving
    uint8_t B = 0;      // the byte being assembled from sent bits
    bool recv = false;  // the machine is ready to receive a byte

    // Host milliseconds without a printed byte after which printing counts as paused.
    static constexpr uint32_t PrinterPauseMs = 2000;

private:
    void OpenLine();
    void OpenPrinter();
    void PrinterFailed(const std::string& Reason);
    void Pending(const std::string& Text);

    const TOptionsSettings& FOptions;
    TLoopValues& FLoop;
    TStatusSink& FStatus;
    THostClock& FClock;
    THostPorts* FHost = nullptr;
    std::unique_ptr<TCommLine> FLine;
    std::unique_ptr<TPrinterOutput> FPrinter;
    std::string FPrinterName;   // as the messages name it
    bool FPrinterOff = false;   // opening or writing failed: printing is off for the run
    bool FPrinterBusy = false;  // bytes printed since the printer was last told it is idle
    uint32_t FLastPrinted = 0;
    uint8_t FReceived = 0;  // the byte being handed over bit by bit
};

// The line's settings from the options: the com port's device, the baud
// rate, parity, data and stop bits, or the TCP link. LocalAddresses are the
// choices "Bound IP" indexes. Throws std::runtime_error for a TCP port that is
// no port number.
TLineSettings LineSettingsFor(const TOptionsSettings& Options, const std::vector<std::string>& LocalAddresses);

// The host's device for "Com1".."Com4" (Index 0..3): /dev/ttyS0../dev/ttyS3 on
// Linux, COM1..COM4 on Windows.
std::string ComDevice(int Index);

}  // namespace nb
