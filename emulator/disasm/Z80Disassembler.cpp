#include "Z80Disassembler.h"

#include "InstructionTable.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Entries by first opcode byte, in table order, so that the first match is the table's.
const std::array<std::vector<int>, 256>& EntriesByFirstByte() {
    static const std::array<std::vector<int>, 256> Index = [] {
        std::array<std::vector<int>, 256> Result;
        for (int I = 0; I < InstructionCount; ++I) Result[InstructionTable[I].Opcode[0]].push_back(I);
        return Result;
    }();
    return Index;
}

bool Matches(const TInstr& Entry, std::span<const uint8_t> Memory, size_t Offset) {
    const int Length = InstrLength(Entry);
    if (Offset + Length > Memory.size()) return false;
    for (int P = 0; P < Length; ++P)
        if (InstrByteFixed(Entry, P) && Memory[Offset + P] != Entry.Opcode[P]) return false;
    return true;
}

std::string FillPlaceholders(const TInstr& Entry, std::span<const uint8_t> Memory, size_t Offset) {
    int Operands[4];
    int Count = 0;
    for (int P = 0; P < InstrLength(Entry); ++P)
        if (!InstrByteFixed(Entry, P)) Operands[Count++] = P;

    std::string Text;
    int Next = 0;
    char Hex[8];
    for (const char* C = Entry.Pattern; *C;) {
        if (std::strncmp(C, "####", 4) == 0 && Next + 1 < Count) {
            std::snprintf(Hex, sizeof Hex, "%02X%02X", Memory[Offset + Operands[Next + 1]], Memory[Offset + Operands[Next]]);
            Text += Hex;
            Next += 2;
            C += 4;
        } else if (std::strncmp(C, "##", 2) == 0 && Next < Count) {
            std::snprintf(Hex, sizeof Hex, "%02X", Memory[Offset + Operands[Next]]);
            Text += Hex;
            Next += 1;
            C += 2;
        } else {
            Text += *C++;
        }
    }
    return Text;
}

}  // namespace

TDecodedInstr DecodeInstruction(std::span<const uint8_t> Memory, size_t Offset) {
    if (Offset >= Memory.size()) return {-1, 1, "DB 00"};
    for (int Index : EntriesByFirstByte()[Memory[Offset]]) {
        const TInstr& Entry = InstructionTable[Index];
        if (Matches(Entry, Memory, Offset)) return {Index, InstrLength(Entry), FillPlaceholders(Entry, Memory, Offset)};
    }
    char Text[8];
    std::snprintf(Text, sizeof Text, "DB %02X", Memory[Offset]);
    return {-1, 1, Text};
}

TString16 FormatListingLine(std::span<const uint8_t> Memory, size_t Offset, uint16_t Address, const TDecodedInstr& Instr) {
    std::string Line(25, ' ');
    char Hex[8];
    std::snprintf(Hex, sizeof Hex, "%04X", Address);
    Line.replace(0, 4, Hex);
    for (int B = 0; B < Instr.Length; ++B) {
        const uint8_t Byte = Offset + B < Memory.size() ? Memory[Offset + B] : 0;
        std::snprintf(Hex, sizeof Hex, "%02X", Byte);
        Line.replace(5 + 3 * B, 2, Hex);
        Line[20 + B] = Byte < 32 ? '.' : static_cast<char>(Byte);
    }
    Line += Instr.Text;
    TString16 Result{};
    const size_t Length = std::min<size_t>(Line.size(), 50);
    std::memcpy(Result.Chars, Line.data(), Length);
    Result.Chars[Length] = '\0';
    return Result;
}

void TZ80Disassembler::ClearStruct() {
    oStrings.clear();
    oStrings.shrink_to_fit();
    nTotInstr = 0;
}

void TZ80Disassembler::Disasm(std::span<const uint8_t> P, int Start, int nMaxROM, int32_t Origin) {
    if (P.empty()) return;
    const size_t End = nMaxROM < 0 ? 0 : std::min<size_t>(static_cast<size_t>(nMaxROM), P.size());
    const size_t First = Start < 0 ? 0 : static_cast<size_t>(Start);
    double Threshold = -1;
    auto Progress = [&](int Pass, size_t Offset) {
        if (!OnProgress || End == 0) return;
        const double Value = Pass * double(Offset) / double(End) / 2 * 100;
        if (Value <= Threshold) return;
        OnProgress(static_cast<int>(std::lround(Value)));
        Threshold = Value + 5;
    };

    // Pass 1 counts, so that the listing is one allocation the debugger can index.
    int Count = 0;
    for (size_t R = First; R < End; R += DecodeInstruction(P, R).Length) {
        Progress(1, R);
        ++Count;
    }
    oStrings.resize(static_cast<size_t>(Count));
    int Line = 0;
    for (size_t R = First; R < End && Line < Count;) {
        Progress(2, R);
        const TDecodedInstr Instr = DecodeInstruction(P, R);
        oStrings[static_cast<size_t>(Line++)] = FormatListingLine(P, R, static_cast<uint16_t>(Origin + R), Instr);
        R += static_cast<size_t>(Instr.Length);
    }
    nTotInstr = Count;
}
