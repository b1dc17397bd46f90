// Arithmetic, logic and flag rules of the Z80, included by the interpreter
// only, so that every operation inlines into the opcode switch.
#pragma once

#include "Z80Run.h"

namespace raze {

inline void Z80Run::Add8(uint8_t v, uint8_t carry) {
    uint32_t a = s.a;
    uint32_t r = a + v + carry;
    SetF(static_cast<uint8_t>(cpu.flags.sz53[r & 0xFF] | cpu.flags.carries[a ^ v ^ r]));
    s.a = r;
}

inline void Z80Run::Sub8(uint8_t v, uint8_t carry) {
    uint32_t a = s.a;
    uint32_t r = (a - v - carry) & 0x1FF;
    SetF(static_cast<uint8_t>(cpu.flags.sz53[r & 0xFF] | cpu.flags.borrows[a ^ v ^ r]));
    s.a = r;
}

// CP takes bits 3 and 5 from the operand, not from the difference.
inline void Z80Run::Cp8(uint8_t v) {
    uint32_t a = s.a;
    uint32_t r = (a - v) & 0x1FF;
    SetF(static_cast<uint8_t>(cpu.flags.sz[r & 0xFF] | (v & F35) | cpu.flags.borrows[a ^ v ^ r]));
}

inline void Z80Run::And8(uint8_t v) {
    s.a = s.a & v;
    SetF(static_cast<uint8_t>(cpu.flags.sz53p[s.a] | FH));
}

inline void Z80Run::Xor8(uint8_t v) {
    s.a = s.a ^ v;
    SetF(cpu.flags.sz53p[s.a]);
}

inline void Z80Run::Or8(uint8_t v) {
    s.a = s.a | v;
    SetF(cpu.flags.sz53p[s.a]);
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
    SetF(static_cast<uint8_t>((s.f & FC) | cpu.flags.inc[r]));
    return r;
}

inline uint8_t Z80Run::Dec8(uint8_t v) {
    auto r = static_cast<uint8_t>(v - 1);
    SetF(static_cast<uint8_t>((s.f & FC) | cpu.flags.dec[r]));
    return r;
}

// INC and DEC of B, D, H (or IXH, IYH) in place, without taking the pair apart.
inline void Z80Run::IncHi(Word& pair) {
    pair = pair + 0x100;
    SetF(static_cast<uint8_t>((s.f & FC) | cpu.flags.inc[pair >> 8]));
}

inline void Z80Run::DecHi(Word& pair) {
    pair = pair - 0x100;
    SetF(static_cast<uint8_t>((s.f & FC) | cpu.flags.dec[pair >> 8]));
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
    SetF(static_cast<uint8_t>(cpu.flags.sz53p[r] | c));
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
    SetF(static_cast<uint8_t>((s.f & ~(FC | FPV)) | carry | (cpu.flags.sz53p[s.a] & FPV)));
}

}  // namespace raze
