// Plug-in modules: "Peripherals.ini", their pages at start, port 128; the PIBOX port 204.
#include "MachineFixture.h"

#include "raze.h"

namespace nbtest {
namespace {

using nb::TPerif;

// Checks the table of module images and what it leads to in a started machine. The table has four
// rows per module kind, and a row names an image or RAM for one page number; LoadFile replaces
// rows and SaveFile writes them out. Start loads the pages of the configured module and puts the
// first into slot 4, so images and settings must be ready before it. After that, writes to port
// 128 or 204 swap pages in slots 3 and 4.
class PeripheralsTest : public MachineTest {
protected:
    void WriteModuleImages(const char* Folder, std::initializer_list<std::pair<const char*, int>> Images)
    {
        for (const auto& [name, size] : Images)
            WriteFile(Home / "roms" / Folder / name, std::vector<uint8_t>(static_cast<size_t>(size), 0x40));
    }
    // Needs a started machine, as Memory() goes through the machine pointer.
    int Slot(int S) { return nb::TNBMemory::PageOf(Memory().MainSlots[S]); }
};

TEST_F(PeripheralsTest, FileChangesOnlyTheRowsItHas)
{
    nb::TPerifTables tables;
    const nb::TPerifTables defaults;
    tables.LoadFile(Home / "Peripherals.ini");  // no file: defaults stay
    EXPECT_EQ(tables.Table(TPerif::DataPack)[0].RomName, "\\DataPack\\DP3#3101.rom");

    // Only two of the four rows are given, so rows 2 and 3 must keep their defaults. The section
    // name matches in any case, and CR LF line ends are accepted.
    WriteText(Home / "Peripherals.ini", "[microPAGE]\r\n\\MicroPage\\A.ROM\r\nRAM\r\n");
    tables.LoadFile(Home / "Peripherals.ini");
    const nb::TPerifTable& mp = tables.Table(TPerif::MicroPage);
    EXPECT_EQ(mp[0].RomName, "\\MicroPage\\A.ROM");
    EXPECT_EQ(mp[1].RomName, "RAM");
    EXPECT_EQ(mp[2].RomName, "\\MicroPage\\MICROTER.ROM");
    EXPECT_EQ(mp[3].RomName, "RAM");
    EXPECT_EQ(tables.Table(TPerif::DataPack)[1].RomName, defaults.Table(TPerif::DataPack)[1].RomName);

    int page = 0;
    std::string name;
    // Row 1 stands for page 116; page and name are filled in by the call.
    tables.GetRom(TPerif::MicroPage, 1, page, name);
    EXPECT_EQ(page, 116);
    EXPECT_EQ(name, "RAM");
}

TEST_F(PeripheralsTest, UnexpectedLineEndsReadingAndSavedFileReadsBack)
{
    // After four rows only a section line can follow. "nonsense" ends the reading, so the "x" for
    // MicroPage is never reached.
    WriteText(Home / "Peripherals.ini", "[DataPack]\na\nb\nc\nd\nnonsense\n[MicroPage]\nx\n");
    nb::TPerifTables tables;
    tables.LoadFile(Home / "Peripherals.ini");
    EXPECT_EQ(tables.Table(TPerif::DataPack)[3].RomName, "d");
    EXPECT_EQ(tables.Table(TPerif::MicroPage)[0].RomName, "\\MicroPage\\DEVPAC3.ROM");

    // Saving writes both tables in full, defaults included, with section names in capitals; the
    // stray line is gone.
    tables.SaveFile(Home / "Peripherals.ini");
    EXPECT_EQ(ReadText(Home / "Peripherals.ini"),
              "[DATAPACK]\na\nb\nc\nd\n[MICROPAGE]\n\\MicroPage\\DEVPAC3.ROM\n\\MicroPage\\TYPIST.ROM\n"
              "\\MicroPage\\MICROTER.ROM\nRAM\n");
    nb::TPerifTables again;
    again.LoadFile(Home / "Peripherals.ini");
    EXPECT_EQ(again.Table(TPerif::DataPack)[2].RomName, "c");
}

TEST_F(PeripheralsTest, EnabledModuleLoadsItsPagesAndPort128SwitchesThem)
{
    // Rows 1 and 3 are RAM, so only rows 0 and 2 need a file.
    WriteModuleImages("DataPack", {{"DP3#3101.rom", 16384}, {"CHESS2DP.ROM", 8192}});
    Emulator.Config.Module = TPerif::DataPack;
    Emulator.Config.Perif.Table(TPerif::DataPack)[1].RomName = "ram";  // page 116 becomes RAM
    Emulator.Start();
    EXPECT_EQ(Slot(4), 118);
    EXPECT_TRUE(Memory().is16k(118));
    EXPECT_FALSE(Memory().Chip(116)->IsRom);
    EXPECT_FALSE(Memory().Chip(112)->IsRom);

    struct Case {
        uint8_t Value;
        int Slot4, Slot3;
    };
    // The rows run in turn on one machine. Bits 1 and 2 choose the page: 04h gives page 114, an 8
    // KB image, so slots 3 and 4 both show it.
    const Case cases[] = {
        {0x00, 118, 119},  // 16 KB image: its second half in slot 3
        {0x02, 116, 116},  // 8 KB pages stand in both slots
        {0x04, 114, 114},
        {0x08, 112, 112},  // bit 3 selects the last page
        {0x80, 118, 104},  // bit 7: slot 3 gets the RAM back
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Value);
        IO().NBout(128, c.Value);
        EXPECT_EQ(Slot(4), c.Slot4);
        EXPECT_EQ(Slot(3), c.Slot3);
        // The current set must follow at once, even without the expansion module and with paging
        // off.
        EXPECT_EQ(nb::TNBMemory::PageOf(Memory().CurSlots[4]), c.Slot4);
    }
}

TEST_F(PeripheralsTest, Port128DoesNothingWithoutAModule)
{
    Emulator.Start();
    // With a module this value would bring page 116 into both slots.
    IO().NBout(128, 0x02);
    EXPECT_EQ(Slot(4), nb::EmptyPageNo);
    EXPECT_EQ(Slot(3), 104);
}

TEST_F(PeripheralsTest, MissingModuleImageStopsTheStart)
{
    Emulator.Config.Module = TPerif::MicroPage;
    try {
        Emulator.Start();
        FAIL() << "started";
    } catch (const nb::TMemoryLoadError& e) {
        // Only the end of the path is compared, since the folder differs per test; DEVPAC3.ROM is
        // the default of row 0.
        EXPECT_NE(std::string(e.what()).find("DEVPAC3.ROM] ROM. \r\n"), std::string::npos) << e.what();
    }
}

TEST_F(PeripheralsTest, PiboxPagesAndPort204)
{
    WriteModuleImages("pibox", {{"forth.ROM", 8192}, {"utility.ROM", 8192}, {"piboxp.rom", 16384}});
    Emulator.Config.WithPibox = true;
    Emulator.Start();
    EXPECT_EQ(Slot(4), 113);
    // Set by hand, because no boot has run here and the last case must be seen to clear it.
    Values().bootok = true;
    struct Case {
        uint8_t Value;
        int Slot4, Slot3;
        bool BootOk;
    };
    // Order matters: 01h repeats the result of 83h because it changes nothing. The low two bits
    // select, and bit 7 decides whether slot 3 gets a module page or RAM page 104: 83h gives 114
    // and 115, 03h gives 113 and 104.
    const Case cases[] = {
        {0x80, 117, 116, true},
        {0x00, 116, 104, true},
        {0x83, 114, 115, true},
        {0x01, 114, 115, true},  // selections 1 and 2 change nothing
        {0x03, 113, 104, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Value);
        IO().NBout(204, c.Value);
        EXPECT_EQ(Slot(4), c.Slot4);
        EXPECT_EQ(Slot(3), c.Slot3);
        EXPECT_EQ(Values().bootok, c.BootOk);
    }
    // Reading does not return the 03h written last.
    EXPECT_EQ(IO().NBIn(204), 0x00);
}

}  // namespace
}  // namespace nbtest
