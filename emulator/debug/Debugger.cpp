/*
 * Resolves breakpoint texts into an address table, and steers the machine through flags in the
 * loop values it shares with the emulation loop. Break, Debug, Continue and Step mainly set or
 * clear those flags; the instructions themselves run elsewhere. The listing is disassembled into
 * fds by ShowDisasm and turned into coloured texts by PaintListing, which asks for a rebuild once
 * the PC has left it.
 */
#include "debug/Debugger.h"

#include "memory/NBMemory.h"
#include "raze.h"
#include "state/StateStream.h"

#include <algorithm>
#include <cctype>

namespace nb {

namespace {

constexpr int ListingBytes = 50;
constexpr int ListingLines = 30;
// Must equal the ListingX in DebugScreen.cpp, which recognises listing lines by it.
constexpr int ListingX = 560;

// Exactly four digits count, so "38" is looked up as a name while "0038" is an address. The
// unsigned char parameter matters: isxdigit is undefined for negative char values.
bool IsHexAddress(const std::string& Text)
{
    return Text.size() == 4 && std::ranges::all_of(Text, [](unsigned char c) { return std::isxdigit(c) != 0; });
}

}  // namespace

void TDebugger::SetVisible(bool Visible)
{
    FVisible = Visible;
    Rearm();
}

void TDebugger::SetBreakpoints(std::vector<std::string> Texts)
{
    bps = std::move(Texts);
    Rearm();
}

// Names among the breakpoints may now stand for other addresses, hence the Rearm. If Load throws,
// the old symbols and the old table both stay in force.
void TDebugger::LoadSymbols(const std::filesystem::path& File)
{
    FSymbols.Load(File);
    Rearm();
}

// Hexadecimal wins over symbols: "FACE" is the address FACEh even if a label has that name. Four
// checked digits cannot make stoul throw or exceed 16 bits.
std::optional<uint16_t> TDebugger::BreakpointAddress(const std::string& Text) const
{
    if (IsHexAddress(Text))
        return static_cast<uint16_t>(std::stoul(Text, nullptr, 16));
    return FSymbols.AddressOf(Text);
}

// Must run after any change to the texts, the symbols or the visibility. A text without an address
// stays in bps and can start to match once symbols are loaded; two texts with one address share a
// bit.
void TDebugger::Rearm()
{
    FAddresses.reset();
    for (const std::string& text : bps) {
        if (const auto address = BreakpointAddress(text))
            FAddresses.set(*address);
    }
    FArmed = FVisible && FAddresses.any();
}

// The pause is held only in FArmed and lasts until the next Rearm, so call this after changing
// breakpoints, symbols or visibility.
void TDebugger::PauseBreakpoints(bool Paused)
{
    Rearm();
    FArmed = FArmed && !Paused;
}

void TDebugger::Break(uint16_t Pc)
{
    raze::_z80_stop_emulating();
    FLoop.StepStopped = true;
    // Also keeps CheckBreak from hitting again until Continue clears it.
    FLoop.Debugging = true;
    FLastBreak = Pc;
}

// StepStopped is left alone, so entering by hand does not by itself show the row "Breakpoint
// reached".
bool TDebugger::Debug(const TNBMemory& Memory)
{
    if (FLoop.Debugging)
        return false;
    FLoop.Debugging = true;
    ShowDisasm(Memory);
    return true;
}

bool TDebugger::Continue()
{
    if (!FLoop.Debugging)
        return false;
    FLoop.Debugging = false;
    // The row "Breakpoint reached" goes with stepping mode.
    FLoop.StepStopped = false;
    return true;
}

bool TDebugger::Step(const TNBMemory& Memory)
{
    if (!FLoop.Debugging)
        return false;
    // Only a request to the loop. The listing below is therefore built from the PC before the
    // instruction has run.
    FLoop.DoOne = true;
    ShowDisasm(Memory);
    return true;
}

void TDebugger::ShowDisasm(const TNBMemory& Memory)
{
    CanWeDraw = false;
    // Keeps the 50 bytes inside the address space: FFCDh + 50 = FFFFh. For a higher PC the listing
    // starts at FFCDh.
    const int pc = std::min<int>(static_cast<int>(raze::_z80_get_reg(raze::Z80_REG_PC)), 0xFFCD);
    fds.ClearStruct();
    const auto& slots = Memory.AltSet() ? Memory.AltSlots : Memory.MainSlots;
    if (const PNBMemChip chip = slots[static_cast<size_t>(pc / PageSize)]) {
        const int start = pc % PageSize;
        // The end is cut at the page boundary, because the next page may be in a different chip.
        fds.Disasm(chip->Memory, start, std::min(start + ListingBytes, PageSize));
    }
    CanWeDraw = true;
}

std::vector<TDebugText> TDebugger::PaintListing(const TNBMemory& Memory)
{
    std::vector<TDebugText> texts;
    if (!CanWeDraw)
        return texts;
    const unsigned pc = raze::_z80_get_reg(raze::Z80_REG_PC);
    // Listing lines begin with an offset within the page in four hexadecimal digits; adding the
    // page's start gives the CPU address to compare with the PC.
    const unsigned base = pc / PageSize * PageSize;
    bool pcShown = false;
    const int count = std::min(fds.nTotInstr, ListingLines);
    for (int i = 1; i <= count; ++i) {
        const std::string_view line = fds.oStrings[static_cast<size_t>(i - 1)].Text();
        const auto address = static_cast<uint16_t>(std::stoul(std::string(line.substr(0, 4)), nullptr, 16) + base);
        const bool atPc = address == pc;
        pcShown = pcShown || atPc;
        const std::string_view instruction = line.size() > 24 ? line.substr(24) : std::string_view();
        texts.push_back({ListingX, 12 * i + 10, atPc ? DebugLime : DebugAqua, LabelledText(address, instruction)});
    }
    if (!pcShown)
        ShowDisasm(Memory);
    return texts;
}

// The name goes directly before the instruction: LOOP at 8000h with "NOP" gives "8000  LOOP:NOP".
std::string TDebugger::LabelledText(uint16_t Address, std::string_view Instruction) const
{
    std::string text = Hex4(Address) + "  ";
    if (const std::string* name = FSymbols.NameAt(Address))
        text += *name + ":";
    return text + std::string(Instruction);
}

// Suspended outranks the stepping state, and stepping mode with StepRun on reads as "Running".
std::vector<TDebugText> TDebugger::PaintDebug(const TNBMemory& Memory, const TNBScreen& Screen, const std::string& Now,
                                              bool Suspended)
{
    // A machine held by the debugger is stopped, though the loop still ticks.
    const std::string state = Suspended ? "Suspended" : FLoop.Debugging && !FLoop.StepRun ? "Stopped"
                                                                                          : "Running";
    std::vector<TDebugText> texts = DebugStatusTexts(ReadRegisters(), Memory, Screen, Now, state, BreakpointReached());
    std::vector<TDebugText> listing = PaintListing(Memory);
    texts.insert(texts.end(), listing.begin(), listing.end());
    return texts;
}

// The count goes before the texts because LoadState uses it to know how many to read.
void TDebugger::SaveState(TStateWriter& W) const
{
    W.Part("DBG ");
    W.U32(static_cast<uint32_t>(bps.size()));
    for (const std::string& text : bps)
        W.Text(text);
}

void TDebugger::LoadState(TStateReader& R)
{
    R.Part("DBG ");
    // Collected apart first, so the present breakpoints stay if a read throws.
    std::vector<std::string> texts;
    for (uint32_t n = R.U32(); n > 0; --n)
        texts.push_back(R.Text());
    SetBreakpoints(std::move(texts));
}

}  // namespace nb
