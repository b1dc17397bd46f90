// SAVE and LOAD through the COP's cassette traps: the files they write and read.
#include "FirmwareMachine.h"
#include "RecordingMaker.h"

#include "cop/Cop420.h"

namespace fwtest {
namespace {

// A file as SAVE writes it: the name block, then the data block with the data's address.
std::vector<uint8_t> SavedFile(const std::string& Name, uint16_t Address, const std::vector<uint8_t>& Data)
{
    std::vector<uint8_t> data = {static_cast<uint8_t>(Address), static_cast<uint8_t>(Address >> 8)};
    data.insert(data.end(), Data.begin(), Data.end());
    return nbtest::Joined(nbtest::ProgramBlocks(Name, {data}));
}

class FirmwareTapeTest : public FirmwareMachineTest {
protected:
    void WriteTapeFile(const std::string& Name, const std::vector<uint8_t>& Bytes)
    {
        fs::create_directories(Home / "Basic");
        std::ofstream out(Home / "Basic" / (Name + ".bas"), std::ios::binary);
        out.write(reinterpret_cast<const char*>(Bytes.data()), static_cast<std::streamsize>(Bytes.size()));
    }
    // "Select File For Loading..."
    void Select(const std::string& Name) { Machine().Cop().SetFilename(Name); }
    std::vector<uint8_t> Memory(uint16_t Address, size_t Count)
    {
        std::vector<uint8_t> bytes;
        for (size_t i = 0; i < Count; ++i)
            bytes.push_back(Peek(static_cast<uint16_t>(Address + i)));
        return bytes;
    }
    const std::vector<uint8_t> Data = {0x11, 0x22, 0x33, 0x44, 0x55};
};

TEST_F(FirmwareTapeTest, SaveWritesAFileNamedAfterTheProgram)
{
    Type("POKE 3000 11 22 33 44 55\rSAVE DATA 3000 5\r");
    EXPECT_TRUE(Shows("Saved DATA 3000 0005")) << Screen();
    EXPECT_EQ(ReadBytes(Home / "Basic" / "DATA.bas"), SavedFile("DATA", 0x3000, Data));
    Type("SAVE \"Two words\" 3000 0\r");
    EXPECT_EQ(ReadBytes(Home / "Basic" / "Two words.bas"), SavedFile("Two words", 0x3000, {}));
}

TEST_F(FirmwareTapeTest, LoadRestoresTheSavedMemory)
{
    Type("POKE 3000 11 22 33 44 55\rSAVE DATA 3000 5\rPOKE 3000 0 0 0 0 0\r");
    ASSERT_EQ(Memory(0x3000, 5), std::vector<uint8_t>(5, 0));
    Select("DATA");
    Type("LOAD \"DATA\"\r");
    EXPECT_TRUE(Shows("Loaded DATA 3000 0005")) << Screen();
    EXPECT_EQ(Memory(0x3000, 5), Data);
}

TEST_F(FirmwareTapeTest, LoadToAnotherAddressAndFilesOfSeveralBlocks)
{
    const std::string name = "Multi";
    std::vector<uint8_t> file = nbtest::TapeBlock(std::vector<uint8_t>(name.begin(), name.end()), 0x81);
    for (const auto& [address, bytes, flag] : {std::tuple<uint16_t, std::vector<uint8_t>, uint8_t>{0x5000, {1, 2, 3}, 0x01},
                                               {0x5010, {4, 5}, 0x41}}) {
        std::vector<uint8_t> data = {static_cast<uint8_t>(address), static_cast<uint8_t>(address >> 8)};
        data.insert(data.end(), bytes.begin(), bytes.end());
        const auto block = nbtest::TapeBlock(data, flag);
        file.insert(file.end(), block.begin(), block.end());
    }
    WriteTapeFile("Multi", file);
    Select("Multi");
    Type("LOAD MULTI 2000\r");  // names compare without regard to case
    EXPECT_TRUE(Shows("Loaded Multi 2000 0005")) << Screen();
    EXPECT_EQ(Memory(0x2000, 3), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(Memory(0x2010, 2), (std::vector<uint8_t>{4, 5}));
}

TEST_F(FirmwareTapeTest, LoadFailuresSayWhy)
{
    // Nothing chosen, no tape and no cassette file at all: the message says how to choose.
    Type("LOAD\r");
    EXPECT_TRUE(Shows("Nothing to load: choose the file with")) << Screen();
    EXPECT_TRUE(Shows("Tape > Select File For Loading")) << Screen();
    WriteTapeFile("DATA", SavedFile("DATA", 0x3000, Data));
    std::vector<uint8_t> damaged = SavedFile("BAD", 0x4000, Data);
    damaged[damaged.size() - 14] ^= 0xFF;  // a data byte: the checksum no longer fits
    WriteTapeFile("BAD", damaged);
    const std::vector<uint8_t> before = Memory(0x3000, 5);
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"DATA", "LOAD OTHER\r", "File not found"},  // the name is checked before any data
        {"BAD", "LOAD BAD\r", "Tape error"},
    };
    for (const auto& [file, typed, message] : cases) {
        SCOPED_TRACE(typed);
        if (*file)
            Select(file);
        Type(typed);
        const auto rows = Rows();
        ASSERT_GE(rows.size(), 2u);
        EXPECT_EQ(rows[rows.size() - 2], message) << Screen();
        EXPECT_EQ(Memory(0x3000, 5), before);
    }
    Select("DATA");  // the cassette still works
    Type("LOAD\r");
    EXPECT_EQ(Memory(0x3000, 5), Data);
}

// Without a tape and without a chosen file, the "Basic" folder plays the tape: what SAVE put
// there, LOAD finds by its name, passing over the other files; a name not there is not found.
TEST_F(FirmwareTapeTest, SaveWithoutATapeThenLoadByName)
{
    Type("POKE 2000 11 22 33 44\rSAVE HELLO 2000 4\rPOKE 2000 55 66\rSAVE ANOTHER 2000 2\r");
    ASSERT_TRUE(fs::exists(Home / "Basic" / "HELLO.bas"));
    ASSERT_TRUE(fs::exists(Home / "Basic" / "ANOTHER.bas"));
    Type("LOAD HELLO 3000\r");
    EXPECT_TRUE(Shows("Loaded HELLO 3000 0004")) << Screen();
    EXPECT_EQ(Memory(0x3000, 4), (std::vector<uint8_t>{0x11, 0x22, 0x33, 0x44}));
    Type("LOAD ANOTHER 3100\r");  // on round the folder's end
    EXPECT_TRUE(Shows("Loaded ANOTHER 3100 0002")) << Screen();
    EXPECT_EQ(Memory(0x3100, 2), (std::vector<uint8_t>{0x55, 0x66}));
    Type("LOAD NONE\r");
    const auto rows = Rows();
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[rows.size() - 2], "File not found") << Screen();
}

