// Saving and loading through the COP's traps, driven by a Z80 program that
// speaks the OS's cassette protocol.
#include "MachineFixture.h"

#include "raze.h"

#include <algorithm>
#include <numeric>

#include <sys/stat.h>

namespace nbtest {
namespace {

using Bytes = std::vector<uint8_t>;

// One block as the OS sends it after the sync byte: length, data, flag,
// checksum (0x3B plus every byte from the length through the flag) and the
// nine closing zeros.
Bytes Block(const std::string& Data, uint8_t Flag)
{
    Bytes b = {static_cast<uint8_t>(Data.size()), static_cast<uint8_t>(Data.size() >> 8)};
    for (const char c : Data)
        b.push_back(static_cast<uint8_t>(c));
    b.push_back(Flag);
    const unsigned sum = std::accumulate(b.begin(), b.end(), 0x3Bu) & 0xFFFF;
    b.push_back(static_cast<uint8_t>(sum));
    b.push_back(static_cast<uint8_t>(sum >> 8));
    b.insert(b.end(), 9, 0);
    return b;
}

// The block as a cassette file holds it: with the sync byte the emulator writes.
Bytes FileBlock(const std::string& Data, uint8_t Flag)
{
    Bytes b = {0};
    const Bytes block = Block(Data, Flag);
    b.insert(b.end(), block.begin(), block.end());
    return b;
}

Bytes Concat(const Bytes& a, const Bytes& b)
{
    Bytes r = a;
    r.insert(r.end(), b.begin(), b.end());
    return r;
}

Bytes ReadBytes(const fs::path& Path)
{
    const std::string text = ReadText(Path);
    return {text.begin(), text.end()};
}

struct TOp {
    enum { Write = 1,
           Read = 2 } Kind;
    int Count;
};

class CassetteTest : public MachineTest {
protected:
    void SetUp() override
    {
        MachineTest::SetUp();
        SetSystemProgram("cassette");
        Basic = Home / "Basic";
        fs::create_directories(Basic);
    }

    // Starts a fresh machine (so the COP deletes its scratch files), gives the
    // program its operations and the bytes to write, and runs it to its end.
    // Before, when given, runs on the fresh machine first (to select a file or load a tape).
    void Run(const std::vector<TOp>& Ops, const Bytes& Source, const std::function<void()>& Before = {})
    {
        Emulator.Start();
        if (Before)
            Before();
        uint16_t at = 0x4000;
        for (const TOp& op : Ops) {
            Memory().SetRom(at++, static_cast<uint8_t>(op.Kind));
            Memory().SetRom(at++, static_cast<uint8_t>(op.Count));
            Memory().SetRom(at++, static_cast<uint8_t>(op.Count >> 8));
        }
        Memory().SetRom(at, 0);
        for (size_t i = 0; i < Source.size(); ++i)
            Memory().SetRom(static_cast<uint16_t>(0x5000 + i), Source[i]);
        for (int slice = 0; slice < 2000 && !raze::_z80_get_reg(raze::Z80_REG_HALTED); ++slice)
            Emulator.Loop.RunSlice();
        ASSERT_TRUE(raze::_z80_get_reg(raze::Z80_REG_HALTED)) << "the cassette program did not finish";
    }
    // What the program has read so far, from 6000h.
    Bytes Loaded(size_t Count)
    {
        Bytes r;
        for (size_t i = 0; i < Count; ++i)
            r.push_back(Memory().GetRom(static_cast<uint16_t>(0x6000 + i)));
        return r;
    }
    void Save(const Bytes& Data) { Run({{TOp::Write, static_cast<int>(Data.size())}}, Data); }

    nb::TCop420& Cop() { return Machine().Cop(); }
    const std::string& Panel(int n) { return Emulator.Status.Panel(n); }

    fs::path Basic;
};

TEST_F(CassetteTest, CompleteSaveIsNamedAfterItsFirstBlock)
{
    const Bytes name = Block("HELLO", 0x81);
    const Bytes data = Block("10 PRINT", 0x41);
    Run({{TOp::Write, static_cast<int>(name.size())}, {TOp::Write, static_cast<int>(data.size())}}, Concat(name, data));

    const Bytes file = ReadBytes(Basic / "HELLO.bas");
    EXPECT_EQ(file, Concat(FileBlock("HELLO", 0x81), FileBlock("10 PRINT", 0x41)));
    ASSERT_GE(file.size(), 8u);
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 8), (Bytes{0, 5, 0, 'H', 'E', 'L', 'L', 'O'}));
    EXPECT_FALSE(fs::exists(Basic / "Noname.bas"));
    EXPECT_EQ(Panel(0), "NoName.bas");
    EXPECT_FALSE(Cop().Saving);
    EXPECT_TRUE(Cop().KBEnabled());
}

