// Pages, slots, write protection and the built-in configurations.
#include "MachineFixture.h"

#include "memory/NBMemory.h"
#include "raze.h"

namespace nbtest {
namespace {

using nb::TNBMemory;

// Drives TNBMemory mostly without a running machine: a test sets the shared configuration, builds
// a memory from it, and either places pages by hand or lets Init build the whole set-up. Chips are
// 8 KB pages known by number; MainSlots and AltSlots hold the two sets of eight, and CurSlots is
// the set that GetRom and SetRom go through. GetDirectMem reads a page by its number, whether or
// not it is in a slot. The last test connects a memory to the Z80 core, whose state is global and
// has to be put back afterwards.
class MemoryTest : public MachineTest {
protected:
    nb::TMachineConfig& Config() { return Emulator.Config; }
    int SlotPage(const std::array<nb::PNBMemChip, 8>& Slots, int Slot) { return TNBMemory::PageOf(Slots[Slot]); }
};

TEST_F(MemoryTest, EmptySlotReadsFFAndIgnoresWrites)
{
    // Without Init or MakeEmptyPage the slots hold no chip at all, not even the empty page, and
    // access must still work.
    TNBMemory memory(Config(), false);
    EXPECT_EQ(memory.GetRom(0x2345), 0xFF);
    memory.SetRom(0x2345, 0x12);
    EXPECT_EQ(memory.GetRom(0x2345), 0xFF);
}

TEST_F(MemoryTest, SetPageInSlotMasksThePageAndFallsBackToTheEmptyPage)
{
    // Without the expansion module the unforced SetPageInSlot leaves the slots alone, so the flag
    // is needed for this test.
    Config().WithExpansion = true;
    TNBMemory memory(Config(), false);
    memory.MakeEmptyPage();
    // Bit 7 of the page number is dropped: 200 is C8h, and C8h without bit 7 is 48h, page 72.
    memory.SetPageInSlot(2, 200, true);
    EXPECT_EQ(SlotPage(memory.AltSlots, 2), nb::EmptyPageNo);  // page 72 does not exist
    memory.CreatePage(72);
    memory.SetPageInSlot(2, 200, true);
    EXPECT_EQ(SlotPage(memory.AltSlots, 2), 72);
    // LastPage keeps the masked number, not the 200 that was passed.
    EXPECT_EQ(memory.LastPage, 72);
    EXPECT_EQ(SlotPage(memory.CurSlots, 2), TNBMemory::NoPage);  // paging is off
}

TEST_F(MemoryTest, WithoutExpansionOnlyTheForcedFormPlacesPages)
{
    TNBMemory memory(Config(), false);
    memory.CreatePage(100);
    memory.SetPageInSlot(3, 100, false);
    EXPECT_EQ(SlotPage(memory.MainSlots, 3), TNBMemory::NoPage);
    // The forced form fills the main set and the current set at once, although paging is off and
    // there is no expansion module.
    memory.SetPageInSlotForce(3, 100);
    EXPECT_EQ(SlotPage(memory.MainSlots, 3), 100);
    EXPECT_EQ(SlotPage(memory.CurSlots, 3), 100);
    EXPECT_FALSE(memory.PageEnabled());  // restored after the forced placement
    // Page 101 does not exist. With the expansion module the slot would fall back to the empty
    // page; here the call is ignored and page 100 stays.
    memory.SetPageInSlot(3, 101, false);
    EXPECT_EQ(SlotPage(memory.MainSlots, 3), 100);
}

TEST_F(MemoryTest, ChangingTheSetWhilePagingIsOffOnlyRecordsIt)
{
    Config().WithExpansion = true;
    TNBMemory memory(Config(), false);
    memory.CreatePage(100);
    memory.CreatePage(101);
    // Paging has to be on while the pages are placed, so that page 100 of the main set also
    // reaches CurSlots.
    memory.SetPageEnabled(true);
    memory.SetPageInSlot(1, 100, false);
    memory.SetPageInSlot(1, 101, true);
    memory.SetPageEnabled(false);
    // The flag changes at once, but CurSlots keeps page 100 of the main set until paging is on
    // again.
    memory.SetAltSet(true);
    EXPECT_TRUE(memory.AltSet());
    EXPECT_EQ(SlotPage(memory.CurSlots, 1), 100);
    memory.SetPageEnabled(true);
    // The set is switched away and back with paging on, so the check that follows sees a change
    // that really swaps the slots.
    memory.SetAltSet(false);
    memory.SetAltSet(true);
    EXPECT_EQ(SlotPage(memory.CurSlots, 1), 101);
}

TEST_F(MemoryTest, LoadRomSplitsLinksAndPadsImages)
{
    struct Case {
        int Size;
        int FromPage;
        bool Forward;
        std::vector<int> Pages;
    };
    const Case cases[] = {
        {0, 50, true, {50}},    // an empty file still marks one page
        {100, 50, true, {50}},  // short: the rest of the page stays FFh
        {8192, 50, true, {50}},
        {16384, 118, true, {118, 119}},  // a 16 KB module image
        {8193, 50, false, {50, 49}},     // longer: the next page downward
        {16384, 255, true, {255, 0}},    // wraps within 0..255
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Size);
        std::vector<uint8_t> image(static_cast<size_t>(c.Size));
        // Each 8 KB part is filled with its own number from 1, so the last byte of the image
        // equals the number of pages used.
        for (size_t i = 0; i < image.size(); ++i)
            image[i] = static_cast<uint8_t>(i / 8192 + 1);
        WriteFile(Home / "roms" / "img.rom", image);
        // A new memory for each case, so that pages of an earlier case cannot pass for neighbours
        // or links of this one.
        TNBMemory memory(Config(), false);
        memory.LoadRom(static_cast<uint8_t>(c.FromPage), "img.rom", c.Forward);
        for (size_t k = 0; k < c.Pages.size(); ++k) {
            const nb::PNBMemChip chip = memory.Chip(c.Pages[k]);
            ASSERT_NE(chip, nullptr);
            EXPECT_TRUE(chip->IsRom);
            EXPECT_EQ(chip->Name, "img.rom");
            // Every page of an image carries the size of the whole file, not its own share.
            EXPECT_EQ(chip->TotalBytes, c.Size);
            // The links form a chain in load order, with -1 at both ends. For 8193 bytes from page
            // 50 downward, 50 links to 49 and 49 links back to 50.
            EXPECT_EQ(chip->LnkPageTo, k + 1 < c.Pages.size() ? c.Pages[k + 1] : -1);
            EXPECT_EQ(chip->LnkPageFrom, k > 0 ? c.Pages[k - 1] : -1);
        }
        const int last = c.Pages.back();
        // For 8193 bytes this is 8193 - 8192 = 1: offset 0 of page 49 holds 2 and offset 1 is FFh.
        // The empty file gives 0, so only the padding is checked.
        const int usedInLast = c.Size - 8192 * static_cast<int>(c.Pages.size() - 1);
        if (usedInLast > 0) {
            EXPECT_EQ(memory.GetDirectMem(last, usedInLast - 1), c.Pages.size());
        }
        if (usedInLast < 8192) {
            EXPECT_EQ(memory.GetDirectMem(last, std::max(usedInLast, 0)), 0xFF);
        }
        // The next page in the load direction must not exist, which shows that a full last page
        // does not start another one.
        EXPECT_EQ(memory.Chip(c.Pages.back() + (c.Forward ? 1 : -1)), nullptr);
    }
}

TEST_F(MemoryTest, SixteenKImageIsSixteenKFromItsFirstPage)
{
    WriteFile(Home / "roms" / "big.rom", std::vector<uint8_t>(16384, 1));
    TNBMemory memory(Config(), false);
    memory.LoadRom(118, "big.rom", true);
    EXPECT_TRUE(memory.is16k(118));
    EXPECT_FALSE(memory.is8k(118));
    // The answer belongs to the page asked for: the second half of a 16 KB image counts as 8 KB.
    EXPECT_TRUE(memory.is8k(119));
    EXPECT_TRUE(memory.is8k(50));  // a page that does not exist
}

TEST_F(MemoryTest, RomNamesMatchWithoutRegardToCaseButStayInTheirFolder)
{
    WriteFile(Home / "roms" / "DataPack" / "DIRIIDP.rom", std::vector<uint8_t>(10, 3));
    TNBMemory memory(Config(), false);
    // A leading backslash means the ROM folder itself, and folder and file name are both matched
    // without regard to case.
    memory.LoadRom(116, "\\datapack\\diriidp.ROM", true);
    EXPECT_EQ(memory.GetDirectMem(116, 0), 3);

    // The file is really there, one level above the ROM folder, so a loader that followed ".."
    // would find it and the case would fail.
    WriteFile(Home / "secret.rom", std::vector<uint8_t>(10, 4));
    for (const char* name : {"..\\secret.rom", "\\secret.rom", "sub/../../secret.rom", "C:\\secret.rom"}) {
        SCOPED_TRACE(name);
        try {
            memory.LoadRom(10, name, true);
            ADD_FAILURE() << "loaded a file outside the ROM folder";
        } catch (const nb::TMemoryLoadError& e) {
            // rfind from position 0 makes this a test of how the message begins; the rest holds
            // the path of the test folder.
            EXPECT_EQ(std::string(e.what()).rfind("Error Loading [", 0), 0u);
        }
        EXPECT_FALSE(memory.ChipExists(10));
    }
}

TEST_F(MemoryTest, MissingRomGivesTheLoadingError)
{
    TNBMemory memory(Config(), false);
    try {
        memory.LoadRom(120, "nothere.rom", true);
        FAIL() << "no error";
    } catch (const nb::TMemoryLoadError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Error Loading [" + (Home / "roms" / "nothere.rom").string() + "] ROM. \r\nFile not found.");
    }
}

TEST_F(MemoryTest, BaseConfigurationOfVersion191)
{
    // The fill byte 20h differs from the patch byte 18h, so patched and copied bytes can be told
    // apart below.
    std::vector<uint8_t> ef(8192, 0x20);
    WriteFile(Home / "roms" / "ef1x.rom", ef);
    TNBMemory memory(Config(), false);
    memory.Init();
    const int expected[8] = {107, 106, 105, 104, nb::EmptyPageNo, 122, 121, 120};
    for (int s = 0; s < 8; ++s) {
        EXPECT_EQ(SlotPage(memory.MainSlots, s), expected[s]) << "slot " << s;
        // Init leaves paging off, yet the current set must already show the main set, since reads
        // and writes go through it.
        EXPECT_EQ(SlotPage(memory.CurSlots, s), expected[s]) << "slot " << s;
    }
    EXPECT_EQ(memory.Chip(122)->Name, "Aben191.rom");
    EXPECT_EQ(memory.Chip(121)->Name, "cd.rom");
    EXPECT_EQ(memory.Chip(123)->Name, "ZRT20AB.rom");
    for (int page = 96; page <= 107; ++page)
        EXPECT_EQ(memory.Chip(page)->Name, "RAM");
    // The two patches, then the copy of slot 7 into the RAM of slots 0..3.
    for (uint16_t a : {0xE160, 0xE2E0, 0x0160, 0x02E0, 0x6160})
        EXPECT_EQ(memory.GetRom(a), 0x18) << std::hex << a;
    // The byte after the patched one keeps its 20h.
    EXPECT_EQ(memory.GetRom(0xE161), 0x20);
    EXPECT_EQ(memory.GetRom(0x0000), 0x20);
    // Slot 5 covers A000h to BFFFh and holds page 122, whose image is filled with 22h.
    EXPECT_EQ(memory.GetRom(0xA000), 0x22);
    EXPECT_EQ(memory.GetRom(0x8000), 0xFF);
    EXPECT_FALSE(memory.PageEnabled());
    EXPECT_FALSE(memory.AltSet());
}

TEST_F(MemoryTest, SystemRomsByVersionAndConfiguration)
{
    struct Case {
        int Major, Minor;
        bool Expansion;
        const char* Page122;  // null: nothing loaded there
        const char* Page120;
    };
    // The fixture does not write these images, and Init would stop with a load error at the first
    // one it misses.
    WriteFile(Home / "roms" / "EMU_ABROM.rom", std::vector<uint8_t>(8192, 1));
    WriteFile(Home / "roms" / "EMU_CDROM.rom", std::vector<uint8_t>(8192, 1));
    WriteFile(Home / "roms" / "EMU_EFROM.rom", std::vector<uint8_t>(8192, 1));
    WriteFile(Home / "roms" / "ZRT20EF.rom", std::vector<uint8_t>(8192, 1));
    WriteFile(Home / "roms" / "SERIES2.A#B", std::vector<uint8_t>(8192, 1));
    WriteFile(Home / "roms" / "SERIES2.E#F", std::vector<uint8_t>(8192, 1));
    const Case cases[] = {
        {1, 40, false, "Aben14.rom", "ef1x.rom"},
        {1, 90, false, "Aben19.rom", "ef1x.rom"},
        {1, 91, false, "Aben191.rom", "ef1x.rom"},
        {1, 40, true, "Aben191.rom", "ef1x.rom"},
        {1, 55, false, nullptr, "ef1x.rom"},
        {2, 0, false, "SERIES2.A#B", "SERIES2.E#F"},
        {2, 1, false, "ZRT20AB.rom", "ZRT20EF.rom"},
        {2, 2, false, "EMU_ABROM.rom", "EMU_EFROM.rom"},
        {0, 0, false, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.Major) + "." + std::to_string(c.Minor) + (c.Expansion ? " exp" : ""));
        Config().RomMajor = c.Major;
        Config().RomMinor = c.Minor;
        Config().WithExpansion = c.Expansion;
        TNBMemory memory(Config(), false);
        memory.Init();
        // A page that was not loaded compares as an empty name, which is also what a null in the
        // table becomes.
        EXPECT_EQ(memory.ChipExists(122) ? memory.Chip(122)->Name : "", c.Page122 ? c.Page122 : "");
        EXPECT_EQ(memory.ChipExists(120) ? memory.Chip(120)->Name : "", c.Page120 ? c.Page120 : "");
        if (!c.Page120) {
            EXPECT_EQ(SlotPage(memory.MainSlots, 7), nb::EmptyPageNo);
        }
    }
}

