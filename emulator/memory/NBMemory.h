// TNBMemory: the NewBrain's memory as the CPU sees it. Up to 257 pages of
// 8 KB (page -1 is the empty page that reads 0xFF) are placed into eight slots
// of 8 KB through three slot tables: the main set, the alternate set (the
// Expansion Interface Module switches between the two) and the current set,
// through which every CPU data access goes.
//
// The machine's memory object keeps the Z80 core's opcode-fetch map and its
// in-place data maps in step with the current set (DrivesCpu); a short-lived object, as used for saving a
// memory map, does the same slot work without touching the core.
//
// Filling the pages (the built-in configurations and memory map files) is in
// NBMemoryMap.cpp. Errors there throw TMemoryLoadError with the user's text.
#pragma once

#include "memory/MachineConfig.h"
#include "memory/NBMemChip.h"

#include <array>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

namespace nb {

class TStateReader;
class TStateWriter;

class TMemoryLoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TNBMemory {
public:
    // Config is read at each use (the menus are its live store) and must
    // outlive this object. DrivesCpu: this object owns the core's fetch map.
    TNBMemory(const TMachineConfig& Config, bool DrivesCpu);

    TNBMemory(const TNBMemory&) = delete;
    TNBMemory& operator=(const TNBMemory&) = delete;

    // Pages.
    void CreatePage(int PageNo);
    void DestroyPage(int PageNo);
    bool ChipExists(int PageNo) const { return Chip(PageNo) != nullptr; }
    PNBMemChip Chip(int PageNo) const;
    int GetPageLength(int Pg) const;
    uint8_t GetDirectMem(int Page, int Addr) const;
    bool is8k(int PageNo) const;
    bool is16k(int PageNo) const;
    void MakeEmptyPage();

    // The CPU's data path.
    uint8_t GetRom(uint16_t Addr)
    {
        const PNBMemChip chip = CurSlots[Addr >> 13];
        if (!chip)
            return 0xFF;
        const uint8_t value = chip->Memory[Addr & (PageSize - 1)];
        return Addr == EnReg1Addr ? TrapEnReg1(*chip, value) : value;
    }
    // The byte GetRom would give, with no trap run: what every viewer
    // (screen, debugger, listings) reads, so that looking changes nothing.
    uint8_t Peek(uint16_t Addr) const
    {
        const PNBMemChip chip = CurSlots[Addr >> 13];
        return chip ? chip->Memory[Addr & (PageSize - 1)] : 0xFF;
    }
    uint16_t PeekWord(uint16_t Addr) const
    {
        return static_cast<uint16_t>(Peek(Addr) | Peek(static_cast<uint16_t>(Addr + 1)) << 8);
    }
    void SetRom(uint16_t Addr, uint8_t Value)
    {
        const PNBMemChip chip = CurSlots[Addr >> 13];
        if (!chip || chip->Page == EmptyPageNo)
            return;
        if (chip->IsRom && !(Addr >= FdcWindowStart && Addr <= FdcWindowEnd && FdcWindowWritable()))
            return;
        chip->Memory[Addr & (PageSize - 1)] = Value;
    }
    void SetRomForce(uint16_t Addr, uint8_t Value);

    // Slots.
    void SetPageInSlot(int Slot, int Page, bool Alt);
    void SetPageInSlotForce(int Slot, int Page);
    bool AltSet() const { return FAltSet; }
    void SetAltSet(bool Value);
    bool PageEnabled() const { return FPageEnabled; }
    void SetPageEnabled(bool Value) { FPageEnabled = Value; }
    // The page number of a slot's chip; NoPage when the slot holds nothing.
    static int PageOf(PNBMemChip Chip) { return Chip ? Chip->Page : NoPage; }

    // Configurations and memory map files (NBMemoryMap.cpp).
    void Init();
    void LoadRom(uint8_t FromPageNo, const std::string& FName, bool NextForward);
    void SetHardware();
    void InitFDCMem();
    // Writes the memory map file of the configuration from a fresh Init on
    // this object; returns the message for the user.
    std::string SaveMem();
    bool LoadMem();

    // The state file's part: every page's bytes, the three slot tables and the
    // paging flags. LoadState needs the pages this configuration makes (a
    // fresh start of the same machine) and refuses any other set.
    void SaveState(TStateWriter& W) const;
    void LoadState(TStateReader& R);
    // Of the ROM pages' contents: which ROM set this machine runs.
    uint64_t RomSetHash() const;

    std::array<PNBMemChip, 8> MainSlots{};
    std::array<PNBMemChip, 8> AltSlots{};
    std::array<PNBMemChip, 8> CurSlots{};
    std::filesystem::path Fpath;  // folder of the ROM images
    int LastPage = 0;             // last RAM page placed into alternate slots 0..3

    static constexpr int NoPage = -2;

private:
    // Holds the expansion check mark and paging on while the set-up places
    // pages, restoring both however the set-up ends.
    class TForcedPaging {
    public:
        explicit TForcedPaging(TNBMemory& Memory)
            : FMemory(Memory), FExpansion(Memory.FForceExpansion), FPageEnabled(Memory.FPageEnabled)
        {
            FMemory.FForceExpansion = true;
            FMemory.FPageEnabled = true;
        }
        ~TForcedPaging()
        {
            FMemory.FForceExpansion = FExpansion;
            FMemory.FPageEnabled = FPageEnabled;
        }
        TForcedPaging(const TForcedPaging&) = delete;
        TForcedPaging& operator=(const TForcedPaging&) = delete;

    private:
        TNBMemory& FMemory;
        bool FExpansion;
        bool FPageEnabled;
    };

    static constexpr uint16_t EnReg1Addr = 0x0024;      // the OS variable ENREG1
    static constexpr uint16_t EnReg1TrapPc = 0xE15E;    // after the ROM's LD A,(ENREG1)
    static constexpr uint16_t FdcWindowStart = 0x9C00;  // disk controller RAM in its ROM page
    static constexpr uint16_t FdcWindowEnd = 0x9FFF;

    uint8_t TrapEnReg1(TNBMemChip& Chip, uint8_t Value);
    bool FdcWindowWritable() const { return !Expansion() && FConfig.WithCPM; }
    bool Expansion() const { return FForceExpansion || FConfig.WithExpansion; }
    void MapFetch(int Slot, const TNBMemChip& Chip) const;
    // Points the core's fetch map (when Chip is non-null) and its in-place
    // data maps for the slot at the chip.
    void MapSlot(int Slot, PNBMemChip Chip) const;
    void LoadModulePages(TPerif Module);

    const TMachineConfig& FConfig;
    const bool FDrivesCpu;
    bool FAltSet = false;
    bool FPageEnabled = false;
    bool FDCOK = false;
    // The set-up forces the expansion check mark on for its own duration without
    // touching the menus' store.
    bool FForceExpansion = false;
    // Index 0 is page -1 (the empty page); index p + 1 is page p.
    std::array<std::unique_ptr<TNBMemChip>, 257> NBPages;
};

}  // namespace nb