TEST_F(CassetteTest, IncompleteSaveStaysInTheScratchFileAndCollectsTheNext)
{
    const Bytes first = Block("PART", 0x81);  // bit 6 of the flag clear: more blocks follow
    Run({{TOp::Write, static_cast<int>(first.size())}, {TOp::Write, static_cast<int>(first.size())}}, Concat(first, first));
    EXPECT_EQ(ReadBytes(Basic / "Noname.bas"), Concat(FileBlock("PART", 0x81), FileBlock("PART", 0x81)));
    EXPECT_EQ(Panel(0), "Noname.bas");
    // The next start of emulation clears the scratch files away.
    Emulator.Start();
    EXPECT_FALSE(fs::exists(Basic / "Noname.bas"));
}

TEST_F(CassetteTest, SavingAgainKeepsTheOldFileAsBak)
{
    Save(Block("HELLO", 0x41));
    const Bytes second = Block("HELLO", 0xC1);
    Save(second);
    EXPECT_EQ(ReadBytes(Basic / "HELLO.bak"), FileBlock("HELLO", 0x41));
    EXPECT_EQ(ReadBytes(Basic / "HELLO.bas"), FileBlock("HELLO", 0xC1));
    EXPECT_EQ(Panel(1), "HELLO was replaced");
}

TEST_F(CassetteTest, SaveTheHostCannotNameIsKeptUnderAnUnknownName)
{
    fs::create_directories(Basic / "HELLO.bas" / "in-the-way");  // a folder takes the name
    Save(Block("HELLO", 0x41));
    EXPECT_EQ(ReadBytes(Basic / "UnKnown1.bas"), FileBlock("HELLO", 0x41));
    EXPECT_FALSE(fs::exists(Basic / "Noname.bas"));
    EXPECT_EQ(Panel(1), "Saved as UnKnown1.bas");
    // The next start clears the scratch file; the program survives it.
    Emulator.Start();
    EXPECT_TRUE(fs::exists(Basic / "UnKnown1.bas"));
}

TEST_F(CassetteTest, NamesThatAreNoUsableFileNames)
{
    WriteText(Basic / "UnKnown1.bas", "taken");
    const std::pair<std::string, std::string> cases[] = {
        {"", "UnKnown2.bas"},            // no name: the first free "UnKnown" number
        {"..", "UnKnown2.bas"},          // nothing usable left
        {"../../evil", "_.._evil.bas"},  // never outside the folder
        {"noname", "noname_.bas"},       // never the scratch file the next save appends to
        {"AUX", "_AUX.bas"},
    };
    for (const auto& [tapeName, fileName] : cases) {
        SCOPED_TRACE(tapeName);
        Save(Block(tapeName, 0x41));
        EXPECT_EQ(ReadBytes(Basic / fileName), FileBlock(tapeName, 0x41));
        fs::remove(Basic / fileName);
    }
    EXPECT_FALSE(fs::exists(Home / "evil.bas"));
    EXPECT_FALSE(fs::exists(Home.parent_path() / "evil.bas"));
    EXPECT_EQ(ReadText(Basic / "UnKnown1.bas"), "taken");
}

// The name of a chosen file is taken whole: ".bin" or ".bas" inside it cuts
// only the names the OS gives.
TEST_F(CassetteTest, SelectedFileWithBinOrBasInsideItsNameIsTheOneRead)
{
    WriteFile(Basic / "my.binder.bas", {7, 8, 9});
    WriteFile(Basic / "my.bin", {1, 1, 1});
    Run({{TOp::Read, 3}}, {}, [&] { EXPECT_TRUE(Cop().SelectFile("my.binder.bas")); });
    EXPECT_EQ(Loaded(3), (Bytes{7, 8, 9}));
    WriteFile(Basic / "old.basic.bin", {4, 5, 6});
    Run({{TOp::Read, 3}}, {}, [&] { EXPECT_TRUE(Cop().SelectFile("old.basic.bin")); });
    EXPECT_EQ(Loaded(3), (Bytes{4, 5, 6}));
    Emulator.Start();
    EXPECT_FALSE(Cop().SelectFile("notes.txt"));
    EXPECT_EQ(Cop().Filename(), "NoName");
}