TEST_F(MemoryTest, ExpansionAndDiskControllerPages)
{
    struct Case {
        bool Expansion, Cpm;
        int Slot4;
        const char* Page123;
        bool Page119;
    };
    // Page 123 is shared: the disk controller's ROM sits there until the expansion module takes
    // the page, and with both present it moves to page 119. In the first row page 123 is loaded,
    // but slot 4 still shows the empty page.
    const Case cases[] = {
        {false, false, nb::EmptyPageNo, "ZRT20AB.rom", false},
        {false, true, 123, "31#5#83.CPM", false},
        {true, false, 123, "16#8#83.POS", false},
        {true, true, 123, "16#8#83.POS", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.Expansion) + std::to_string(c.Cpm));
        Config().WithExpansion = c.Expansion;
        Config().WithCPM = c.Cpm;
        TNBMemory memory(Config(), false);
        memory.Init();
        EXPECT_EQ(SlotPage(memory.MainSlots, 4), c.Slot4);
        EXPECT_EQ(memory.Chip(123)->Name, c.Page123);
        EXPECT_EQ(memory.ChipExists(119), c.Page119);
        EXPECT_EQ(memory.ChipExists(124), c.Expansion);
    }
}

TEST_F(MemoryTest, WriteProtectionAndTheDiskControllerWindow)
{
    struct Case {
        bool Expansion, Cpm;
        uint16_t Address;
        bool Written;
    };
    // The window is the last 1 KB of slot 4, 9C00h to 9FFFh, so 9BFFh and 9C00h test both sides of
    // its lower edge.
    const Case cases[] = {
        {false, false, 0x1000, true},   // RAM
        {false, false, 0xA000, false},  // system ROM
        {false, false, 0x9C00, false},  // the empty page in slot 4
        {false, true, 0x9C00, true},    // the disk controller's RAM window
        {false, true, 0x9FFF, true},
        {false, true, 0x9BFF, false},  // its ROM below the window
        {true, true, 0x9C00, false},   // with the expansion module the window is ROM
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.Expansion) + std::to_string(c.Cpm) + " " + std::to_string(c.Address));
        Config().WithExpansion = c.Expansion;
        Config().WithCPM = c.Cpm;
        TNBMemory memory(Config(), false);
        memory.Init();
        const uint8_t before = memory.GetRom(c.Address);
        memory.SetRom(c.Address, 0x3C);
        EXPECT_EQ(memory.GetRom(c.Address), c.Written ? 0x3C : before);
    }
    // A negative page number gives 0, unlike the FFh of an empty slot.
    EXPECT_EQ(nb::TNBMemory(Config(), false).GetDirectMem(-1, 0), 0);
}

