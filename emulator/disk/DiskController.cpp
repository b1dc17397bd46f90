/*
 * Carries out the disk commands that the CP/M BIOS leaves in a block of machine memory, moving
 * sectors between that memory and the drives' image buffers. GetReadyForCommand finds the block
 * and marks the result as pending; DoCommand then picks the action by the command byte, and reads
 * and writes meet in Transfer, which checks everything before it copies. The steps share FBlock, a
 * raw pointer into a memory page, and CPMBase, the CPU address of the result byte; LocateBlock
 * sets both together. Saved states hold a page number in place of the pointer.
 */
#include "disk/DiskController.h"

#include "foundation/HostFiles.h"
#include "foundation/StatusSink.h"
#include "memory/MachineConfig.h"
#include "memory/NBMemory.h"
#include "state/StateStream.h"

#include <cstdio>

namespace nb {

namespace {

std::filesystem::path DisksFolderOf(const TMachineConfig& Config)
{
    return ResolveInFolder(Config.Home, "Discs").value_or(Config.Home / "Discs");
}

}  // namespace

TDiskController::TDiskController(TNBMemory& Memory, const TMachineConfig& Config, TStatusSink& Status)
    : FMemory(Memory), FConfig(Config), FStatus(Status), FDrives(DisksFolderOf(Config), Status)
{
    FDrives.WriteBackUnfinished();
    // A start disk that cannot be put in leaves a status message, and the controller is still
    // created.
    try {
        FDrives.SetDir1("cpmmaster");
    } catch (const TDiskError& e) {
        FStatus.Message(e.what());
    }
}

TDiskController::~TDiskController()
{
    for (int drive = 0; drive < TDiskDrives::DriveCount; ++drive) {
        // Each drive has its own try, so a failure with drive A does not keep drive B's disk from
        // being taken out. An exception that left the destructor would end the program.
        try {
            FDrives.SetDir(drive, "");
        } catch (const TDiskError& e) {
            FStatus.Message(e.what());
        }
    }
}

void TDiskController::SetNPaged(bool Value)
{
    FNPaged = Value;
    // Both values follow from the block's place: slot 4 starts at 8000h, so the block is at 9FCDh
    // and its result byte, 15 further on, at 9FDCh. Slot 7 starts at E000h and gives FFDCh. They
    // must change together.
    CPMBase = Value ? 0x9FDC : 0xFFDC;
    CPMSLOT = Value ? 4 : 7;
}

void TDiskController::LocateBlock()
{
    if (!FConfig.WithExpansion)
        SetNPaged(true);
    else
        SetNPaged((FMemory.GetRom(0x0079) | FMemory.GetRom(0x007A) << 8) == 0x9FCD);
    const PNBMemChip chip = FMemory.MainSlots[static_cast<size_t>(CPMSLOT)];
    FBlock = chip ? chip->Memory.data() + BlockStart : nullptr;
}

void TDiskController::GetReadyForCommand()
{
    // LocateBlock comes first because it may change CPMBase, the address SetResult writes to.
    LocateBlock();
    SetResult(ResultUnknown);
}

void TDiskController::DoCommand()
{
    // A command without a located block: the BIOS skipped the first step.
    if (!FBlock)
        LocateBlock();
    if (!FBlock)
        return;
    // Success is assumed here; Transfer replaces it with ResultError when a check fails, and the
    // default case with ResultUnknown.
    res = ResultDone;
    switch (Field(oCmd)) {
    case 0:
        // DoReset must come before Load, which takes its track, sector and side from the fields
        // just cleared. The drive and buffer fields are left alone, so the read uses the ones the
        // BIOS set.
        DoReset();
        Load();
        break;
    case 1:
    case 7:
    case 13:
    case 17:
        break;
    case 5:
        Save();
        break;
    case 6:
        Load();
        break;
    default:
        res = ResultUnknown;
        break;
    }
    SetResult(res);
}

void TDiskController::DoReset()
{
    FBlock[oSector] = 0;
    FBlock[oTrack] = 0;
    FBlock[oTrack + 1] = 0;
    FBlock[oSeekRate] = 0;
    FBlock[oGap] = 42;
    FBlock[oSecSize] = 0;
    FBlock[oSide] = 0;
    FBlock[oCmd] = 6;
}

void TDiskController::Transfer(bool Read)
{
    const int drive = Field(oDrive);
    TrackNo = Word(oTrack);
    SectorNo = Field(oSector);
    Side = Field(oSide);
    SecPerTrack = 10;
    SecSize = Field(oSecSize) == 1 ? 1024 : 512;
    if (drive < TDiskDrives::DriveCount)
        FDrives.DiskNo = drive;

    char line[80];
    std::snprintf(line, sizeof line, "%c D:%d Side: %d -Track : %d - Sector: %d", Read ? 'R' : 'W', drive, Side,
                  TrackNo, SectorNo);
    FStatus.SetPanel(1, line);

    // Each failed check replaces the text of the one before.
    const char* error = nullptr;
    if (Read && drive < TDiskDrives::DriveCount && FDrives.Dir(drive).empty())
        error = drive == 0 ? "Error Disk A Empty" : "Error Disk B Empty";
    if (SectorNo >= SecPerTrack)
        error = "Error Sector NO>9";
    int64_t offset = 0;
    if (drive >= TDiskDrives::DriveCount) {
        error = "Error Drive NO>1";
    } else {
        offset = FDrives.Geometry[static_cast<size_t>(drive)].SectorOffset(TrackNo, Side, SectorNo);
        // On a double-sided disk, track 79, side 1, sector 9 starts at 159 x 5120 + 9 x 512 =
        // 818688. A 512-byte sector ends exactly at 819200 and passes; a 1024-byte one does not.
        if (offset + SecSize > DriveBytes)
            error = "Error Sector Past Disk End";
    }
    const uint16_t address = Word(oBuffer);
    // The sum is computed as int and cannot wrap: FE00h + 512 = 10000h still fits, FE01h is
    // refused.
    if (address + SecSize > 0x10000)
        error = "Error Buffer Past FFFFh";
    if (error) {
        res = ResultError;
        FStatus.SetPanel(1, error);
        return;
    }

    TDriveBuffer& buffer = FDrives.DiskBuf[static_cast<size_t>(drive)];
    for (int i = 0; i < SecSize; ++i) {
        const auto at = static_cast<uint16_t>(address + i);
        if (Read)
            FMemory.SetRom(at, buffer[static_cast<size_t>(offset + i)]);
        else
            buffer[static_cast<size_t>(offset + i)] = FMemory.GetRom(at);
    }
    if (!Read)
        FDrives.Written(drive, offset, SecSize);
}

void TDiskController::SetResult(uint8_t Value)
{
    FMemory.SetRom(CPMBase, Value);
}

void TDiskController::SaveState(TStateWriter& W) const
{
    W.Part("FDC ");
    for (int value : {SecSize, SecPerTrack, Side, TrackNo, SectorNo, CPMSLOT})
        W.I32(value);
    W.U16(CPMBase);
    W.U8(res);
    W.Bool(FNPaged);
    // A pointer means nothing in a later run, so the number of the page whose chip holds the block
    // is saved, or NoPage when no block is located.
    int blockPage = TNBMemory::NoPage;
    for (int page = 0; page <= 255 && FBlock; ++page)
        if (const PNBMemChip chip = FMemory.Chip(page); chip && chip->Memory.data() + BlockStart == FBlock)
            blockPage = page;
    W.I32(blockPage);
    FDrives.SaveState(W);
}

void TDiskController::LoadState(TStateReader& R)
{
    R.Part("FDC ");
    // The order and widths must match SaveState exactly, since the values are read back by
    // position.
    for (int* value : {&SecSize, &SecPerTrack, &Side, &TrackNo, &SectorNo, &CPMSLOT})
        *value = R.I32();
    CPMBase = R.U16();
    res = R.U8();
    FNPaged = R.Bool();
    // FBlock is rebuilt from the chips FMemory holds at this moment, so they must already be in
    // place. With no chip it becomes null, and DoCommand locates the block itself.
    const PNBMemChip chip = FMemory.Chip(R.I32In(TNBMemory::NoPage, 255));
    FBlock = chip ? chip->Memory.data() + BlockStart : nullptr;
    FDrives.LoadState(R);
}

}  // namespace nb
