/*
 * Turns the machine's state into placed text entries, and those entries into printable lines.
 * ReadRegisters takes a snapshot of the CPU core, DebugStatusTexts formats it together with memory
 * peeks and screen values, and DebugScreenLines lays the result out on a character grid. The OS
 * variables come from one table of formatting functions, which supplies both the captions and the
 * values. Nothing is kept between calls, so each result shows the state at the time of its call.
 */
#include "debug/DebugScreen.h"

#include "display/NBScreen.h"
#include "memory/NBMemory.h"
#include "raze.h"

#include <algorithm>
#include <cstdio>

namespace nb {

namespace {

// DebugStatusTexts multiplies by this and DebugScreenLines divides by it, so an entry placed on
// line n is printed on row n.
constexpr int LineHeight = 10;
constexpr int CharWidth = 7;  // about one character of the 8-point font
// DebugScreenLines takes entries at or right of this X for listing lines. It must equal the
// ListingX in Debugger.cpp, and status columns must stay left of it.
constexpr int ListingX = 560;

std::string Dec(long Value)
{
    return std::to_string(Value);
}

// [a+1][a]: a little-endian word shown high byte first.
std::string WordAt(const TNBMemory& Memory, uint16_t Address)
{
    // The cast wraps the address, so the high byte of a word at FFFFh is read from 0. With 34h at
    // 90 and 12h at 91, the word at 90 reads "1234".
    return Hex2(Memory.Peek(static_cast<uint16_t>(Address + 1))) + Hex2(Memory.Peek(Address));
}

// The bytes at the addresses, two hexadecimal digits each, in the order given.
std::string BytesAt(const TNBMemory& Memory, std::initializer_list<uint16_t> Addresses)
{
    std::string text;
    for (uint16_t a : Addresses)
        text += Hex2(Memory.Peek(a));
    return text;
}

// A slot without a chip and one holding the empty page look the same: both show the caller's Empty
// text. Otherwise page number and chip name follow the head, as in "M/S 3 : 12.NAME".
std::string SlotText(const char* Prefix, int Slot, PNBMemChip Chip, const char* Empty)
{
    const std::string head = std::string(Prefix) + std::to_string(Slot) + " : ";
    if (!Chip || Chip->Page == EmptyPageNo)
        return head + Empty;
    return head + std::to_string(Chip->Page) + "." + Chip->Name;
}

}  // namespace

// The core's register call takes no machine argument, so this must run while the core holds the
// state to be shown. Values are cut to 16 bits.
TRegisters ReadRegisters()
{
    auto reg = [](int Number) { return static_cast<uint16_t>(raze::_z80_get_reg(Number)); };
    using namespace raze;
    TRegisters r;
    r.AF = reg(Z80_REG_AF), r.BC = reg(Z80_REG_BC), r.DE = reg(Z80_REG_DE), r.HL = reg(Z80_REG_HL);
    r.IX = reg(Z80_REG_IX), r.IY = reg(Z80_REG_IY), r.PC = reg(Z80_REG_PC), r.SP = reg(Z80_REG_SP);
    r.AF2 = reg(Z80_REG_AF2), r.BC2 = reg(Z80_REG_BC2), r.DE2 = reg(Z80_REG_DE2), r.HL2 = reg(Z80_REG_HL2);
    r.IF1 = reg(Z80_REG_IFF1), r.IF2 = reg(Z80_REG_IFF2), r.IR = reg(Z80_REG_IR), r.IM = reg(Z80_REG_IM);
    r.IRQV = reg(Z80_REG_IRQV), r.IRQL = reg(Z80_REG_IRQL), r.HLT = reg(Z80_REG_HALTED);
    return r;
}

std::string Hex2(unsigned Value)
{
    char text[8];
    // The mask keeps the result at two digits whatever the caller passes: 1FFh gives "FF".
    std::snprintf(text, sizeof text, "%02X", Value & 0xFFu);
    return text;
}

std::string Hex4(unsigned Value)
{
    char text[8];
    std::snprintf(text, sizeof text, "%04X", Value & 0xFFFFu);
    return text;
}

// Keeps leading zeros, so the text is always eight characters: 5 gives "00000101".
std::string Bin8(uint8_t Value)
{
    std::string text;
    for (int bit = 7; bit >= 0; --bit)
        text += (Value >> bit) & 1 ? '1' : '0';
    return text;
}

// The letter for a bit stands at position 7 - bit. F = 41h has bits 6 and 0 set and gives
// "sZxnxpnC".
std::string FlagLetters(uint8_t F)
{
    std::string text = "szxnxpnc";
    for (int bit = 7; bit >= 0; --bit) {
        char& letter = text[static_cast<size_t>(7 - bit)];
        if ((F >> bit) & 1)
            letter = static_cast<char>(letter - 'a' + 'A');
    }
    return text;
}

std::string RegisterHint(uint16_t Value)
{
    return Dec(Value) + " (Hi:" + Dec(Value >> 8) + ",Lo:" + Dec(Value & 0xFF) + ")";
}

// Entries are added column by column, not row by row; DebugScreenLines sorts them before printing.
// Line numbers are fixed, so a new entry needs a free line in its column.
std::vector<TDebugText> DebugStatusTexts(const TRegisters& R, const TNBMemory& M, const TNBScreen& S,
                                         const std::string& Now, const std::string& EngineState,
                                         bool BreakpointReached)
{
    std::vector<TDebugText> texts;
    auto at = [&texts](int X, int Line, std::string Text) {
        texts.push_back({X, Line * LineHeight, DebugWhite, std::move(Text)});
    };
    auto peek = [&M](uint16_t Address) { return M.Peek(Address); };

    // First column: registers and OS variables.
    at(10, 0, Now + " Engine is " + EngineState);
    at(10, 1, "PC    : " + Hex4(R.PC));
    at(10, 2, "AF    : " + Hex4(R.AF));
    // The number in parentheses is the byte HL points to, in decimal.
    at(10, 3, "HL    : " + Hex4(R.HL) + "(" + Dec(peek(R.HL)) + ")");
    const std::pair<const char*, uint16_t> registers[] = {
        {"DE    : ", R.DE}, {"BC    : ", R.BC}, {"IX    : ", R.IX}, {"IY    : ", R.IY}, {"IM    : ", R.IM}, {"IR    : ", R.IR}, {"IF1   : ", R.IF1}, {"IF2   : ", R.IF2}, {"SP    : ", R.SP}, {"IRQV  : ", R.IRQV}, {"IRQL  : ", R.IRQL}, {"Halt  : ", R.HLT}};
    int line = 4;
    for (const auto& [caption, value] : registers)
        at(10, line++, caption + Hex4(value));
    at(10, 18, "COPCTL: " + Bin8(peek(59)));
    at(10, 19, "COPST : " + Bin8(peek(60)));
    at(10, 20, "ENREG1: " + Bin8(peek(36)));
    at(10, 21, "IOPUC : " + Hex2(peek(37)));
    at(10, 22, "SAVE1 : " + WordAt(M, 30));
    at(10, 23, "EL    : " + Hex4(S.EL()));
    at(10, 24, "LL    : " + Hex4(S.LL()));
    at(10, 25, "LN    : " + Hex4(S.LN()));
    at(10, 26, "DEP   : " + Hex4(S.DEP()));
    at(10, 27, "FRM   : " + Hex4(S.FRM));
    at(10, 28, "FLAGS : " + Bin8(S.Flags()));
    at(10, 29, "EXFLAG: " + Bin8(S.EXFlags()));
    at(10, 30, "INPB  : " + Hex4(S.inpB()));
    at(10, 31, "INPC  : " + Hex4(S.inpC()));
    at(10, 32, "TVCUR : " + WordAt(M, 90));
    at(10, 33, "TVRAM : " + WordAt(M, 92));
    at(10, 34, "B3PRM : " + WordAt(M, 4));
    // The byte at 56 comes first, then the word at 57 with its high byte leading. A jump stored as
    // C3 34 12 thus reads "C31234".
    at(10, 35, "RST56 : " + BytesAt(M, {56, 58, 57}));
    at(10, 36, "GSPR  : " + WordAt(M, 44));
    at(10, 37, "B4    : " + WordAt(M, 6));
    at(10, 38, "STRTAB: " + WordAt(M, 86));
    at(10, 39, "STRTOP: " + WordAt(M, 100));
    at(10, 40, "ENREG2: " + Bin8(peek(182)));
    if (BreakpointReached)
        at(10, 41, "Breakpoint reached");

    // Second column: more OS variables and the memory slots.
    at(140, 1, "CL/CK : " + BytesAt(M, {85, 84, 83, 82}));
    // Highest address first, so a little-endian value of three bytes reads as one number: 01 02 03
    // from address 105 on shows as "030201".
    at(140, 2, "FICLK : " + BytesAt(M, {107, 106, 105}));
    at(140, 3, "SAVE2 : " + WordAt(M, 20));
    at(140, 4, "SAVE3 : " + WordAt(M, 22));
    at(140, 6, "COPBF : " + Hex2(peek(61)));
    at(140, 7, "CHSUM : " + WordAt(M, 80));
    for (int s = 0; s < 8; ++s)
        at(140, 10 + s, SlotText("M/S ", s, M.MainSlots[static_cast<size_t>(s)], "000.N/A"));
    // Tells which of the two slot lists, the one above or the one below, is in use.
    at(140, 19, M.AltSet() ? "ALTN Set " : "MAIN Set ");
    for (int s = 0; s < 8; ++s)
        at(140, 21 + s, SlotText("A/S ", s, M.AltSlots[static_cast<size_t>(s)], "0.N/A"));
    at(140, 30, "TVMode: " + Dec(S.TVMode()));
    at(140, 31, "CHRROM: " + WordAt(M, 119));
    at(140, 37, "TV0   : " + Dec(peek(13)));
    at(140, 38, "TV2   : " + Bin8(peek(14)));
    at(140, 39, "TV1   : " + Dec(peek(15)));

    // Third column: flags and the video and stream values.
    at(320, 1, "FL : " + FlagLetters(static_cast<uint8_t>(R.AF & 0xFF)));
    at(320, 4, "VTop  : " + Dec(S.VIDEOTOP()));
    at(320, 5, "VBase : " + Dec(S.VideoBase()));
    at(320, 6, "AVtop : " + Dec(S.AVideoTop()));
    at(320, 7, "DiscB : " + Dec(M.PeekWord(121)));
    at(320, 8, "STR11 : " + Dec(peek(118)));
    for (int k = 0; k < 8; ++k)
        at(320, 10 + k, std::string("S") + Dec(k) + "    : " + Dec(M.PeekWord(static_cast<uint16_t>(139 + 2 * k))));
    at(320, 39, "TV4   : " + Dec(S.TV4()));
    return texts;
}

// Separates the listing from the status entries by X, then fills the grid row by row from left to
// right. Listing lines keep their given order and their Y is not used, since their spacing differs
// from the grid's.
std::vector<std::string> DebugScreenLines(const std::vector<TDebugText>& Texts)
{
    // Pointers into Texts avoid copying the strings for the sort; they hold because Texts does not
    // change during the call.
    std::vector<const TDebugText*> status;
    std::vector<std::string> listing;
    for (const TDebugText& t : Texts) {
        if (t.X >= ListingX)
            listing.push_back((t.Colour == DebugLime ? "=> " : "   ") + t.Text);
        else
            status.push_back(&t);
    }
    // Text is only ever appended to a row, so the entries of a row must arrive by rising X.
    // Entries at the same place keep their given order.
    std::ranges::stable_sort(status, [](const TDebugText* a, const TDebugText* b) {
        return a->Y != b->Y ? a->Y < b->Y : a->X < b->X;
    });
    std::vector<std::string> lines;
    for (const TDebugText* t : status) {
        const size_t row = static_cast<size_t>(t->Y / LineHeight);
        // Rows are created on demand, and a row skipped by the entries stays as an empty line. The
        // reference to the row is taken after this, because resizing can move the strings.
        if (lines.size() <= row)
            lines.resize(row + 1);
        std::string& line = lines[row];
        // X 10, 140 and 320 become columns 1, 20 and 45. If the text before ends at column 50, an
        // entry meant for 45 moves to 51 instead of overwriting it.
        size_t column = static_cast<size_t>(t->X / CharWidth);
        if (!line.empty())
            column = std::max(column, line.size() + 1);
        // This only pads: column is never less than the line's present length, so no text is cut
        // off.
        line.resize(column, ' ');
        line += t->Text;
    }
    lines.insert(lines.end(), listing.begin(), listing.end());
    return lines;
}

namespace {

using TM = const TNBMemory&;
using TS = const TNBScreen&;

// Value is a plain function pointer, so an entry's lambda cannot capture anything. Memory and
// screen are passed in at each call, which lets one constant table serve any machine.
struct TOsEntry {
    const char* Group;
    const char* Caption;
    std::string (*Value)(TM M, TS S);
};

constexpr const char* Cop = "COP Related";
constexpr const char* Scr = "SCREEN Related";
constexpr const char* Various = "VARIOUS Related";

// The order here is the order in which both functions below return their values. Many addresses
// and formats also appear in DebugStatusTexts, so a change to one usually belongs in both.
const TOsEntry OsEntries[] = {
    {Cop, "COPCTL", [](TM M, TS) { return Bin8(M.Peek(59)); }},
    {Cop, "COPST", [](TM M, TS) { return Bin8(M.Peek(60)); }},
    {Cop, "ENREG1", [](TM M, TS) { return Bin8(M.Peek(36)); }},
    {Cop, "COPBF", [](TM M, TS) { return Hex2(M.Peek(61)); }},
    {Scr, "EL", [](TM, TS S) { return Hex4(S.EL()); }},
    {Scr, "LL", [](TM, TS S) { return Hex4(S.LL()); }},
    {Scr, "LN", [](TM, TS S) { return Hex4(S.LN()); }},
    {Scr, "DEP", [](TM, TS S) { return Hex4(S.DEP()); }},
    {Scr, "TVCUR", [](TM M, TS) { return WordAt(M, 90); }},
    {Scr, "TVRAM", [](TM M, TS) { return WordAt(M, 92); }},
    {Scr, "TVMode", [](TM, TS S) { return Dec(S.TVMode()); }},
    {Scr, "CHRROM", [](TM M, TS) { return WordAt(M, 119); }},
    {Scr, "TV0", [](TM M, TS) { return Dec(M.Peek(13)); }},
    {Scr, "TV1", [](TM M, TS) { return Dec(M.Peek(15)); }},
    {Scr, "TV2", [](TM M, TS) { return Bin8(M.Peek(14)); }},
    {Scr, "TV4", [](TM, TS S) { return Dec(S.TV4()); }},
    {Scr, "STR11", [](TM M, TS) { return Dec(M.Peek(118)); }},
    {Scr, "VTOP", [](TM, TS S) { return Dec(S.VIDEOTOP()); }},
    {Scr, "VBASE", [](TM, TS S) { return Dec(S.VideoBase()); }},
    {Scr, "AVTOP", [](TM, TS S) { return Dec(S.AVideoTop()); }},
    {Various, "ENREG2", [](TM M, TS) { return Bin8(M.Peek(182)); }},
    {Various, "CL/CK", [](TM M, TS) { return BytesAt(M, {85, 84, 83, 82}); }},
    {Various, "FICLK", [](TM M, TS) { return BytesAt(M, {107, 106, 105}); }},
    {Various, "DISCB", [](TM M, TS) { return Dec(M.PeekWord(121)); }},
};

}  // namespace

// Needs no machine, so the rows can be set up before one exists.
std::vector<TOsValue> OsVariableCaptions()
{
    std::vector<TOsValue> values;
    for (const TOsEntry& e : OsEntries)
        values.push_back({e.Group, e.Caption, {}});
    return values;
}

// Walks the same table as OsVariableCaptions, so the value at index i belongs to the caption at
// index i.
std::vector<TOsValue> OsVariables(const TNBMemory& M, const TNBScreen& S)
{
    std::vector<TOsValue> values;
    for (const TOsEntry& e : OsEntries)
        values.push_back({e.Group, e.Caption, e.Value(M, S)});
    return values;
}

}  // namespace nb