TEST_F(CassetteTest, ReadOfASelectedFileEndsWithTheNineClosingBytes)
{
    Bytes file(100);
    std::iota(file.begin(), file.end(), uint8_t{1});
    WriteFile(Basic / "GAME.BAS", file);
    Run({{TOp::Read, 91}}, {}, [&] { Cop().SelectFile("somewhere/game.bas"); });
    EXPECT_EQ(Loaded(91), Bytes(file.begin(), file.begin() + 91));
    EXPECT_FALSE(Cop().Loading);
    EXPECT_FALSE(Cop().CommOpened);
    EXPECT_EQ(Cop().Filename(), "Noname");
    EXPECT_EQ(Panel(1), "100");
    EXPECT_EQ(ReadBytes(Basic / "GAME.BAS"), file);
}

TEST_F(CassetteTest, UnfinishedReadContinuesAtTheNextRead)
{
    Bytes file(40);
    std::iota(file.begin(), file.end(), uint8_t{1});
    WriteFile(Basic / "TWO.bin", file);
    // 5 bytes, 9 skipped, then 5 more from where the first read stopped.
    Run({{TOp::Read, 5}, {TOp::Read, 5}}, {}, [&] { Cop().SelectFile("TWO.bin"); });
    EXPECT_EQ(Loaded(10), (Bytes{1, 2, 3, 4, 5, 15, 16, 17, 18, 19}));
    EXPECT_TRUE(Cop().CommOpened);
    EXPECT_FALSE(Cop().Loading);
}

TEST_F(CassetteTest, WriteAfterAnUnfinishedReadLeavesTheReadFileAlone)
{
    Bytes file(100, 0x55);
    WriteFile(Basic / "GAME.bas", file);
    const Bytes block = Block("NEW", 0x41);
    Run({{TOp::Read, 10}, {TOp::Write, static_cast<int>(block.size())}}, block, [&] { Cop().SelectFile("GAME.bas"); });
    EXPECT_EQ(ReadBytes(Basic / "GAME.bas"), file);
    EXPECT_EQ(ReadBytes(Basic / "NEW.bas"), FileBlock("NEW", 0x41));
}

TEST_F(CassetteTest, NothingSelectedReadsNotFound)
{
    WriteFile(Basic / "NotFound.bas", {7, 8, 9});
    std::vector<std::string> panel0;
    Emulator.Status.OnPanel = [&](int Panel, const std::string& Text) {
        if (Panel == 0)
            panel0.push_back(Text);
    };
    Run({{TOp::Read, 3}}, {});
    EXPECT_EQ(Loaded(3), (Bytes{7, 8, 9}));
    EXPECT_NE(std::ranges::find(panel0, "NotFound.bas"), panel0.end());
}

// Missing, or something that is no file (never waited on): the read ends with the message.
TEST_F(CassetteTest, MissingNotFoundEndsTheReadWithAMessage)
{
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"missing", [] {}},
        {"fifo", [&] { ASSERT_EQ(mkfifo((Basic / "NotFound.bas").c_str(), 0644), 0); }},
        {"folder", [&] { fs::create_directories(Basic / "NotFound.bas"); }},
    };
    for (const auto& [name, make] : cases) {
        SCOPED_TRACE(name);
        fs::remove_all(Basic / "NotFound.bas");
        make();
        Run({{TOp::Read, 3}}, {});
        constexpr uint8_t end = nb::TCop420::EndOfFileByte;
        EXPECT_EQ(Loaded(3), (Bytes{end, end, end}));
        EXPECT_EQ(Panel(1), "Cannot open cassette file NotFound.bas");
        EXPECT_FALSE(Cop().Loading);
    }
    EXPECT_TRUE(fs::is_directory(Basic / "NotFound.bas"));
}

// The file ends the read; without a tape the next bytes come from the "Basic"
// folder's next file, as from a tape's.
TEST_F(CassetteTest, FileThatEndsEarlyEndsTheRead)
{
    WriteFile(Basic / "SHORT.bas", {1, 2});
    WriteFile(Basic / "TAIL.bas", {7, 8});
    Run({{TOp::Read, 4}}, {}, [&] { Cop().SelectFile("SHORT.bas"); });
    EXPECT_EQ(Loaded(4), (Bytes{1, 2, 7, 8}));
    EXPECT_FALSE(Cop().Loading);
    EXPECT_FALSE(Cop().CommOpened);
}

