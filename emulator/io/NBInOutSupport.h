// TNBInOutSupport: every Z80 IN and OUT of the NewBrain. Decodes the port
// (low 8 bits), keeps the I/O registers (enable registers, COP command, the
// two interrupt flags) and turns accesses into paging, video, COP, printer and
// serial operations. Where the hardware uses the upper address byte the
// handler reads BC (or DE, PC) from the Z80 core itself.
//
// One object per start of emulation, owned by the machine; all collaborators
// are owned elsewhere and outlive it.
#pragma once

#include "cop/CopInterruptLine.h"
#include "hostports/PCPort.h"

#include <cstdint>
#include <fstream>
#include <string>

namespace nb {

class TNBMemory;
class TNBScreen;
class TStateReader;
class TStateWriter;
class TCop420;
class TDiskController;
class THostChannels;
class THostClock;
struct TLoopValues;
struct TMachineConfig;

class TNBInOutSupport final : public TCopInterruptLine {
public:
    TNBInOutSupport(TNBMemory& Memory, TNBScreen& Screen, TCop420& Cop, THostChannels& Comms,
                    TLoopValues& Loop, const TMachineConfig& Config, THostClock& Clock);

    // The disk controller that port 255 drives; null in a machine without one.
    void SetDiskController(TDiskController* Disk) { FDisk = Disk; }

    uint8_t NBIn(uint8_t Port);
    void NBout(uint8_t Port, uint8_t Value);

    bool CopInt() const { return FCopInt; }
    void SetCopInt(bool Value) override { FCopInt = Value; }
    bool ClockInt() const { return FClockInt; }
    void SetClockInt(bool Value) { FClockInt = Value; }

    // The state file's part: the registers below and the interrupt flags.
    // The development file's channels are host files and stay closed.
    void SaveState(TStateWriter& W) const;
    void LoadState(TStateReader& R);

    uint8_t ACIACtrlReg = 0;
    bool PRNOutDataInt = false;
    bool PRNDataBusInt = false;
    int LastCopCMD = 0;
    TPCPort LastDevice = TPCPort::pcpNone;
    int ccc = 0;          // reads of the waiting key so far
    std::string vfbuf;    // VF display text since the last display command
    int pn = 0;           // port-9 writes since the last paint
    int minpn = 1;        // lower bound of FrameSkip
    uint32_t lstick = 0;  // host ms of the last frame-skip adjustment
    bool UserInt = false;
    bool AciaInt = false;  // never set: no ACIA interrupt is emulated
    bool ClkEnabled = false;
    bool TVEnabled = false;
    bool kbint = false;         // a key waits for the OS
    uint8_t KeyPressed = 0x80;  // the waiting key; 0x80 = none
    bool brkpressed = false;
    uint8_t DAC5 = 0;
    uint8_t EnableReg = 0;
    uint8_t EnableReg2 = 0;
    uint8_t LatchedParOut3 = 0;

private:
    // The OS acknowledged the interrupt: the line goes down until the next slice raises it.
    void AcknowledgeInterrupt();
    uint8_t ReadStatus();                    // port 20
    uint8_t ReadCopData();                   // port 6
    uint8_t ReadSerialStatus();              // port 22
    uint8_t ReadDevelopmentFile();           // port 33
    void WriteCopCommand(uint8_t Value);     // port 6
    void WriteEnableReg(uint8_t Value);      // port 7
    void WriteVideoAddress(uint8_t Value);   // port 9
    void WritePageRegister(uint8_t Value);   // port 2
    void WritePagingCommand(uint8_t Value);  // port 255
    void WriteModulePage(uint8_t Value);     // port 128
    void WritePiboxPage(uint8_t Value);      // port 204
    void WriteDevelopmentFile(uint8_t Value);
    void PrintReversed(uint8_t Value);  // port 5

    TNBMemory& FMemory;
    TNBScreen& FScreen;
    TCop420& FCop;
    THostChannels& FComms;
    TLoopValues& FLoop;
    const TMachineConfig& FConfig;
    THostClock& FClock;
    TDiskController* FDisk = nullptr;
    // The development file device (port 33): two separate channels.
    std::ifstream FDevIn;
    std::ofstream FDevOut;
    uint8_t FDevLast = 0;
    bool FCopInt = false;
    bool FClockInt = false;
};

}  // namespace nb
