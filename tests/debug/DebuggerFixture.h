// A machine running the breaks program (a loop through E15Eh in the system
// ROM) with the debugger visible, driven by timer ticks as the window drives it.
#pragma once

#include "../machine/MachineFixture.h"

#include "raze.h"

namespace nbtest {

class DebuggerTest : public MachineTest {
protected:
    void SetUp() override
    {
        MachineTest::SetUp();
        SetSystemProgram("breaks");
        Emulator.Start();
        Debugger().SetVisible(true);
    }
    nb::TDebugger& Debugger() { return Emulator.Debugger; }
    void Ticks(int Count)
    {
        for (int i = 0; i < Count; ++i) {
            Clock.Now += 1;
            Emulator.Loop.Tick();
        }
    }
    static uint16_t Pc() { return static_cast<uint16_t>(raze::_z80_get_reg(raze::Z80_REG_PC)); }
    std::vector<nb::TDebugText> Paint() { return Debugger().PaintDebug(Memory(), Machine().Screen(), "NOW", false); }
    // The text drawn at (X, Y); empty when there is none.
    static std::string TextAt(const std::vector<nb::TDebugText>& Texts, int X, int Y)
    {
        for (const nb::TDebugText& t : Texts)
            if (t.X == X && t.Y == Y)
                return t.Text;
        return {};
    }
};

}  // namespace nbtest