// No tape and no file chosen: each read takes the "Basic" folder's next
// cassette file in name order, round the end, passing over the scratch file's
// name and files of other kinds; a completed save starts the round again.
TEST_F(CassetteTest, WithoutATapeTheBasicFolderPlaysTheTape)
{
    WriteFile(Basic / "b.bin", {2});
    WriteFile(Basic / "A.bas", {1});
    WriteFile(Basic / "C.BAS", {3});
    WriteFile(Basic / "notes.txt", {9});
    WriteFile(Basic / "A.bak", {9});
    const Bytes block = Block("D", 0x41);
    Run({{TOp::Read, 1}, {TOp::Read, 1}, {TOp::Read, 1}, {TOp::Read, 1}, {TOp::Write, static_cast<int>(block.size())}, {TOp::Read, 1}},
        block);
    EXPECT_EQ(Loaded(5), (Bytes{1, 2, 3, 1, 1}));
    EXPECT_EQ(ReadBytes(Basic / "D.bas"), FileBlock("D", 0x41));
}

TEST_F(CassetteTest, TapeIsReadInOrderAndTakesSaves)
{
    const fs::path tape = Basic / "GAMES";
    WriteText(tape / "_Dir.txt", "A.bas\nB.bin\n");
    WriteFile(tape / "A.bas", {1, 2, 3});
    WriteFile(tape / "B.bin", {4, 5, 6});
    const Bytes block = Block("SAVED", 0x41);
    Run({{TOp::Read, 3}, {TOp::Read, 3}, {TOp::Write, static_cast<int>(block.size())}}, block,
        [&] { Machine().Tape().LoadTape("GAMES"); });
    EXPECT_EQ(Loaded(6), (Bytes{1, 2, 3, 4, 5, 6}));
    // Reading B.bin to its end moved the tape on to A.bas, whose extension the
    // save takes; the tape lists the save and then stands on its first file.
    EXPECT_EQ(ReadBytes(tape / "SAVED.bas"), FileBlock("SAVED", 0x41));
    EXPECT_EQ(ReadText(tape / "_Dir.txt"), "A.bas\r\nB.bin\r\nSAVED.bas\r\n");
    EXPECT_EQ(Cop().Filename(), "A");
    EXPECT_EQ(Panel(0), "A.bas");
    EXPECT_FALSE(fs::exists(Basic / "SAVED.bas"));
}

// A file chosen while a tape is loaded is what the next LOAD reads: one off
// the tape once, the tape then going on where it stood; one on the tape as
// its current file. A tape button gives the tape back its say.
TEST_F(CassetteTest, FileSelectedWhileATapeIsLoadedIsReadNext)
{
    const fs::path tape = Basic / "GAMES";
    WriteText(tape / "_Dir.txt", "A.bas\nB.bin\n");
    WriteFile(tape / "A.bas", {1, 2, 3});
    WriteFile(tape / "B.bin", {4, 5, 6});
    WriteFile(tape / "DROPME.bas", {7, 8, 9});
    Run({{TOp::Read, 3}, {TOp::Read, 3}}, {}, [&] {
        Machine().Tape().LoadTape("GAMES");
        EXPECT_TRUE(Cop().SelectFile("DROPME.bas"));
        EXPECT_EQ(Panel(0), "DROPME.bas");
    });
    EXPECT_EQ(Loaded(6), (Bytes{7, 8, 9, 1, 2, 3}));
    EXPECT_EQ(Machine().Tape().CurrentFile(), 1);

    Run({{TOp::Read, 3}, {TOp::Read, 3}}, {}, [&] {
        Machine().Tape().LoadTape("GAMES");
        EXPECT_TRUE(Cop().SelectFile("b.BIN"));
    });
    EXPECT_EQ(Loaded(6), (Bytes{4, 5, 6, 1, 2, 3}));

    Run({{TOp::Read, 3}}, {}, [&] {
        Machine().Tape().LoadTape("GAMES");
        Cop().SelectFile("DROPME.bas");
        Machine().Tape().NextFile();
        Cop().FollowTape();
        EXPECT_EQ(Panel(0), "B.bin");
    });
    EXPECT_EQ(Loaded(3), (Bytes{4, 5, 6}));
}

