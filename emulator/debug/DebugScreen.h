// The debug status screen as text: every entry with its place and colour, built
// from the machine's state alone (registers, memory read without side effects,
// the screen's values), so that the debugger window paints it and the headless
// runner prints it. Also the formats and the OS variables the register windows
// show.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace nb {

class TNBMemory;
class TNBScreen;

// One text on the debug surface: its left edge, its top (an entry on line n has
// Y = 10 n) and its colour (0xRRGGBB).
struct TDebugText {
    int X = 0;
    int Y = 0;
    uint32_t Colour = 0;
    std::string Text;
    bool operator==(const TDebugText&) const = default;
};

constexpr uint32_t DebugWhite = 0xFFFFFF;
constexpr uint32_t DebugLime = 0x00FF00;  // the listing's line at the PC
constexpr uint32_t DebugAqua = 0x00FFFF;  // the listing's other lines

// The CPU registers by the core's register numbers.
struct TRegisters {
    uint16_t AF = 0, BC = 0, DE = 0, HL = 0, IX = 0, IY = 0, PC = 0, SP = 0;
    uint16_t AF2 = 0, BC2 = 0, DE2 = 0, HL2 = 0;
    uint16_t IF1 = 0, IF2 = 0, IR = 0, IM = 0, IRQV = 0, IRQL = 0, HLT = 0;
};
TRegisters ReadRegisters();

std::string Hex2(unsigned Value);
std::string Hex4(unsigned Value);
std::string Bin8(uint8_t Value);           // most significant bit first
std::string FlagLetters(uint8_t F);        // "szxnxpnc", upper case where the bit is set
std::string RegisterHint(uint16_t Value);  // "4660 (Hi:18,Lo:52)"

// The entries of the status screen (everything but the listing). Now: the
// date and time to show; EngineState: "Running", "Suspended" or "Stopped"
// (stepping); BreakpointReached: the debugger stopped the CPU at a breakpoint
// or a step.
std::vector<TDebugText> DebugStatusTexts(const TRegisters& Registers, const TNBMemory& Memory, const TNBScreen& Screen,
                                         const std::string& Now, const std::string& EngineState,
                                         bool BreakpointReached);

// The texts as printable lines: the status entries on a character grid (a
// line per 10 pixels, about 7 pixels a character, at least one blank between
// two entries), then the listing's lines, the PC's line marked "=>".
std::vector<std::string> DebugScreenLines(const std::vector<TDebugText>& Texts);

// One value of the OS window: its group, caption and text.
struct TOsValue {
    std::string Group;
    std::string Caption;
    std::string Value;
};
std::vector<TOsValue> OsVariables(const TNBMemory& Memory, const TNBScreen& Screen);
// The same groups and captions, in the same order, without values.
std::vector<TOsValue> OsVariableCaptions();

}  // namespace nb
