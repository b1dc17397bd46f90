// Filling the memory: the built-in configurations, ROM images and memory map files.
#include "memory/NBMemory.h"

#include "foundation/HostFiles.h"
#include "foundation/IniFile.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>
#include <vector>

namespace nb {

namespace {

// Twelve pages, 96 to 107. Init puts 107, 106, 105 and 104 into slots 0 to 3; the others are
// created but get no slot there.
constexpr int FirstRamPage = 96;
constexpr int LastRamPage = 107;

}  // namespace

// Builds the configured machine in an order that matters: pages are created or loaded before they
// are put into slots, and a later LoadRom into the same page overwrites the earlier image. Slot 4
// is likewise decided by the last call that sets it.
void TNBMemory::Init()
{
    const bool expansion = FConfig.WithExpansion;
    // Stays in force until Init returns, so all the slot changes below happen under it.
    TForcedPaging forced(*this);
    MakeEmptyPage();
    for (int page = FirstRamPage; page <= LastRamPage; ++page)
        CreatePage(page);

    const TSystemRoms roms = SystemRoms(FConfig.RomMajor, FConfig.RomMinor, expansion);
    const std::pair<int, const char*> systemPages[] = {{122, roms.Page122}, {121, roms.Page121}, {120, roms.Page120}};
    for (const auto& [page, name] : systemPages) {
        // A null name means that this ROM set has no image for the page, so the page is not
        // loaded.
        if (name)
            LoadRom(static_cast<uint8_t>(page), name, true);
    }
    // Slot 4 is left out on purpose: it depends on the add-ons handled below. RAM pages run
    // downwards as slots go up, so slot 0 gets 107 and slot 3 gets 104.
    const std::pair<int, int> slots[] = {{0, 107}, {1, 106}, {2, 105}, {3, 104}, {5, 122}, {6, 121}, {7, 120}};
    for (const auto& [slot, page] : slots)
        SetPageInSlot(slot, page, false);

    // Two branches of the system ROM made unconditional (JR).
    SetRomForce(0xE160, 0x18);
    SetRomForce(0xE2E0, 0x18);

    // Only the first choice for page 123: with the expansion, or with CP/M alone, another image is
    // loaded over it further down.
    LoadRom(123, Page123Rom, true);
    if (FConfig.WithPibox) {
        LoadRom(118, "\\pibox\\forth.ROM", true);
        LoadRom(113, "\\pibox\\utility.ROM", true);
        CreatePage(114);
        CreatePage(115);
        LoadRom(116, "\\pibox\\piboxp.rom", true);
        SetPageInSlot(4, 113, false);
    }
    if (FConfig.Module != TPerif::pNone)
        LoadModulePages(FConfig.Module);
    // Has to follow the slot table above, because it copies from whatever page is in main slot 7.
    SetHardware();

    // With the expansion the CP/M image goes to page 119 and page 123 takes the POS image; without
    // it the CP/M image itself takes page 123. In both cases slot 4 ends on page 123, replacing a
    // PIBOX or module page set earlier.
    if (expansion) {
        if (FConfig.WithCPM)
            LoadRom(119, "31#5#83.CPM", true);
        LoadRom(124, "10#8#83.MTV", true);
        LoadRom(125, "19#8#83.ACI", true);
        LoadRom(123, "16#8#83.POS", true);
        SetPageInSlot(4, 123, false);
    } else if (FConfig.WithCPM) {
        LoadRom(123, "31#5#83.CPM", true);
        SetPageInSlot(4, 123, false);
    }
    // Makes the main set current with every placed page mapped for fetches.
    SetAltSet(true);
    SetAltSet(false);
}

// Fills the module's four pages from the peripheral tables, then shows page 118 in slot 4. Both
// default tables give page 118 to their first row. The caller must rule out pNone, for which the
// tables would hand out the DataPack rows.
void TNBMemory::LoadModulePages(TPerif Module)
{
    for (int i = 0; i < 4; ++i) {
        int page = 0;
        std::string name;
        FConfig.Perif.GetRom(Module, i, page, name);
        // "RAM" in any case is a keyword, not a file name, and asks for a page without an image.
        if (SameTextIgnoringCase(name, "RAM"))
            CreatePage(page);
        else
            LoadRom(static_cast<uint8_t>(page), name, true);
    }
    SetPageInSlot(4, 118, false);
}

// Spreads an image over as many pages as it needs, going up or down from FromPageNo, and links the
// pages in loading order. An image one byte longer than two pages, loaded forward from 118, fills
// 118 and 119 and puts its last byte into 120.
void TNBMemory::LoadRom(uint8_t FromPageNo, const std::string& FName, bool NextForward)
{
    const std::optional<std::filesystem::path> path = ResolveInFolder(Fpath, FName);
    const std::string shown = path ? path->string() : (Fpath / FName).string();
    auto fail = [&](const std::string& reason) {
        return TMemoryLoadError("Error Loading [" + shown + "] ROM. \r\n" + reason);
    };
    if (!path)
        throw fail("The name leaves the ROM folder.");
    std::error_code ec;
    if (!std::filesystem::is_regular_file(*path, ec))
        throw fail("File not found.");
    std::vector<uint8_t> bytes;
    try {
        // A ROM image fills at most all 256 pages.
        bytes = ReadWholeFile(*path, 256 * PageSize);
    } catch (const std::runtime_error& e) {
        // File errors become TMemoryLoadError too, so callers have one type to catch for a ROM
        // that cannot be loaded.
        throw fail(e.what());
    }

    const auto size = static_cast<int>(bytes.size());
    int page = FromPageNo;
    int previous = -1;
    int done = 0;
    // The body runs at least once, so an empty file still marks its first page as ROM, with no
    // bytes copied.
    do {
        if (!ChipExists(page))
            CreatePage(page);
        TNBMemChip& chip = *Chip(page);
        // The last part may be shorter than a page; the rest of that page keeps what it held.
        const int part = std::min(PageSize, size - done);
        std::copy_n(bytes.begin() + done, part, chip.Memory.begin());
        chip.IsRom = true;
        chip.Name = FName;
        chip.TotalBytes = size;
        // Links both neighbours at once. The first page gets no LnkPageFrom from this load and the
        // last no LnkPageTo.
        if (previous >= 0) {
            chip.LnkPageFrom = previous;
            Chip(previous)->LnkPageTo = page;
        }
        done += part;
        previous = page;
        // Adding 255 modulo 256 steps back by one without going negative: 118 gives 373 % 256 =
        // 117, and 0 gives 255.
        page = (page + (NextForward ? 1 : 255)) % 256;
    } while (size > done);
}

// Copies the contents of the page in main slot 7 over the pages in main slots 0 to 3. The slots
// keep their own pages; only the bytes change. Without a page in slot 7 nothing happens.
void TNBMemory::SetHardware()
{
    const PNBMemChip source = MainSlots[7];
    if (!source)
        return;
    for (size_t s = 0; s < 4; ++s) {
        // A slot without a page has nothing to copy into, and the empty page must stay 0xFF.
        if (MainSlots[s] && MainSlots[s]->Page != EmptyPageNo)
            MainSlots[s]->Memory = source->Memory;
    }
}

// Clears page 123 from offset 0x1C00 to its end, once: FDCOK blocks later calls. It applies only
// to CP/M without the expansion, the case in which Init loads the CP/M image into page 123.
void TNBMemory::InitFDCMem()
{
    if (!FConfig.WithCPM || FConfig.WithExpansion || FDCOK)
        return;
    FDCOK = true;
    if (const PNBMemChip chip = Chip(123))
        std::fill(chip->Memory.begin() + 0x1C00, chip->Memory.end(), uint8_t{0});
}

// Writes the built-in configuration as a map file. It calls Init first, so the current memory is
// rebuilt and the file shows the defaults, not what was mapped before the call.
std::string TNBMemory::SaveMem()
{
    const std::filesystem::path file = FConfig.Home / FConfig.MemoryMapFileName();
    Init();
    TIniFile ini;
    for (int page = 1; page <= 255; ++page) {
        if (const PNBMemChip chip = Chip(page))
            ini.WriteString("MemoryMap", std::to_string(page), chip->Name);
    }
    const std::pair<const char*, const std::array<PNBMemChip, 8>*> sets[] = {{"MainSlots", &MainSlots},
                                                                             {"AltSlots", &AltSlots}};
    for (const auto& [section, slots] : sets) {
        for (size_t s = 0; s < slots->size(); ++s) {
            const PNBMemChip chip = (*slots)[s];
            // A slot without a page is written with an empty value, which LoadMem skips.
            ini.WriteString(section, std::to_string(s), chip ? std::to_string(chip->Page) : "");
        }
    }
    ini.Save(file);
    return "File " + file.string() + " created.\rYou can change this file to suit your needs.\r"
                                     "You should delete it to reset Ozmira.";
}

// Builds the memory from the map file. False means there is no such file and nothing was changed,
// so the caller can fall back on Init.
bool TNBMemory::LoadMem()
{
    const std::string fileName = FConfig.MemoryMapFileName();
    const std::filesystem::path file = ResolveInFolder(FConfig.Home, fileName).value();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
        return false;
    FPageEnabled = true;
    TIniFile ini;
    try {
        ini = TIniFile::Load(file);
    } catch (const std::runtime_error& e) {
        FPageEnabled = false;
        throw TMemoryLoadError(e.what());
    }
    MakeEmptyPage();
    // Pages load in ascending order, so an entry for page 119 overwrites what a long image from
    // page 118 spilled into it.
    for (int page = 1; page <= 255; ++page) {
        const std::string value = ini.ReadString("MemoryMap", std::to_string(page), "");
        if (value.empty())
            continue;
        if (SameTextIgnoringCase(value, "RAM"))
            CreatePage(page);
        else
            LoadRom(static_cast<uint8_t>(page), value, true);
    }
    {
        // The enclosing braces end the forced paging before SetHardware runs.
        TForcedPaging forced(*this);
        for (const auto& [section, alt] : {std::pair{"MainSlots", false}, std::pair{"AltSlots", true}}) {
            for (int slot = 0; slot < 8; ++slot) {
                const std::string value = ini.ReadString(section, std::to_string(slot), "");
                if (value.empty())
                    continue;
                int page = 0;
                const auto [end, err] = std::from_chars(value.data(), value.data() + value.size(), page);
                // The whole value must be a number: "107" is taken, while "107x" stops at the x
                // and is refused.
                if (err != std::errc() || end != value.data() + value.size())
                    throw TMemoryLoadError(fileName + ", [" + section + "] " + std::to_string(slot) + ": '" + value + "' is not a valid integer value");
                SetPageInSlot(slot, page, alt);
            }
        }
    }
    SetHardware();
    // A slot the file leaves without a page fetches from the empty page (0xFF),
    // as its data reads do.
    for (size_t s = 0; s < MainSlots.size(); ++s) {
        if (!MainSlots[s])
            MapFetch(static_cast<int>(s), *Chip(EmptyPageNo));
    }
    FPageEnabled = false;
    return true;
}

}  // namespace nb
