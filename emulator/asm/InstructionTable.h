// The Z80 instruction table shared by the assembler, the disassembler and the workbench.
//
// 736 entries in order of the first opcode byte; the CB, DD, ED and FD groups (DD CB and FD CB
// inside their groups) sit at the position of their prefix byte. Besides the Zilog forms the table
// keeps the second spellings that sources for this assembler use ("ADD B", "SBC B", "EX AF,AF",
// "RST $38"), each next to its standard form, so that the first of two entries with the same bytes
// is the one the disassembler shows.
#pragma once

#include <array>
#include <cstdint>

struct TInstr {
    const char* Pattern;  // mnemonic, one space, operands; "##" a byte, "####" a word
    uint8_t Kind;         // bits 7..4: which of the four bytes are fixed; bits 3..0: length
    uint8_t Opcode[4];
};

constexpr int InstructionCount = 736;
extern const std::array<TInstr, InstructionCount> InstructionTable;

// Length in bytes (1..4) of an entry.
constexpr int InstrLength(const TInstr& Entry) { return Entry.Kind & 0x0F; }

// Whether byte Position (0..3) of an entry is a fixed opcode byte rather than an operand.
constexpr bool InstrByteFixed(const TInstr& Entry, int Position) {
    return (Entry.Kind & (0x80 >> Position)) != 0;
}
