// TDebugger: the debugger's rules, for its window and the headless runner.
//
// Breakpoints are texts as the user typed them. A text of four hexadecimal
// digits (either case) is an address; with symbols loaded a label name is one
// too; any other text never matches. The texts are turned into a table of
// 65536 bits when the list changes, so CheckBreak, which runs before every
// instruction, tests one bit and formats nothing.
//
// Breakpoints count only while the debugger is visible (the window is shown,
// or the headless runner asked for one) and the machine runs normally. A hit
// tells the core to stop after the current instruction and puts the machine
// in stepping mode; "S" then runs one instruction per step.
//
// The debugger outlives machines: memory and screen are passed to each call.
// Everything here only reads the machine (memory through Peek).
#pragma once

#include "debug/DebugScreen.h"
#include "debug/Symbols.h"
#include "foundation/LoopValues.h"
#include "Z80Disassembler.h"

#include <bitset>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace nb {

class TNBMemory;
class TNBScreen;
class TStateReader;
class TStateWriter;

class TDebugger {
public:
    explicit TDebugger(TLoopValues& Loop)
        : FLoop(Loop) {}

    // Before every instruction, with its address.
    void CheckBreak(uint16_t Pc)
    {
        if (FArmed && !FLoop.Debugging && FAddresses.test(Pc))
            Break(Pc);
    }

    bool Visible() const { return FVisible; }
    // True while a breakpoint can match: CheckBreak must then see every instruction.
    bool Armed() const { return FArmed; }
    void SetVisible(bool Visible);

    // The breakpoint list (the window's combo box items, in order).
    const std::vector<std::string>& Breakpoints() const { return bps; }
    void SetBreakpoints(std::vector<std::string> Texts);
    // The address a breakpoint text stands for, if any.
    std::optional<uint16_t> BreakpointAddress(const std::string& Text) const;
    // The address of the last breakpoint hit; nothing before the first.
    std::optional<uint16_t> LastBreak() const { return FLastBreak; }
    // Breakpoints stay set but match nothing while paused (a replay runs through them).
    void PauseBreakpoints(bool Paused);

    // The state file's part: the breakpoints.
    void SaveState(TStateWriter& W) const;
    void LoadState(TStateReader& R);

    // Symbols for listings and breakpoints typed as names. LoadSymbols throws
    // std::runtime_error when the file cannot be read.
    const TSymbols& Symbols() const { return FSymbols; }
    void LoadSymbols(const std::filesystem::path& File);

    // The stepping controls. Each returns false when it does nothing in the
    // current state ("D" only while running normally, "C" and "S" only while
    // stepping).
    bool Debug(const TNBMemory& Memory);                      // "D", F11: enter stepping mode
    bool Continue();                                          // "C", F9: leave stepping mode
    bool Step(const TNBMemory& Memory);                       // "S", F8: one instruction at the next tick
    void ToggleStepRun() { FLoop.StepRun = !FLoop.StepRun; }  // "R"
    bool StepRun() const { return FLoop.StepRun; }
    bool Stepping() const { return FLoop.Debugging; }
    // The row "Breakpoint reached" shows: stopped by a breakpoint or a step.
    bool BreakpointReached() const { return FLoop.Debugging && FLoop.StepStopped; }

    // Rebuilds the listing around the PC (at most 50 bytes from it, within its page).
    void ShowDisasm(const TNBMemory& Memory);
    // The listing's texts (at most 30 lines, the PC's line in lime). When no
    // line is the PC's, the listing is rebuilt for the next paint.
    std::vector<TDebugText> PaintListing(const TNBMemory& Memory);
    // The whole debug screen: the status entries, then the listing.
    std::vector<TDebugText> PaintDebug(const TNBMemory& Memory, const TNBScreen& Screen, const std::string& Now,
                                       bool Suspended);

    // "Streams" and "Search": the lines the memo shows. Search throws
    // std::invalid_argument for an item that is not a byte in decimal.
    static std::vector<std::string> Streams(TNBMemory& Memory);
    static std::vector<std::string> Search(const TNBMemory& Memory, const std::string& Text);

    // A listing line's text with the label defined at its address, if any.
    std::string LabelledText(uint16_t Address, std::string_view Instruction) const;

private:
    void Break(uint16_t Pc);
    void Rearm();

    TLoopValues& FLoop;
    bool FVisible = false;
    bool FArmed = false;  // visible with at least one breakpoint that can match
    std::bitset<65536> FAddresses;
    std::vector<std::string> bps;
    std::optional<uint16_t> FLastBreak;
    TSymbols FSymbols;
    TZ80Disassembler fds;  // the listing around the PC
    bool CanWeDraw = false;
};

}  // namespace nb
