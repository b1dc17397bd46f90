// The table-driven Z80 disassembler engine: decodes a range of memory with InstructionTable into
// fixed-width listing lines (TString16). The disassembler window and the debugger each own one
// engine; the debugger reads oStrings and nTotInstr directly.
//
// Line layout (1-based columns): 1-4 the address, four upper-case hex digits; 5-20 a blank, then
// each instruction byte as two hex digits and a blank, three blanks for each missing byte up to
// five; 21-25 one character per byte ("." below 32) padded with blanks; 26 on the mnemonic with
// its placeholders filled in ("LD BC,1234", "JR FE": raw displacement, never a target).
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// One listing line: at most 50 characters, NUL-terminated (51 bytes per line).
struct TString16 {
    char Chars[51];
    std::string_view Text() const { return std::string_view(Chars); }
};

struct TDecodedInstr {
    int Entry;         // 0-based InstructionTable index; -1 when no entry matches (one byte)
    int Length;        // 1..4
    std::string Text;  // mnemonic with placeholders filled
};

// Decodes the instruction at Offset: the first table entry whose fixed bytes match. An
// instruction that would run past the end of Memory is not decoded (its first byte stands alone).
TDecodedInstr DecodeInstruction(std::span<const uint8_t> Memory, size_t Offset);

// The listing line of a decoded instruction whose bytes start at Memory[Offset].
TString16 FormatListingLine(std::span<const uint8_t> Memory, size_t Offset, uint16_t Address,
                            const TDecodedInstr& Instr);

class TZ80Disassembler {
public:
    // Lists the instructions from offset Start while the offset is below nMaxROM (clipped to the
    // memory's size). Line addresses are Origin plus the offset (0 for a page: offsets within
    // it). An empty P leaves everything untouched. Call ClearStruct first.
    void Disasm(std::span<const uint8_t> P, int Start, int nMaxROM, int32_t Origin = 0);
    void ClearStruct();
    bool IsCleared() const { return nTotInstr == 0 && oStrings.empty(); }

    std::vector<TString16> oStrings;  // lines 0 .. nTotInstr-1
    int nTotInstr = 0;

    // Progress of Disasm, 0 to 100 (pass 1 covers 0-50, pass 2 50-100), at least 5 apart.
    std::function<void(int Percent)> OnProgress;
};