TEST_F(MemoryTest, DiskControllerWindowIsClearedOnce)
{
    Config().WithCPM = true;
    TNBMemory memory(Config(), false);
    memory.Init();
    // Init has to come first, as it puts the controller's page, filled with 5Ah, into slot 4.
    memory.InitFDCMem();
    EXPECT_EQ(memory.GetRom(0x9C00), 0x00);
    EXPECT_EQ(memory.GetRom(0x9FFF), 0x00);
    EXPECT_EQ(memory.GetRom(0x9BFF), 0x5A);
    memory.SetRom(0x9C00, 0x11);
    // The second call must leave the 11h alone, or data the running system has stored there would
    // be lost.
    memory.InitFDCMem();
    EXPECT_EQ(memory.GetRom(0x9C00), 0x11);
}

TEST_F(MemoryTest, ReadOfEnReg1OutsideTheRomInstructionIsUntouched)
{
    TNBMemory memory(Config(), false);
    memory.CreatePage(5);
    memory.SetPageInSlotForce(0, 5);
    memory.SetRomForce(0x0024, 0x41);
    // Whether this read is altered depends on the program counter, which the core keeps from
    // earlier tests; it is set to an address away from the ROM instruction.
    raze::_z80_set_reg(raze::Z80_REG_PC, 0x1234);
    EXPECT_EQ(memory.GetRom(0x0024), 0x41);
    EXPECT_EQ(memory.GetDirectMem(5, 0x24), 0x41);
}

