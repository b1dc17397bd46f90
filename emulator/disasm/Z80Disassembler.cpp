/*
 * Matches memory against InstructionTable and renders the result as text. DecodeInstruction finds
 * the entry and fills its pattern, FormatListingLine lays out one line, and Disasm walks a range
 * twice, first counting instructions and then writing lines. Both passes rest on MatchingEntry and
 * step one byte where nothing matches, which keeps the count and the lines in agreement. The
 * first-byte index is built once and shared by all calls.
 */
#include "Z80Disassembler.h"

#include "InstructionTable.h"

#include <array>
#include <cmath>
#include <cstring>

namespace {

// Entries by first opcode byte, in table order, so that the first match is the table's.
const std::array<std::vector<int>, 256>& EntriesByFirstByte()
{
    // Built on first use. Entries are filed under Opcode[0], so a lookup compares just those that
    // can match.
    static const std::array<std::vector<int>, 256> Index = [] {
        std::array<std::vector<int>, 256> Result;
        for (int I = 0; I < InstructionCount; ++I)
            Result[InstructionTable[I].Opcode[0]].push_back(I);
        return Result;
    }();
    return Index;
}

// An entry that would run past the end of Memory counts as no match, so a shorter entry further
// down the table can still be found.
bool Matches(const TInstr& Entry, std::span<const uint8_t> Memory, size_t Offset)
{
    const int Length = InstrLength(Entry);
    if (Offset + Length > Memory.size())
        return false;
    for (int P = 0; P < Length; ++P)
        if (InstrByteFixed(Entry, P) && Memory[Offset + P] != Entry.Opcode[P])
            return false;
    return true;
}

// Two upper-case hex digits of Byte at Out. A listing has a line per
// instruction, so these are written by hand rather than through printf.
void PutHex(char* Out, uint8_t Byte)
{
    static constexpr char Digits[] = "0123456789ABCDEF";
    Out[0] = Digits[Byte >> 4];
    Out[1] = Digits[Byte & 0x0F];
}

void AppendHex(std::string& Text, uint8_t Byte)
{
    char Hex[2];
    PutHex(Hex, Byte);
    Text.append(Hex, 2);
}

// Collects the positions of the bytes that aren't fixed, then copies the pattern and replaces runs
// of "#" from those positions in order.
std::string FillPlaceholders(const TInstr& Entry, std::span<const uint8_t> Memory, size_t Offset)
{
    int Operands[4];
    int Count = 0;
    for (int P = 0; P < InstrLength(Entry); ++P)
        if (!InstrByteFixed(Entry, P))
            Operands[Count++] = P;

    std::string Text;
    int Next = 0;
    for (const char* C = Entry.Pattern; *C;) {
        const bool Pair = C[0] == '#' && C[1] == '#';
        // Four marks take two operand bytes, stored low byte first, so they are swapped for
        // reading: 01 34 12 gives "LD BC,1234". Too few operands left over means the marks are
        // tried as a pair or copied as they are.
        if (Pair && C[2] == '#' && C[3] == '#' && Next + 1 < Count) {
            AppendHex(Text, Memory[Offset + Operands[Next + 1]]);
            AppendHex(Text, Memory[Offset + Operands[Next]]);
            Next += 2;
            C += 4;
        } else if (Pair && Next < Count) {
            AppendHex(Text, Memory[Offset + Operands[Next]]);
            Next += 1;
            C += 2;
        } else {
            Text += *C++;
        }
    }
    return Text;
}

// The table entry of the instruction at Offset; -1 when none matches.
int MatchingEntry(std::span<const uint8_t> Memory, size_t Offset)
{
    // Offset must lie inside Memory; both callers check that first.
    for (int Index : EntriesByFirstByte()[Memory[Offset]])
        if (Matches(InstructionTable[Index], Memory, Offset))
            return Index;
    return -1;
}

// The bytes the instruction at Offset takes, without its text.
int InstructionLength(std::span<const uint8_t> Memory, size_t Offset)
{
    if (Offset >= Memory.size())
        return 1;
    const int Index = MatchingEntry(Memory, Offset);
    return Index < 0 ? 1 : InstrLength(InstructionTable[Index]);
}

}  // namespace

