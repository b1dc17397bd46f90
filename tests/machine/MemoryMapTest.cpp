// Memory map files: precedence over the built-in set-up, saving, bad input.
#include "MachineFixture.h"

#include "foundation/IniFile.h"

namespace nbtest {
namespace {

// Puts map files into the test's program folder, starts or saves through the emulator, and
// compares the resulting pages and slots with the text. A map file takes the place of the built-in
// set-up, so it has to be written before Start or Reset. [MemoryMap] gives a page its chip, and
// [MainSlots] puts pages into the eight 8 KB slots, where the slot is the address divided by
// 2000h. Saving goes the other way and needs no running machine.
class MemoryMapTest : public MachineTest {};

TEST_F(MemoryMapTest, MapFileTakesPrecedenceAndEmptySlotsFetchFF)
{
    // The ROM in slot 7 exists only under another case; slots 4..6 stay empty.
    WriteFile(Home / "roms" / "CUSTOM.ROM", TestRom("emptyslot"));
    // Slot 4 has a key without a value, while 5 and 6 have no key at all; both forms leave a slot
    // empty. A000h / 2000h = 5, so the program runs into a slot without a key.
    WriteText(Home / "NewBrain.ini",
              "[MemoryMap]\n104=RAM\n105=ram\n106=Ram\n107=RAM\n120=custom.rom\n\n"
              "[MainSlots]\n0=107\n1=106\n2=105\n3=104\n4=\n7=120\n\n[AltSlots]\n");
    Emulator.Start();
    EXPECT_FALSE(Memory().ChipExists(122));  // the built-in set-up did not run
    // The chip keeps the spelling of the map file, not that of the file on disk, whereas any
    // spelling of RAM becomes "RAM".
    EXPECT_EQ(Memory().Chip(120)->Name, "custom.rom");
    EXPECT_EQ(Memory().Chip(105)->Name, "RAM");
    EXPECT_EQ(Memory().GetRom(0xA000), 0xFF);
    RunCycles(1000);
    // RST 38h fetched from the empty slot at A000h pushed A001h.
    EXPECT_EQ(Word(0x4000), 0xA001);
}

TEST_F(MemoryMapTest, MapFileNameFollowsTheConfiguration)
{
    struct Case {
        bool Expansion, Cpm;
        const char* Name;
    };
    for (const Case& c : {Case{false, false, "NewBrain.ini"}, Case{true, false, "NewBrain_Exp.ini"},
                          Case{false, true, "NewBrain_CPM.ini"}, Case{true, true, "NewBrain_Exp_CPM.ini"}}) {
        Emulator.Config.WithExpansion = c.Expansion;
        Emulator.Config.WithCPM = c.Cpm;
        EXPECT_EQ(Emulator.Config.MemoryMapFileName(), c.Name);
    }
}

TEST_F(MemoryMapTest, SavedMapOfExpansionWithDiskController)
{
    Emulator.Config.WithExpansion = true;
    Emulator.Config.WithCPM = true;
    const std::string message = Emulator.SaveMemoryMap();
    const fs::path file = Home / "NewBrain_Exp_CPM.ini";
    EXPECT_EQ(message, "File " + file.string() + " created.\rYou can change this file to suit your needs.\rYou should delete it to reset Ozmira.");
    const nb::TIniFile ini = nb::TIniFile::Load(file);
    // A missing key and an empty value both read as "" here, so a page counts as saved only if it
    // names a chip.
    for (int page = 1; page <= 255; ++page) {
        const bool expected = (page >= 96 && page <= 107) || (page >= 119 && page <= 125);
        EXPECT_EQ(ini.ReadString("MemoryMap", std::to_string(page), "") != "", expected) << page;
    }
    EXPECT_EQ(ini.ReadString("MemoryMap", "100", ""), "RAM");
    EXPECT_EQ(ini.ReadString("MemoryMap", "119", ""), "31#5#83.CPM");
    EXPECT_EQ(ini.ReadString("MainSlots", "4", ""), "123");
    EXPECT_EQ(ini.ReadString("MainSlots", "0", ""), "107");
    // The default "x" tells an empty value from a missing key: the slot is written, with nothing
    // in it.
    EXPECT_EQ(ini.ReadString("AltSlots", "0", "x"), "");
    EXPECT_EQ(Emulator.Machine(), nullptr);  // no machine was built or touched
}

TEST_F(MemoryMapTest, SavedMapLoadsBackToTheSameMachine)
{
    Emulator.Config.WithCPM = true;
    Emulator.Start();
    std::vector<int> built;
    // Page numbers are kept instead of chip pointers, because Reset builds a new machine with
    // chips of its own.
    for (const nb::PNBMemChip chip : Memory().MainSlots)
        built.push_back(nb::TNBMemory::PageOf(chip));
    Emulator.SaveMemoryMap();
    // A changed image shows that the file, not the set-up, fills the memory.
    WriteFile(Home / "roms" / "cd.rom", std::vector<uint8_t>(8192, 0x99));
    Emulator.Reset();
    for (int s = 0; s < 8; ++s)
        EXPECT_EQ(nb::TNBMemory::PageOf(Memory().MainSlots[s]), built[s]) << s;
    // C000h lies in slot 6, page 121, whose image held 21h at the first start.
    EXPECT_EQ(Memory().GetRom(0xC000), 0x99);
    EXPECT_EQ(Memory().GetRom(0xE160), 0xFF);  // the patches belong to the set-up only
}

TEST_F(MemoryMapTest, BadMapFilesGiveClearErrors)
{
    struct Case {
        const char* Text;
        const char* Message;
    };
    const Case cases[] = {
        {"[MemoryMap]\n107=RAM\n[MainSlots]\n0=1o7\n", "NewBrain.ini, [MainSlots] 0: '1o7' is not a valid integer value"},
        {"[MemoryMap]\n120=gone.rom\n", "Error Loading ["},
        {"[MemoryMap]\n120=..\\NewBrain.ini\n", "Error Loading ["},
    };
    // One emulator serves all cases, so a failed start must leave no machine behind for the next
    // one. The third text names a file that does exist, but outside the ROM folder.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        WriteText(Home / "NewBrain.ini", c.Text);
        try {
            Emulator.Start();
            ADD_FAILURE() << "started";
        } catch (const nb::TMemoryLoadError& e) {
            EXPECT_NE(std::string(e.what()).find(c.Message), std::string::npos) << e.what();
        }
        EXPECT_EQ(Emulator.Machine(), nullptr);
        EXPECT_EQ(ReadText(Home / "NewBrain.ini"), c.Text);  // the user's file is untouched
    }
}

TEST_F(MemoryMapTest, SaveMemoryToDiskWritesTheScreenArea)
{
    EXPECT_FALSE(Emulator.SaveMemoryToDisk());  // only while emulation runs
    Emulator.Start();
    // Fills 642 to 11641, which is RAM in slots 0 and 1. No slice runs before the save, so the CPU
    // cannot change the pattern; the last byte is 10999 * 7 = 76993, or 193 modulo 256.
    for (int i = 0; i < 11000; ++i)
        Memory().SetRom(static_cast<uint16_t>(642 + i), static_cast<uint8_t>(i * 7));
    ASSERT_TRUE(Emulator.SaveMemoryToDisk());
    const std::string dump = ReadText(Home / "nbscreen.bin");
    ASSERT_EQ(dump.size(), 11000u);
    EXPECT_EQ(static_cast<uint8_t>(dump[0]), 0);
    EXPECT_EQ(static_cast<uint8_t>(dump[10999]), static_cast<uint8_t>(10999 * 7));
}

}  // namespace
}  // namespace nbtest
