// Arithmetic, logic and flag rules of the Z80, included by the interpreter
// only, so that every operation inlines into the opcode switch.
#pragma once

#include <array>

#include "Z80Run.h"

namespace raze {

enum Flag : uint8_t {
    FC = 0x01,
    FN = 0x02,
    FPV = 0x04,
    F3 = 0x08,  // undocumented: a copy of bit 3 of some result
    FH = 0x10,
    F5 = 0x20,  // undocumented: a copy of bit 5 of some result
    FZ = 0x40,
    FS = 0x80,
};
constexpr uint8_t F35 = F3 | F5;

// Flags looked up rather than computed, each table indexed by a result.
struct FlagTables {
    // S, Z and the undocumented bits of a result, with and without parity.
    std::array<uint8_t, 256> sz53{};
    std::array<uint8_t, 256> sz53p{};
    // C, H and V of an 8-bit addition or subtraction, by a ^ b ^ result (9
    // bits): each bit is the carry (or borrow) into that bit, so bit 8 is C,
    // bit 4 is H, and V is set when the carries into and out of bit 7 differ.
    std::array<uint8_t, 512> carries{};
    // The same with N set, for a subtraction.
    std::array<uint8_t, 512> borrows{};
    // S and Z alone, for CP, whose bits 3 and 5 come from the operand.
    std::array<uint8_t, 256> sz{};
    // Everything but C of INC and DEC, by the result.
    std::array<uint8_t, 256> inc{};
    std::array<uint8_t, 256> dec{};
};
constexpr FlagTables kFlags = [] {
    FlagTables t;
    for (int v = 0; v < 256; ++v) {
        uint8_t f = static_cast<uint8_t>((v & (FS | F35)) | (v == 0 ? FZ : 0));
        int bits = 0;
        for (int b = 0; b < 8; ++b) bits += (v >> b) & 1;
        t.sz53[v] = f;
        t.sz[v] = static_cast<uint8_t>(f & ~F35);
        t.sz53p[v] = static_cast<uint8_t>(f | ((bits & 1) ? 0 : FPV));
        t.inc[v] = static_cast<uint8_t>(f | (v == 0x80 ? FPV : 0) | ((v & 0x0F) == 0 ? FH : 0));
        t.dec[v] = static_cast<uint8_t>(f | FN | (v == 0x7F ? FPV : 0) | ((v & 0x0F) == 0x0F ? FH : 0));
    }
    for (int c = 0; c < 512; ++c) {
        t.carries[c] = static_cast<uint8_t>(((c >> 8) & FC) | (c & FH) | ((((c >> 8) ^ (c >> 7)) & 1) ? FPV : 0));
        t.borrows[c] = static_cast<uint8_t>(t.carries[c] | FN);
    }
    return t;
}();

inline void Z80Run::Add8(uint8_t v, uint8_t carry) {
    uint32_t a = s.a;
    uint32_t r = a + v + carry;
    SetF(static_cast<uint8_t>(kFlags.sz53[r & 0xFF] | kFlags.carries[a ^ v ^ r]));
    s.a = r;
}

inline void Z80Run::Sub8(uint8_t v, uint8_t carry) {
    uint32_t a = s.a;
    uint32_t r = (a - v - carry) & 0x1FF;
    SetF(static_cast<uint8_t>(kFlags.sz53[r & 0xFF] | kFlags.borrows[a ^ v ^ r]));
    s.a = r;
}

// CP takes bits 3 and 5 from the operand, not from the difference.
inline void Z80Run::Cp8(uint8_t v) {
    uint32_t a = s.a;
    uint32_t r = (a - v) & 0x1FF;
    SetF(static_cast<uint8_t>(kFlags.sz[r & 0xFF] | (v & F35) | kFlags.borrows[a ^ v ^ r]));
}

inline void Z80Run::And8(uint8_t v) {
    s.a = s.a & v;
    SetF(static_cast<uint8_t>(kFlags.sz53p[s.a] | FH));
}

inline void Z80Run::Xor8(uint8_t v) {
    s.a = s.a ^ v;
    SetF(kFlags.sz53p[s.a]);
}

inline void Z80Run::Or8(uint8_t v) {
    s.a = s.a | v;
    SetF(kFlags.sz53p[s.a]);
}

// ADD, ADC, SUB, SBC, AND, XOR, OR, CP in opcode order (bits 3-5).
inline void Z80Run::Alu(int kind, uint8_t v) {
    switch (kind) {
    case 0: Add8(v, 0); break;
    case 1: Add8(v, s.f & FC); break;
    case 2: Sub8(v, 0); break;
    case 3: Sub8(v, s.f & FC); break;
    case 4: And8(v); break;
    case 5: Xor8(v); break;
    case 6: Or8(v); break;
    default: Cp8(v); break;
    }
}

inline uint8_t Z80Run::Inc8(uint8_t v) {
    auto r = static_cast<uint8_t>(v + 1);
    SetF(static_cast<uint8_t>((s.f & FC) | kFlags.inc[r]));
    return r;
}

inline uint8_t Z80Run::Dec8(uint8_t v) {
    auto r = static_cast<uint8_t>(v - 1);
    SetF(static_cast<uint8_t>((s.f & FC) | kFlags.dec[r]));
    return r;
}

// INC and DEC of B, D, H (or IXH, IYH) in place, without taking the pair apart.
inline void Z80Run::IncHi(Word& pair) {
    pair = pair + 0x100;
    SetF(static_cast<uint8_t>((s.f & FC) | kFlags.inc[pair >> 8]));
}

inline void Z80Run::DecHi(Word& pair) {
    pair = pair - 0x100;
    SetF(static_cast<uint8_t>((s.f & FC) | kFlags.dec[pair >> 8]));
}

// H is the carry into bit 12: bit 12 of a ^ b ^ r.
inline uint16_t Z80Run::Add16(uint16_t a, uint16_t b) {
    unsigned r = a + b;
    cpu.s.wz = static_cast<uint16_t>(a + 1);
    SetF(static_cast<uint8_t>((s.f & (FS | FZ | FPV)) | (r >> 16) | ((((a ^ b ^ r) & 0x1000) | (r & 0x2800)) >> 8)));
    return static_cast<uint16_t>(r);
}

inline void Z80Run::Adc16(uint16_t v) {
    uint16_t hl = s.hl;
    unsigned r = hl + v + (s.f & FC);
    cpu.s.wz = static_cast<uint16_t>(hl + 1);
    SetF(static_cast<uint8_t>(((r >> 16) & FC) | ((r >> 8) & (FS | F35)) | (((hl ^ v ^ r) >> 8) & FH) |
                              ((((hl ^ ~v) & (hl ^ r)) >> 13) & FPV) | ((r & 0xFFFF) ? 0 : FZ)));
    s.hl = static_cast<uint16_t>(r);
}

inline void Z80Run::Sbc16(uint16_t v) {
    uint16_t hl = s.hl;
    unsigned r = hl - v - (s.f & FC);
    cpu.s.wz = static_cast<uint16_t>(hl + 1);
    SetF(static_cast<uint8_t>(FN | ((r >> 16) & FC) | ((r >> 8) & (FS | F35)) | (((hl ^ v ^ r) >> 8) & FH) |
                              ((((hl ^ v) & (hl ^ r)) >> 13) & FPV) | ((r & 0xFFFF) ? 0 : FZ)));
    s.hl = static_cast<uint16_t>(r);
}

// RLC, RRC, RL, RR, SLA, SRA, SLL, SRL in opcode order (bits 3-5 of a CB code).
inline uint8_t Z80Run::Rotate(int kind, uint8_t v) {
    uint8_t r;
    uint8_t c;
    switch (kind) {
    case 0:
        c = v >> 7;
        r = static_cast<uint8_t>((v << 1) | c);
        break;
    case 1:
        c = v & 1;
        r = static_cast<uint8_t>((v >> 1) | (c << 7));
        break;
    case 2:
        c = v >> 7;
        r = static_cast<uint8_t>((v << 1) | (s.f & FC));
        break;
    case 3:
        c = v & 1;
        r = static_cast<uint8_t>((v >> 1) | (s.f << 7));
        break;
    case 4:
        c = v >> 7;
        r = static_cast<uint8_t>(v << 1);
        break;
    case 5:
        c = v & 1;
        r = static_cast<uint8_t>((v >> 1) | (v & 0x80));
        break;
    case 6:
        c = v >> 7;
        r = static_cast<uint8_t>((v << 1) | 1);
        break;
    default:
        c = v & 1;
        r = static_cast<uint8_t>(v >> 1);
        break;
    }
    SetF(static_cast<uint8_t>(kFlags.sz53p[r] | c));
    return r;
}

// Bits 3 and 5 come from `xy`: the operand for registers, the high byte of
// MEMPTR for (HL) and of the effective address for (IX+d).
inline void Z80Run::Bit(int n, uint8_t v, uint8_t xy) {
    uint8_t r = v & (1 << n);
    SetF(static_cast<uint8_t>((s.f & FC) | FH | (xy & F35) | (r ? (r & FS) : (FZ | FPV))));
}

inline void Z80Run::Daa() {
    uint8_t a = s.a;
    uint8_t f = s.f;
    uint8_t add = 0;
    uint8_t carry = f & FC;
    if ((f & FH) || (a & 0x0F) > 9) add = 6;
    if (carry || a > 0x99) {
        add |= 0x60;
        carry = FC;
    }
    if (f & FN)
        Sub8(add, 0);
    else
        Add8(add, 0);
    SetF(static_cast<uint8_t>((s.f & ~(FC | FPV)) | carry | (kFlags.sz53p[s.a] & FPV)));
}

}  // namespace raze
