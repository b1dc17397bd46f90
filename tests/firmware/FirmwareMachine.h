// A whole machine on the firmware: the emulator with its keyboard, COP and screen, driven tick
// by tick on a clock the test moves, keys typed through the keyboard's Import.
#pragma once

#include "FirmwareSupport.h"

#include "machine/Emulator.h"
#include "foundation/HostClock.h"
#include "machine/NBMachine.h"
#include "display/NBScreen.h"
#include "memory/NBMemory.h"

namespace fwtest {

class TManualClock final : public nb::THostClock {
public:
    uint32_t Milliseconds() override { return Now; }
    void Sleep(int Ms) override { Now += static_cast<uint32_t>(Ms); }
    uint32_t Now = 100000;
};

class FirmwareMachineTest : public FirmwareTest {
protected:
    void SetUp() override
    {
        FirmwareTest::SetUp();
        Emulator.Config.Home = Home;
        Emulator.Loop.Throttled = false;  // a slice a tick, on the test's clock
        const auto problems = Emulator.Keyboard.LoadKeyMaps(KEYMAP_DIR);
        EXPECT_TRUE(problems.empty());
        Emulator.Start();
        Ticks(300);
    }

    void Ticks(int N)
    {
        for (int i = 0; i < N; ++i)
            Emulator.Loop.Tick();
    }
    // Types Text ("\r" for NEW LINE, "\x1b" for ESC) and lets the machine finish.
    void Type(const std::string& Text)
    {
        ASSERT_TRUE(Emulator.Import(Text));
        Ticks(50);
    }

    // Presses one PC key (a Windows virtual-key code) alone, as the window hands it on.
    void Press(int VirtualKey)
    {
        std::bitset<256> held;
        held.set(static_cast<size_t>(VirtualKey));
        Emulator.Keyboard.PCKeyDown(held);
        for (int i = 0; i < 20000 && Emulator.Keyboard.QueueLength() > 0; ++i)
            Emulator.Loop.Tick();
        Ticks(50);
    }

    nb::TNBMachine& Machine() { return *Emulator.Machine(); }
    uint8_t Peek(uint16_t Address) { return Machine().Memory().GetRom(Address); }
    uint16_t PeekWord(uint16_t Address) { return static_cast<uint16_t>(Peek(Address) | Peek(Address + 1) << 8); }

    // The text rows as the screen finds them, trailing spaces and empty rows at the end removed.
    std::vector<std::string> Rows()
    {
        std::vector<std::string> rows = Machine().Screen().TextRows();
        for (std::string& row : rows)
            row.erase(row.find_last_not_of(' ') + 1);
        while (!rows.empty() && rows.back().empty())
            rows.pop_back();
        return rows;
    }
    bool Shows(const std::string& Row)
    {
        const auto rows = Rows();
        return std::find(rows.begin(), rows.end(), Row) != rows.end();
    }
    std::string Screen()
    {
        std::string all;
        for (const std::string& row : Rows())
            all += row + "\n";
        return all;
    }

    TManualClock Clock;
    nb::TEmulator Emulator{Clock};
};

}  // namespace fwtest
