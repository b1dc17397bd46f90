/*
 * Owns the memory pages and decides which page the CPU sees in each 8 KB slot. Placing a page
 * records it in the main or alternate table; if that set is active and paging is on, it also goes
 * into the current table and the core's maps. Slot tables hold plain pointers into the owned
 * pages, so a page must outlive its place in a slot. Saved states replace these pointers with page
 * numbers and restore them against pages that already exist.
 */
#include "memory/NBMemory.h"

#include "raze.h"
#include "state/StateStream.h"

namespace nb {

TNBMemory::TNBMemory(const TMachineConfig& Config, bool DrivesCpu)
    : Fpath(Config.RomFolder()), FConfig(Config), FDrivesCpu(DrivesCpu)
{
}

PNBMemChip TNBMemory::Chip(int PageNo) const
{
    if (PageNo < EmptyPageNo || PageNo > 255)
        return nullptr;
    return NBPages[static_cast<size_t>(PageNo + 1)].get();
}

// Creating a page that exists frees the old chip, so slots pointing at it must be filled again. A
// number outside -1 to 255 throws from at().
void TNBMemory::CreatePage(int PageNo)
{
    auto chip = std::make_unique<TNBMemChip>();
    chip->Memory.fill(0xFF);
    chip->Name = "RAM";
    chip->Page = PageNo;
    NBPages.at(static_cast<size_t>(PageNo + 1)) = std::move(chip);
}

void TNBMemory::DestroyPage(int PageNo)
{
    NBPages.at(static_cast<size_t>(PageNo + 1)).reset();
}

int TNBMemory::GetPageLength(int Pg) const
{
    if (Pg < 0)
        return 0xFFFF;
    return ChipExists(Pg) ? PageSize : 0;
}

uint8_t TNBMemory::GetDirectMem(int Page, int Addr) const
{
    const PNBMemChip chip = Chip(Page);
    if (!chip || Addr < 0 || Addr >= PageSize)
        return 0;
    return chip->Memory[static_cast<size_t>(Addr)];
}

// True for a missing page and for the last page of a longer image too, since only the forward link
// is examined.
bool TNBMemory::is8k(int PageNo) const
{
    const PNBMemChip chip = Chip(PageNo);
    return !chip || chip->LnkPageTo == -1;
}

// Exactly one more page must follow: the first page of a three-page image gives false, its second
// gives true.
bool TNBMemory::is16k(int PageNo) const
{
    const PNBMemChip chip = Chip(PageNo);
    if (!chip || chip->LnkPageTo < 0)
        return false;
    const PNBMemChip next = Chip(chip->LnkPageTo);
    return next && next->LnkPageTo == -1;
}

// The changed byte is also stored, so a later Peek sees what the CPU read. At the trap address
// 0x20 becomes 0x28; elsewhere the value passes unchanged.
uint8_t TNBMemory::TrapEnReg1(TNBMemChip& Chip, uint8_t Value)
{
    // The ROM instruction that reads ENREG1 there expects bit 3 set; the
    // hardware it polls is not emulated.
    if (!(Value & 0x08) && raze::_z80_get_reg(raze::Z80_REG_PC) == EnReg1TrapPc) {
        Value |= 0x08;
        Chip.Memory[EnReg1Addr] = Value;
    }
    return Value;
}

// Writes even into ROM, but not into the shared empty page. Address 0xA123 goes to slot 5, offset
// 0x0123.
void TNBMemory::SetRomForce(uint16_t Addr, uint8_t Value)
{
    const PNBMemChip chip = CurSlots[Addr >> 13];
    if (chip && chip->Page != EmptyPageNo)
        chip->Memory[Addr & (PageSize - 1)] = Value;
}

void TNBMemory::MapFetch(int Slot, const TNBMemChip& Chip) const
{
    if (FDrivesCpu) {
        const auto start = static_cast<uint16_t>(Slot * PageSize);
        raze::_z80_map_fetch(start, static_cast<uint16_t>(start + PageSize - 1), Chip.Memory.data());
    }
}

void TNBMemory::MapSlot(int Slot, PNBMemChip Chip) const
{
    // With no chip the slot's previous fetch mapping stays; LoadState therefore maps a substitute
    // first.
    if (Chip)
        MapFetch(Slot, *Chip);
    if (!FDrivesCpu)
        return;
    const auto start = static_cast<uint16_t>(Slot * PageSize);
    const auto end = static_cast<uint16_t>(start + PageSize - 1);
    // Data accesses the memory lets through unchanged go to the chip in place;
    // a missing chip, ROM and the empty page keep the handlers, which give
    // 0xFF and drop or filter the write.
    uint8_t* bytes = Chip ? Chip->Memory.data() : nullptr;
    const bool writable = Chip && !Chip->IsRom && Chip->Page != EmptyPageNo;
    raze::_z80_map_read(start, end, bytes);
    raze::_z80_map_write(start, end, writable ? bytes : nullptr);
    // The OS variables the machine watches (ENREG1 and the COP's) share the
    // first 256 bytes.
    if (Slot == 0) {
        // This has to follow the whole-slot mapping, which would otherwise send these accesses
        // straight to the chip, past the traps.
        raze::_z80_map_read(0x0000, 0x00FF, nullptr);
        raze::_z80_map_write(0x0000, 0x00FF, nullptr);
    }
}

void TNBMemory::SetPageInSlot(int Slot, int Page, bool Alt)
{
    // Without the expansion module, pages move only while the set-up holds TForcedPaging.
    if (!Expansion())
        return;
    // Seven bits select the page, so 130 means page 2. EmptyPageNo becomes 127 here and ends up as
    // the empty page only while no page 127 exists.
    Page &= 0x7F;
    if (!ChipExists(Page))
        Page = EmptyPageNo;
    const PNBMemChip chip = Chip(Page);
    (Alt ? AltSlots : MainSlots)[static_cast<size_t>(Slot)] = chip;
    if (chip && Slot < 4 && Alt && !chip->IsRom)
        LastPage = Page;
    // Placing a page in the inactive set, or with paging off, only records it; the CPU's view
    // stays as it was.
    if (FPageEnabled && Alt == FAltSet) {
        MapSlot(Slot, chip);
        CurSlots[static_cast<size_t>(Slot)] = chip;
    }
}

void TNBMemory::SetPageInSlotForce(int Slot, int Page)
{
    TForcedPaging forced(*this);
    SetPageInSlot(Slot, Page, false);
}

// With paging off only the flag changes. When paging is on, all eight slots are remapped,
// including those that hold nothing.
void TNBMemory::SetAltSet(bool Value)
{
    if (Value == FAltSet)
        return;
    FAltSet = Value;
    if (!FPageEnabled)
        return;
    const auto& set = FAltSet ? AltSlots : MainSlots;
    for (size_t s = 0; s < set.size(); ++s) {
        MapSlot(static_cast<int>(s), set[s]);
        CurSlots[s] = set[s];
    }
}

void TNBMemory::MakeEmptyPage()
{
    if (ChipExists(EmptyPageNo))
        return;
    CreatePage(EmptyPageNo);
    TNBMemChip& empty = *Chip(EmptyPageNo);
    // The ROM mark keeps MapSlot from giving the core a direct write path into this page.
    empty.IsRom = true;
    empty.Name = "EMPTY_PAGE";
    for (int s = 0; s < 8; ++s)
        SetPageInSlot(s, EmptyPageNo, false);
}

void TNBMemory::SaveState(TStateWriter& W) const
{
    W.Part("MEM ");
    for (int page = EmptyPageNo; page <= 255; ++page) {
        if (const PNBMemChip chip = Chip(page)) {
            W.I32(page);
            W.Bytes(chip->Memory);
        }
    }
    // Page numbers start at -1, so -2 can end the list.
    W.I32(NoPage);
    for (const auto* set : {&MainSlots, &AltSlots, &CurSlots})
        for (const PNBMemChip chip : *set)
            W.I32(PageOf(chip));
    W.Bool(FAltSet);
    W.Bool(FPageEnabled);
    W.Bool(FDCOK);
    W.I32(LastPage);
}

void TNBMemory::LoadState(TStateReader& R)
{
    R.Part("MEM ");
    // Together the two checks demand the same set of pages: the first refuses an extra page, the
    // second a missing one.
    std::array<bool, 257> seen{};
    for (int page = R.I32(); page != NoPage; page = R.I32()) {
        const PNBMemChip chip = Chip(page);
        if (!chip)
            throw TStateError("the state holds memory page " + std::to_string(page) + ", which this machine lacks");
        seen[static_cast<size_t>(page + 1)] = true;
        R.BytesInto(chip->Memory);
    }
    for (int page = EmptyPageNo; page <= 255; ++page)
        if (ChipExists(page) && !seen[static_cast<size_t>(page + 1)])
            throw TStateError("the state lacks memory page " + std::to_string(page) + " of this machine");
    for (auto* set : {&MainSlots, &AltSlots, &CurSlots})
        for (PNBMemChip& chip : *set)
            chip = Chip(R.I32In(NoPage, 255));
    FAltSet = R.Bool();
    FPageEnabled = R.Bool();
    FDCOK = R.Bool();
    LastPage = R.I32();
    // An unfilled slot fetches what a floating bus gives.
    static const TNBMemChip Floating = [] {
        TNBMemChip chip;
        chip.Memory.fill(0xFF);
        return chip;
    }();
    for (int slot = 0; slot < 8; ++slot) {
        const PNBMemChip chip = CurSlots[static_cast<size_t>(slot)];
        if (!chip)
            MapFetch(slot, Floating);
        // The CPU's data go where the slots now point, not where they pointed.
        MapSlot(slot, chip);
    }
}

uint64_t TNBMemory::RomSetHash() const
{
    // FNV-1a over each ROM page's number and bytes.
    uint64_t hash = 14695981039346656037ull;
    auto mix = [&hash](uint8_t b) { hash = (hash ^ b) * 1099511628211ull; };
    for (int page = 0; page <= 255; ++page) {
        const PNBMemChip chip = Chip(page);
        if (!chip || !chip->IsRom)
            continue;
        // Mixing in the page number makes the same images in different pages give a different
        // hash.
        mix(static_cast<uint8_t>(page));
        for (uint8_t b : chip->Memory)
            mix(b);
    }
    return hash;
}

}  // namespace nb
