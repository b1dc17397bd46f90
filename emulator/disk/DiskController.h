// TDiskController: the two-drive disk controller as the CP/M BIOS sees it. No
// controller chip is modelled: the BIOS fills in a command block at the top of
// an 8 KB page and writes to port 255 with address line A9 set; the port side
// then calls GetReadyForCommand (value bit 7 set) or DoCommand (bit 7 clear,
// bit 5 set), and the whole sector has moved and the result byte is written
// before the OUT instruction completes.
//
// The command block: 51 bytes from byte 1FCDh of the page in main slot
// CPMSLOT, i.e. CPU address 9FCDh (slot 4: the disk machine without the
// expansion module, or any machine whose word at 0079h is 9FCDh) or FFCDh
// (slot 7). Little-endian, unaligned. The controller uses:
//   +0  word  buffer: CPU address of the sector data
//   +6  byte  drive: 0 = A, 1 = B
//   +7  byte  gap (set to 42 by reset)
//   +8  byte  sector size code: 1 = 1024 bytes, anything else 512
//   +10 byte  seek rate (set to 0 by reset)
//   +11 byte  sector, 0-based (0..9)
//   +12 word  track
//   +14 byte  side
//   +15 byte  result, written through the CPU's memory map (CPMBase =
//             FFDCh or 9FDCh): 255 from GetReadyForCommand until the command
//             ends, then 0 done, 128 error, 255 unknown command
//   +16 byte  command: 0 reset (the fields above as for reading sector 0 of
//             track 0, side 0, then a read: the block shows command 6),
//             1 reset drives, 7 recalibrate, 13 format track, 17 verify (all
//             do nothing and give 0), 5 write a sector, 6 read a sector
// The other bytes belong to the BIOS. Block fields are read and written in
// the page itself; the sector data moves byte by byte through the CPU's
// memory map (a read into ROM changes nothing and still gives 0).
//
// A sector at (track, side, sector) lies at (track x 2 + side) x 5120 +
// sector x 512 in the drive's image (track x 5120 + sector x 512 for
// single-sided images); a 1024-byte transfer covers that slot and the next.
// Result 128, with nothing moved, for: a read from an empty drive, sector 10
// or more, a drive other than 0 and 1, a sector that runs past the drive's
// 819,200 bytes, and a buffer that runs past FFFFh (the transfer never wraps
// round to 0000h). A write to an empty drive goes into its buffer and is
// dropped when a disk is put in.
//
// One object per machine with the disk controller, created and freed with the
// machine's COP side. Creating it puts the disk "cpmmaster" into drive A;
// freeing it takes both disks out, back into their folders.
#pragma once

#include "disk/DiskDrives.h"

#include <cstdint>

namespace nb {

class TNBMemory;
class TStateReader;
class TStateWriter;
class TStatusSink;
struct TMachineConfig;

class TDiskController {
public:
    TDiskController(TNBMemory& Memory, const TMachineConfig& Config, TStatusSink& Status);
    ~TDiskController();
    TDiskController(const TDiskController&) = delete;
    TDiskController& operator=(const TDiskController&) = delete;

    void GetReadyForCommand();
    void DoCommand();

    bool NPaged() const { return FNPaged; }
    void SetNPaged(bool Value);

    TDiskDrives& Drives() { return FDrives; }

    // The state file's part: the controller's registers, its command block's
    // page and both drives (TDiskDrives::SaveState).
    void SaveState(TStateWriter& W) const;
    void LoadState(TStateReader& R);

    // Block offsets the controller uses.
    static constexpr int BlockStart = 0x1FCD;
    enum : int { oBuffer = 0,
                 oDrive = 6,
                 oGap = 7,
                 oSecSize = 8,
                 oSeekRate = 10,
                 oSector = 11,
                 oTrack = 12,
                 oSide = 14,
                 oResult = 15,
                 oCmd = 16 };
    static constexpr uint8_t ResultDone = 0;
    static constexpr uint8_t ResultError = 128;
    static constexpr uint8_t ResultUnknown = 255;

    int SecSize = 512;
    int SecPerTrack = 10;
    int Side = 0;
    int TrackNo = 0;
    int SectorNo = 0;
    uint16_t CPMBase = 0xFFDC;
    int CPMSLOT = 7;
    uint8_t res = 0;

private:
    void DoReset();
    void Load() { Transfer(true); }
    void Save() { Transfer(false); }
    void Transfer(bool Read);
    void SetResult(uint8_t Value);
    void LocateBlock();
    uint8_t Field(int Offset) const { return FBlock[Offset]; }
    uint16_t Word(int Offset) const { return static_cast<uint16_t>(FBlock[Offset] | FBlock[Offset + 1] << 8); }

    TNBMemory& FMemory;
    const TMachineConfig& FConfig;
    TStatusSink& FStatus;
    TDiskDrives FDrives;
    bool FNPaged = false;
    uint8_t* FBlock = nullptr;  // valid until the next GetReadyForCommand
};

}  // namespace nb