// A tape may hold a user's file called like the scratch file: a save never
// writes into it, and lands in a file of its own name.
TEST_F(CassetteTest, SaveOntoATapeHoldingNonameBasLeavesThatFileAlone)
{
    const fs::path tape = Basic / "MINE";
    WriteText(tape / "_Dir.txt", "Noname.bas\n");
    const Bytes user = FileBlock("USER", 0x41);
    WriteFile(tape / "Noname.bas", user);
    const Bytes part = Block("PART", 0x81);  // more blocks follow: the save stays unfinished
    Run({{TOp::Write, static_cast<int>(part.size())}}, part, [&] { Machine().Tape().LoadTape("MINE"); });
    EXPECT_EQ(ReadBytes(tape / "Noname.bas"), user);

    const Bytes block = Block("SAVED", 0x41);
    Run({{TOp::Write, static_cast<int>(block.size())}}, block, [&] { Machine().Tape().LoadTape("MINE"); });
    EXPECT_EQ(ReadBytes(tape / "Noname.bas"), user);
    EXPECT_EQ(ReadBytes(tape / "SAVED.bas"), FileBlock("SAVED", 0x41));
    EXPECT_EQ(ReadText(tape / "_Dir.txt"), "Noname.bas\r\nSAVED.bas\r\n");
}

// The trap's rules, called directly as the write hook calls them after a store.
TEST_F(CassetteTest, EachLoweringOfTheReadyFlagTakesOneByte)
{
    using nb::TCop420;
    WriteFile(Basic / "D.bas", {10, 20, 30, 40});
    Emulator.Start();
    Cop().SelectFile("D.bas");
    Memory().SetRom(TCop420::COPST, 0x10);
    Memory().SetRom(TCop420::COPCTL, TCop420::ReadCommand);
    Cop().Written(TCop420::COPCTL);
    EXPECT_TRUE(Cop().Loading);
    EXPECT_EQ(Memory().GetRom(TCop420::COPST) & 0x30, 0x20);
    // Stores that leave the flag up, and the poll at a slice start, take nothing.
    Cop().Written(TCop420::COPST);
    Cop().Written(TCop420::COPBF);
    Cop().Poll();
    EXPECT_EQ(Cop().comcnt, 0);
    for (const uint8_t expected : {10, 20}) {
        Memory().SetRom(TCop420::COPST, 0x10);  // the OS takes the flag down
        Cop().Written(TCop420::COPST);
        EXPECT_EQ(Memory().GetRom(TCop420::COPBF), expected);
        EXPECT_EQ(Memory().GetRom(TCop420::COPST) & 0x30, 0x20);
    }
    EXPECT_EQ(Cop().comcnt, 2);
}

TEST_F(CassetteTest, EachStoreIntoCopbfWritesOneByte)
{
    using nb::TCop420;
    Emulator.Start();
    Memory().SetRom(TCop420::COPCTL, TCop420::WriteCommand);
    Cop().Written(TCop420::COPCTL);
    ASSERT_TRUE(Cop().Saving);
    EXPECT_EQ(Memory().GetRom(TCop420::COPST) & 0x20, 0x20);
    Memory().SetRom(TCop420::COPST, 0);
    Cop().Written(TCop420::COPST);  // the flag stays down until a byte comes
    Cop().Poll();
    EXPECT_EQ(Memory().GetRom(TCop420::COPST) & 0x20, 0);
    for (const uint8_t b : {7, 7, 9}) {
        Memory().SetRom(TCop420::COPBF, b);
        Cop().Written(TCop420::COPBF);
        EXPECT_EQ(Memory().GetRom(TCop420::COPST) & 0x20, 0x20);
        Memory().SetRom(TCop420::COPST, 0);
        Cop().Written(TCop420::COPST);
    }
    Memory().SetRom(TCop420::COPCTL, TCop420::NULLCOM);
    Cop().Written(TCop420::COPCTL);
    EXPECT_FALSE(Cop().Saving);
    EXPECT_EQ(ReadBytes(Basic / "Noname.bas"), (Bytes{0, 7, 7, 9}));
}

TEST_F(CassetteTest, IdleTrapKeepsTheReadyFlagUp)
{
    Emulator.Start();
    Memory().SetRom(nb::TCop420::COPST, 0x00);
    Cop().Written(nb::TCop420::COPST);
    EXPECT_EQ(Memory().GetRom(nb::TCop420::COPST), 0x20);
    Memory().SetRom(nb::TCop420::COPST, 0x00);
    Cop().Poll();
    EXPECT_EQ(Memory().GetRom(nb::TCop420::COPST), 0x20);
    EXPECT_TRUE(Cop().KBEnabled());
}

}  // namespace
}  // namespace nbtest
