// Keys reaching the OS: FeedKey posting to the I/O support, and Import typing
// into a Z80 program that takes keys from the COP as the OS does.
#include "MachineFixture.h"

namespace nbtest {
namespace {

class TypingTest : public MachineTest {
protected:
    void SetUp() override
    {
        MachineTest::SetUp();
        Emulator.Loop.Throttled = false;
        WriteText(Home / "Keymap.txt", "K#65=27\nK#66=44\nBREAK=64\n");
        WriteText(Home / "Keymap1.txt", "");
        Emulator.Keyboard.LoadKeyMaps(Home);
    }
    nb::TNbKeyBoard& Keyboard() { return Emulator.Keyboard; }
    std::vector<uint8_t> TypedKeys()
    {
        std::vector<uint8_t> keys;
        for (uint16_t a = 0x1000; a < Word(0x0FFE); ++a)
            keys.push_back(Memory().GetRom(a));
        return keys;
    }
};

TEST_F(TypingTest, FeedKeyPostsOneKeyAtATime)
{
    Emulator.Start();
    std::bitset<256> held;
    held.set(65);
    Keyboard().PCKeyDown(held);
    Keyboard().PCKeyDown(held);
    Keyboard().CapsLock = true;
    Memory().SetRom(43, 0x80);
    IO().SetCopInt(false);

    Keyboard().FeedKey(IO(), Memory());
    EXPECT_EQ(IO().KeyPressed, 46);
    EXPECT_TRUE(IO().kbint);
    EXPECT_TRUE(IO().CopInt());
    EXPECT_EQ(Memory().GetRom(43), 0x81);
    EXPECT_EQ(Keyboard().QueueLength(), 1u);
    Keyboard().FeedKey(IO(), Memory());  // the OS has not taken the first key
    EXPECT_EQ(Keyboard().QueueLength(), 1u);
}

TEST_F(TypingTest, StopSendsTheBreakCode)
{
    Emulator.Start();
    Keyboard().PCKeyDown(std::bitset<256>().set(113));
    Keyboard().FeedKey(IO(), Memory());
    EXPECT_EQ(IO().KeyPressed, 25);
    EXPECT_TRUE(IO().brkpressed);
}

TEST_F(TypingTest, ImportTypesIntoTheOs)
{
    SetSystemProgram("keys");
    Emulator.Start();
    ASSERT_TRUE(Emulator.Import("aB\r\nA"));
    // 'B' is unmapped with Shift: the bare key, shifted; the line feed is skipped
    // and the carriage return has no key in these maps.
    EXPECT_EQ(TypedKeys(), (std::vector<uint8_t>{46, 56 | 0x40, 46 | 0x40}));
    EXPECT_EQ(Keyboard().QueueLength(), 0u);
}

TEST_F(TypingTest, ImportRunsWithTheTimerOff)
{
    // As with the window's timer stopped: no waiting for the clock, and the
    // tick is enabled again afterwards.
    Emulator.Loop.Throttled = true;
    SetSystemProgram("keys");
    Emulator.Start();
    const uint32_t before = Clock.Now;
    ASSERT_TRUE(Emulator.Import("ab"));
    EXPECT_EQ(TypedKeys(), (std::vector<uint8_t>{46, 56}));
    EXPECT_EQ(Clock.Now, before);
    EXPECT_TRUE(Values().TickEnabled);
}

TEST_F(TypingTest, DefaultMapsTypeALine)
{
    SetSystemProgram("keys");
    Emulator.Keyboard.LoadKeyMaps(DEFAULT_KEYMAP_DIR);
    Emulator.Start();
    ASSERT_TRUE(Emulator.Import("Ab1 (\r"));
    // A shifted a, b, 1, space, '(' (its own key on the NewBrain), NL.
    EXPECT_EQ(TypedKeys(), (std::vector<uint8_t>{46 | 0x40, 56, 9, 15, 22, 30}));
}

TEST_F(TypingTest, ImportGivesUpWhenNoKeyIsTaken)
{
    Emulator.Start();  // the idle program never boots, so no key is fed
    EXPECT_FALSE(Emulator.Import("ab"));
    EXPECT_EQ(Keyboard().QueueLength(), 0u);
}

}  // namespace
}  // namespace nbtest