// The core reads and writes RAM slots in place; ROM, the empty page and the
// first 256 bytes (the OS variables the machine traps) keep the handlers.
TEST_F(MemoryTest, TheCpuUsesRamInPlaceAndTheHandlersWhereTheMemoryFilters)
{
    std::vector<uint8_t> ef(8192, 0x20);
    WriteFile(Home / "roms" / "ef1x.rom", ef);
    // Records each address that reaches a handler. A RAM access missing from the lists therefore
    // went straight to memory.
    struct Bus {
        TNBMemory* Memory;
        std::vector<uint16_t> Reads, Writes;
    };
    raze::_z80_init_memmap();
    TNBMemory memory(Config(), true);
    memory.Init();
    Bus bus{&memory, {}, {}};
    raze::_z80_set_context(&bus);
    // The handlers span the full 64 KB, so RAM used in place has to win over them. The core passes
    // the context back as a plain pointer, and bus must live as long as the core can run.
    raze::_z80_add_read(0x0000, 0xFFFF, raze::Z80_MAP_HANDLED, [](void* c, uint16_t a) {
        auto& b = *static_cast<Bus*>(c);
        b.Reads.push_back(a);
        return b.Memory->GetRom(a);
    });
    raze::_z80_add_write(0x0000, 0xFFFF, raze::Z80_MAP_HANDLED, [](void* c, uint16_t a, uint8_t v) {
        auto& b = *static_cast<Bus*>(c);
        b.Writes.push_back(a);
        b.Memory->SetRom(a, v);
    });
    raze::_z80_end_memmap();
    raze::_z80_reset();
    const uint8_t program[] = {
        0x3E, 0x5A,        // LD A,5Ah
        0x32, 0x00, 0x20,  // LD (2000h),A: RAM, in place
        0x32, 0x00, 0xE0,  // LD (E000h),A: ROM, through the handler, dropped
        0x32, 0x00, 0x80,  // LD (8000h),A: no chip, through the handler
        0x32, 0x3D, 0x00,  // LD (003Dh),A: the COP's buffer, through the handler
        0x3A, 0x01, 0x20,  // LD A,(2001h): RAM, in place
        0x3A, 0x24, 0x00,  // LD A,(0024h): ENREG1, through the handler
        0x76,              // HALT
    };
    // 0100h is the first address past the trapped 256 bytes. These direct SetRom calls bypass the
    // handlers and are not recorded.
    for (size_t i = 0; i < sizeof program; ++i)
        memory.SetRom(static_cast<uint16_t>(0x0100 + i), program[i]);
    memory.SetRom(0x2001, 0x33);
    raze::_z80_set_reg(raze::Z80_REG_PC, 0x0100);
    // Cycles up to the HALT: 7 for the immediate load, 13 for each of four stores and 13 for each
    // of two loads, 85 in all.
    raze::_z80_emulate(7 + 4 * 13 + 2 * 13);
    EXPECT_EQ(memory.GetRom(0x2000), 0x5A);
    EXPECT_EQ(memory.GetRom(0xE000), 0x20);
    EXPECT_EQ(memory.GetRom(0x003D), 0x5A);
    // The store to 2000h is missing because it went in place; the other three appear in program
    // order.
    EXPECT_EQ(bus.Writes, (std::vector<uint16_t>{0xE000, 0x8000, 0x003D}));
    EXPECT_EQ(bus.Reads, (std::vector<uint16_t>{0x0024}));

    // memory and bus end with this test, so the core must not keep pointers to them.
    raze::_z80_init_memmap();
    raze::_z80_set_context(nullptr);
}

}  // namespace
}  // namespace nbtest