// With a tape loaded, LOAD name reads on through the tape's files until the name matches, and
// gives up after one full pass.
TEST_F(FirmwareTapeTest, LoadWithANameSearchesTheLoadedTape)
{
    fs::create_directories(Home / "Basic" / "Demo");
    std::string list;
    for (const auto& [name, address] : {std::pair<std::string, uint16_t>{"ONE", 0x3000}, {"TWO", 0x3100}, {"THREE", 0x3200}}) {
        const auto bytes = SavedFile(name, address, {static_cast<uint8_t>(address >> 8), 0xA5});
        std::ofstream(Home / "Basic" / "Demo" / (name + ".bas"), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        list += name + ".bas\r\n";
    }
    std::ofstream(Home / "Basic" / "Demo" / "_Dir.txt", std::ios::binary) << list;
    Machine().Tape().LoadTape("Demo");

    const std::vector<uint8_t> before = Memory(0x3000, 2);
    Type("LOAD THREE\r");
    EXPECT_TRUE(Shows("Loaded THREE 3200 0002")) << Screen();
    EXPECT_EQ(Memory(0x3200, 2), (std::vector<uint8_t>{0x32, 0xA5}));
    EXPECT_EQ(Memory(0x3000, 2), before);  // the file passed over is not loaded

    Type("LOAD TWO\r");  // on from the file after THREE, round the end of the tape
    EXPECT_TRUE(Shows("Loaded TWO 3100 0002")) << Screen();

    Type("LOAD NONE\r");
    const auto rows = Rows();
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[rows.size() - 2], "File not found") << Screen();
    // The pass began at THREE and ended on reading THREE's name again: ONE comes next.
    Type("LOAD\r");
    EXPECT_TRUE(Shows("Loaded ONE 3000 0002")) << Screen();
}

}  // namespace
}  // namespace fwtest