TDecodedInstr DecodeInstruction(std::span<const uint8_t> Memory, size_t Offset)
{
    // The length of 1 keeps a caller that steps by Length moving even past the end.
    if (Offset >= Memory.size())
        return {-1, 1, "DB 00"};
    const int Index = MatchingEntry(Memory, Offset);
    if (Index >= 0) {
        const TInstr& Entry = InstructionTable[Index];
        return {Index, InstrLength(Entry), FillPlaceholders(Entry, Memory, Offset)};
    }
    std::string Text = "DB ";
    AppendHex(Text, Memory[Offset]);
    return {-1, 1, Text};
}

TString16 FormatListingLine(std::span<const uint8_t> Memory, size_t Offset, uint16_t Address, const TDecodedInstr& Instr)
{
    // Starts as 25 blanks, so columns for absent bytes need no padding. Byte B has its hex digits
    // at index 5 + 3 * B and its character at 20 + B: at address 0100h, 01 34 12 becomes "0100 01
    // 34 12" with ".4." from index 20.
    std::string Line(25, ' ');
    PutHex(&Line[0], static_cast<uint8_t>(Address >> 8));
    PutHex(&Line[2], static_cast<uint8_t>(Address));
    for (int B = 0; B < Instr.Length; ++B) {
        const uint8_t Byte = Offset + B < Memory.size() ? Memory[Offset + B] : 0;
        PutHex(&Line[static_cast<size_t>(5 + 3 * B)], Byte);
        Line[20 + B] = Byte < 32 ? '.' : static_cast<char>(Byte);
    }
    Line += Instr.Text;
    TString16 Result{};
    // Chars holds 51 bytes; the cut at 50 leaves room for the closing NUL.
    const size_t Length = std::min<size_t>(Line.size(), 50);
    std::memcpy(Result.Chars, Line.data(), Length);
    Result.Chars[Length] = '\0';
    return Result;
}

void TZ80Disassembler::ClearStruct()
{
    oStrings.clear();
    oStrings.shrink_to_fit();
    nTotInstr = 0;
}

void TZ80Disassembler::Disasm(std::span<const uint8_t> P, int Start, int nMaxROM, int32_t Origin)
{
    if (P.empty())
        return;
    // A negative nMaxROM becomes 0, so it isn't turned into a huge unsigned size.
    const size_t End = nMaxROM < 0 ? 0 : std::min<size_t>(static_cast<size_t>(nMaxROM), P.size());
    const size_t First = Start < 0 ? 0 : static_cast<size_t>(Start);
    double Threshold = -1;
    auto Progress = [&](int Pass, size_t Offset) {
        if (!OnProgress || End == 0)
            return;
        // Pass 1 at half the range gives 25 and pass 2 gives 50. Threshold is kept between the
        // passes, so pass 2 is silent until it gets beyond what pass 1 reported. Its start at -1
        // lets the first 0 through.
        const double Value = Pass * double(Offset) / double(End) / 2 * 100;
        if (Value <= Threshold)
            return;
        OnProgress(static_cast<int>(std::lround(Value)));
        Threshold = Value + 5;
    };

    // Pass 1 counts, so that the listing is one allocation the debugger can index.
    int Count = 0;
    for (size_t R = First; R < End; R += static_cast<size_t>(InstructionLength(P, R))) {
        Progress(1, R);
        ++Count;
    }
    oStrings.resize(static_cast<size_t>(Count));
    int Line = 0;
    for (size_t R = First; R < End && Line < Count;) {
        Progress(2, R);
        const TDecodedInstr Instr = DecodeInstruction(P, R);
        // The cast keeps the low 16 bits, so addresses wrap to 0000h after FFFFh.
        oStrings[static_cast<size_t>(Line++)] = FormatListingLine(P, R, static_cast<uint16_t>(Origin + R), Instr);
        R += static_cast<size_t>(Instr.Length);
    }
    nTotInstr = Count;
}
