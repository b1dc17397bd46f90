// The rules behind the main window's commands that need no window.
#include "GuiFixture.h"

#include "machine/Emulator.h"
#include "foundation/HostClock.h"
#include "foundation/IniFile.h"
#include "gui/BinaryLoad.h"
#include "gui/HeldKeys.h"
#include "gui/WindowSettings.h"
#include "hostports/OptionsSettings.h"

#include <sys/stat.h>

namespace {

using namespace nbtest;

// Feeds fixed inputs to the parsers, the settings structs, the binary loader and the held-key set,
// and compares the answers with literal values. Settings travel through a TIniFile: Load fills the
// struct from it and Save writes into it, and the HomeTest cases add the trip through a real file
// under Home. The loader cases share BinaryLoadTest, which starts an emulator so that the bytes
// can be read back with GetRom. Tables of cases are looped over, with the failing input added to
// the message.
struct MultiplierCase {
    const char* Text;
    char Separator;
    double Expected;
};

TEST(CpuMultiplier, ReadsEitherSeparatorAndFallsBackToOne)
{
    // Separator is the decimal sign of the host. With one sign exchanged for the other, "1,000.5"
    // holds two of them, like "1.5.2", so it gives 1.0 and not 1000.5. "inf" needs its own
    // refusal, since a check for "above 0" would let it through.
    const MultiplierCase cases[] = {
        {"1.5", ',', 1.5},  // the "." of another host becomes ","
        {"1,5", ',', 1.5},
        {"1,5", '.', 1.5},  // and the other way round
        {"0.7", '.', 0.7},
        {" 2 ", '.', 2.0},
        {"abc", '.', 1.0},
        {"abc", ',', 1.0},
        {"", '.', 1.0},
        {"1.5.2", '.', 1.0},
        {"1,000.5", '.', 1.0},
        {"0", '.', 1.0},  // a speed of 0 or less would stop the machine
        {"-2", '.', 1.0},
        {"inf", '.', 1.0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(nb::ParseCpuMultiplier(c.Text, c.Separator), c.Expected) << c.Text << " with " << c.Separator;
}

TEST(WindowSettings, MissingKeysGiveTheDefaults)
{
    nb::TMachineConfig config;
    // WithExpansion and VFDispUp start away from their defaults, so a Load that merely skipped
    // missing keys would leave them as they are and fail below.
    config.WithExpansion = true;
    nb::TWindowSettings settings;
    settings.VFDispUp = false;
    settings.Load(nb::TIniFile(), config);
    EXPECT_TRUE(settings.VFDispUp);
    EXPECT_TRUE(settings.ShowInstructions);
    EXPECT_FALSE(settings.ShowDriveContents);
    EXPECT_FALSE(settings.IntegerScale);
    EXPECT_FALSE(config.WithExpansion);
    EXPECT_FALSE(config.WithCPM);
}

TEST_F(HomeTest, WindowSettingsRoundTripKeepsOtherSections)
{
    WriteText(Home / "config.ini", "[ROM]\nVersion=4\n[Colors]\nForeground=255\n");
    nb::TMachineConfig config;
    config.WithCPM = true;
    nb::TWindowSettings settings;
    settings.VFDispUp = false;
    settings.ShowInstructions = false;
    settings.ShowDriveContents = true;
    // The file is read first and Save then changes this same object, which is how [ROM] and
    // [Colors] survive the rewriting. Saving into a fresh TIniFile would drop them.
    nb::TIniFile ini = nb::TIniFile::Load(nb::ConfigIniPath(Home));
    settings.Save(ini, config);
    ini.Save(nb::ConfigIniPath(Home));

    const std::string text = ReadText(Home / "config.ini");  // found without regard to case
    EXPECT_NE(text.find("[FILE]"), std::string::npos);
    EXPECT_NE(text.find("VFDisp=0"), std::string::npos);
    EXPECT_NE(text.find("withCPM=1"), std::string::npos);
    EXPECT_NE(text.find("ShowInst=0"), std::string::npos);
    EXPECT_NE(text.find("ShowDriveCont=1"), std::string::npos);
    EXPECT_NE(text.find("Version=4"), std::string::npos);
    EXPECT_NE(text.find("Foreground=255"), std::string::npos);

    // Fresh objects, so what the checks see can come only from the file and the defaults.
    nb::TMachineConfig read;
    nb::TWindowSettings back;
    back.Load(nb::ReadConfigIni(Home), read);
    EXPECT_FALSE(back.VFDispUp);
    EXPECT_FALSE(back.ShowInstructions);
    EXPECT_TRUE(back.ShowDriveContents);
    EXPECT_TRUE(read.WithCPM);
    EXPECT_FALSE(read.WithExpansion);
    EXPECT_EQ(nb::StoredRomVersionIndex(nb::ReadConfigIni(Home)), 4);
}

TEST_F(HomeTest, UnreadableConfigIniReadsAsEmpty)
{
    fs::create_directories(Home / "Config.Ini");  // a folder cannot be read as a file
    nb::TMachineConfig config;
    nb::TWindowSettings settings;
    settings.Load(nb::ReadConfigIni(Home), config);
    EXPECT_TRUE(settings.VFDispUp);
    // -1 means that no usable version is stored; callers must not take it for an index.
    EXPECT_EQ(nb::StoredRomVersionIndex(nb::ReadConfigIni(Home)), -1);
}

TEST(StoredRomVersion, OnlyIndexesOfTheListCount)
{
    // Indexes 0 to 5 are valid and 6 is one past the end. "2x" shows that the whole text has to be
    // a number: reading just its leading digits would give 2.
    const std::pair<const char*, int> cases[] = {{"0", 0}, {"5", 5}, {"6", -1}, {"-1", -1}, {"x", -1}, {"2x", -1}};
    for (const auto& [text, expected] : cases) {
        nb::TIniFile ini;
        ini.WriteString("ROM", "Version", text);
        EXPECT_EQ(nb::StoredRomVersionIndex(ini), expected) << text;
    }
}

TEST(OptionsSettings, MissingKeysKeepValuesButColoursAndKeyboardFallBack)
{
    // Two rules meet in one Load: a missing Baud or TcpPort leaves the field alone, while missing
    // colours go to white on black and a missing keyboard entry to false. Each field set here
    // differs from that fallback, so the two cannot be confused.
    nb::TOptionsSettings options;
    options.Baud = 2;
    options.TcpPort = "1234";
    options.Foreground = 0x00FF00;
    options.EnglishKeyboard = true;
    options.Load(nb::TIniFile());
    EXPECT_EQ(options.Baud, 2);
    EXPECT_EQ(options.TcpPort, "1234");
    EXPECT_EQ(options.Foreground, 0xFFFFFFu);
    EXPECT_EQ(options.Background, 0u);
    EXPECT_FALSE(options.EnglishKeyboard);
}

TEST(OptionsSettings, RoundTripThroughTheIniFile)
{
    nb::TOptionsSettings options;
    options.ComPort = 4;
    options.Baud = 7;
    options.Parity = 2;
    options.StopBits = "1";
    options.DataBits = "7";
    options.Printer = 3;
    options.TcpEnabled = true;
    options.TcpAddress = "127.0.0.1";
    options.TcpPort = "5000";
    options.ClientServer = 1;
    options.LocalIP = 2;
    options.Foreground = 0x0000FF;  // red, as the file keeps colours
    options.Background = 0x123456;
    // True, because a missing entry reads as false and a value that Save forgot would otherwise
    // pass unnoticed.
    options.EnglishKeyboard = true;
    nb::TIniFile ini;
    options.Save(ini);
    // Colours are kept as decimal text, so 0x0000FF is written as 255; a flag is written as 1.
    EXPECT_EQ(ini.ReadString("Colors", "Foreground", ""), "255");
    EXPECT_EQ(ini.ReadString("TCPIP", "ISEnabled", ""), "1");
    EXPECT_EQ(ini.ReadString("ComPorts", "Baud", ""), "7");

    nb::TOptionsSettings back;
    back.Load(ini);
    EXPECT_EQ(back.ComPort, 4);
    EXPECT_EQ(back.Baud, 7);
    EXPECT_EQ(back.Parity, 2);
    EXPECT_EQ(back.StopBits, "1");
    EXPECT_EQ(back.DataBits, "7");
    EXPECT_EQ(back.Printer, 3);
    EXPECT_TRUE(back.TcpEnabled);
    EXPECT_EQ(back.TcpAddress, "127.0.0.1");
    EXPECT_EQ(back.TcpPort, "5000");
    EXPECT_EQ(back.ClientServer, 1);
    EXPECT_EQ(back.LocalIP, 2);
    EXPECT_EQ(back.Foreground, 0x0000FFu);
    EXPECT_EQ(back.Background, 0x123456u);
    EXPECT_TRUE(back.EnglishKeyboard);
}

TEST(ScreenColour, ExchangesRedAndBlue)
{
    EXPECT_EQ(nb::ScreenColour(0x0000FF), 0xFF0000u);
    // The outer bytes 12h and 56h change places and the middle one, 34h, stays. White is the same
    // both ways.
    EXPECT_EQ(nb::ScreenColour(0x123456), 0x563412u);
    EXPECT_EQ(nb::ScreenColour(0xFFFFFF), 0xFFFFFFu);
}

TEST(CaptionSuffix, TagsInOrder)
{
    nb::TMachineConfig config;
    EXPECT_EQ(nb::CaptionSuffix(config), " ~ [ AD Ver.1.91 ]");
    config.WithCPM = true;
    EXPECT_EQ(nb::CaptionSuffix(config), " ~ [ AD Ver.1.91 - CPM ]");
    config.WithExpansion = true;
    config.RomMajor = 2;
    config.RomMinor = 0;
    EXPECT_EQ(nb::CaptionSuffix(config), " ~ [ AD Ver.2.0 - CPM - EIM ]");
    // Back to a default config, so that the CPM and EIM tags and version 2.0 do not reach the
    // module cases.
    config = {};
    config.Module = nb::TPerif::DataPack;
    EXPECT_EQ(nb::CaptionSuffix(config), " ~ [ AD Ver.1.91 - DP ]");
    config.Module = nb::TPerif::MicroPage;
    EXPECT_EQ(nb::CaptionSuffix(config), " ~ [ AD Ver.1.91 - MP ]");
}

TEST(AsmNumber, TheAssemblersLiteralForms)
{
    // The last letter gives the base: 1010B is 8 + 2 = 10 and 17Q is 8 + 7 = 15. A leading $ means
    // hexadecimal, a quoted character gives its code, and blanks around the number do not count.
    const std::pair<const char*, int> cases[] = {{"8000H", 0x8000}, {"$1F", 0x1F}, {"1010B", 10}, {"17Q", 15}, {"16", 16}, {"-3", -3}, {"'A'", 65}, {" 20H ", 0x20}};
    for (const auto& [text, value] : cases)
        EXPECT_EQ(nb::ParseAsmNumber(text), value) << text;
    // Failure is an empty optional rather than 0, since 0 is a proper address. "G1" and "12X" fit
    // none of the bases, and quotes may hold one character only.
    for (const char* bad : {"", "G1", "12X", "'AB'"})
        EXPECT_FALSE(nb::ParseAsmNumber(bad).has_value()) << bad;
}

// Gives each loader test a started emulator with its own memory. SetUp has to call Start before
// Memory() is used, because Memory() goes through Machine().
class BinaryLoadTest : public HomeTest {
protected:
    void SetUp() override
    {
        HomeTest::SetUp();
        emulator.Config.Home = Home;
        emulator.Start();
    }
    nb::TNBMemory& Memory() { return emulator.Machine()->Memory(); }

    // Declared before the emulator that is built from it: members are made in this order and
    // destroyed in reverse, so the clock outlasts the emulator.
    nb::TSystemClock clock;
    nb::TEmulator emulator{clock};
};

TEST_F(BinaryLoadTest, WritesLengthBytesFromAddress)
{
    // LENGTH, not the size of the .BIN, decides how much is written. Of the 20 bytes A0h to B3h,
    // the first 16 go to 2000h to 200Fh and the last four are left out.
    WriteText(Home / "prog.ldr", "NAME=x\nADDRESS=2000H\nLENGTH=16\n");
    std::vector<uint8_t> bytes(20);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(0xA0 + i);
    WriteFile(Home / "PROG.BIN", bytes);  // found without regard to case

    const auto message = nb::LoadBinaryFile(Home / "prog.ldr", Memory());
    ASSERT_TRUE(message.has_value());
    EXPECT_EQ(*message, "File Loaded at Address:2000H [16 bytes]");
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(Memory().GetRom(static_cast<uint16_t>(0x2000 + i)), 0xA0 + i);
    EXPECT_NE(Memory().GetRom(0x2010), 0xB0);  // byte 16 stays where it was
}

TEST_F(BinaryLoadTest, RomStaysAsItIs)
{
    WriteText(Home / "rom.LDR", "ADDRESS=$E000\nLENGTH=2\n");
    WriteFile(Home / "rom.BIN", {0x11, 0x22});
    // The load still answers with its message: bytes aimed at ROM are dropped without an error.
    ASSERT_TRUE(nb::LoadBinaryFile(Home / "rom.LDR", Memory()).has_value());
    EXPECT_EQ(Memory().GetRom(0xE000), 0xF3);
    EXPECT_EQ(Memory().GetRom(0xE001), 0x76);
}

TEST_F(BinaryLoadTest, ValuesThatDoNotParseDoNothing)
{
    WriteText(Home / "bad.LDR", "ADDRESS=zz\nLENGTH=2\n");
    WriteFile(Home / "bad.BIN", {0x11, 0x22});
    EXPECT_FALSE(nb::LoadBinaryFile(Home / "bad.LDR", Memory()).has_value());
    WriteText(Home / "none.LDR", "LENGTH=2\n");
    // There is no none.BIN either, yet the answer is an empty optional and not an exception, so an
    // unusable description counts before a missing .BIN does.
    EXPECT_FALSE(nb::LoadBinaryFile(Home / "none.LDR", Memory()).has_value());
}

TEST_F(BinaryLoadTest, ShortOrMissingBinWritesNothing)
{
    const uint8_t before = Memory().GetRom(0x3000);
    WriteText(Home / "short.LDR", "ADDRESS=3000H\nLENGTH=8\n");
    // Two bytes where eight are announced. The check after the throw proves that not even these
    // two were stored.
    WriteFile(Home / "short.BIN", {0x55, 0x55});
    EXPECT_THROW(nb::LoadBinaryFile(Home / "short.LDR", Memory()), nb::TLoadBinaryError);
    EXPECT_EQ(Memory().GetRom(0x3000), before);

    WriteText(Home / "lonely.LDR", "ADDRESS=3000H\nLENGTH=8\n");
    EXPECT_THROW(nb::LoadBinaryFile(Home / "lonely.LDR", Memory()), nb::TLoadBinaryError);
    // 70000 is more than the 65536 bytes that a 16-bit address can reach.
    WriteText(Home / "huge.LDR", "ADDRESS=0\nLENGTH=70000\n");
    EXPECT_THROW(nb::LoadBinaryFile(Home / "huge.LDR", Memory()), nb::TLoadBinaryError);
    // A FIFO, as the description or as the bytes, is refused at once.
    WriteText(Home / "piped.LDR", "ADDRESS=3000H\nLENGTH=8\n");
    // Opening a FIFO for reading waits until something opens it for writing, and nothing does so
    // here. A loader that simply opened it would hang the test instead of throwing.
    ASSERT_EQ(mkfifo((Home / "piped.BIN").c_str(), 0644), 0);
    ASSERT_EQ(mkfifo((Home / "fifo.LDR").c_str(), 0644), 0);
    EXPECT_THROW(nb::LoadBinaryFile(Home / "piped.LDR", Memory()), nb::TLoadBinaryError);
    EXPECT_THROW(nb::LoadBinaryFile(Home / "fifo.LDR", Memory()), nb::TLoadBinaryError);
    EXPECT_EQ(Memory().GetRom(0x3000), before);
}

TEST_F(BinaryLoadTest, AnObjectFromNbasmLoadsInOneStep)
{
    WriteText(Home / "game.asm", " ORG 2100h\n LD A,42\n RET\n DEFM 'NB'\n");
    const std::string command = std::string(NBASM_PATH) + " '" + (Home / "game.asm").string() + "' -o '" +
                                (Home / "GAME.bin").string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    // The test writes no GAME.LDR itself; the assembler leaves it beside the object, with the ORG
    // address in it.
    const auto message = nb::LoadBinaryFile(Home / "GAME.LDR", Memory());
    ASSERT_TRUE(message.has_value());
    // LD A,42 becomes 3Eh and 42, RET becomes C9h, and DEFM adds its two characters: five bytes
    // from 2100h.
    const std::vector<uint8_t> expected = {0x3E, 42, 0xC9, 'N', 'B'};
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(Memory().GetRom(static_cast<uint16_t>(0x2100 + i)), expected[i]) << i;
}

TEST(HeldKeys, SidedModifiersHoldTheirGenericCode)
{
    nb::THeldKeys keys;
    keys.Press(160);  // left Shift
    keys.Press(161);  // right Shift
    EXPECT_TRUE(keys.Held(16));
    keys.Release(160);
    EXPECT_TRUE(keys.Held(16));  // the right one is still down
    keys.Release(161);
    EXPECT_FALSE(keys.Held(16));
    keys.Press(163);  // right Control
    EXPECT_TRUE(keys.Held(17));
    // The right Control key answers for the generic code 17, but not for the left key's 162.
    EXPECT_FALSE(keys.Held(162));
    keys.Press(65);
    EXPECT_TRUE(keys.Bits().test(65));
    // 163 and 65 are still down here; Clear drops them without a Release, and the generic 17 with
    // them.
    keys.Clear();
    EXPECT_TRUE(keys.Bits().none());
}

}  // namespace
