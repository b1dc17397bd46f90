// The Z80 interpreter: the run loop, interrupt acceptance and every opcode.
//
// T-states follow the Zilog data book; the undocumented behaviour (flag bits 3
// and 5, MEMPTR, SLL, IXH/IXL, the DDCB register copies, OUT (C),0) follows
// "The Undocumented Z80 Documented" (Sean Young) and the FUSE test vectors.
#include "Z80Alu.h"
#include "Z80Run.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <utility>

namespace raze {

// A halted processor repeats NOPs; nothing it does can change what the fetch
// callback decides, so the callback runs once and the NOPs are counted in bulk.
template <bool Hooked>
[[gnu::always_inline]] inline void Z80Run::RunHalted(int cycles) {
    if constexpr (Hooked)
        if (cpu.fetchCallback) FetchCallback();
    if (!cpu.s.halted) return;
    if (cpu.s.irqLine && cpu.s.iff1 && !cpu.s.eiDelay) {
        if (cpu.stopAtStep == Steps() && Steps() != 0) {
            cpu.stopAtStep = 0;
            cpu.stopRequested = true;
            return;
        }
        AcceptInterrupt();
        return;
    }
    cpu.s.eiDelay = false;
    int nops = cpu.stopRequested ? 1 : (cycles - T() + 3) / 4;
    t += 4 * nops;
    // Too many, perhaps, for the clock's fetch count; a flag write the clock
    // holds is settled first, so that it keeps its place.
    SettleFlagWrite();
    fetchBase += static_cast<uint64_t>(nops);
    extra += static_cast<uint64_t>(nops);
}

[[gnu::always_inline]] inline void Z80Run::AcceptInterrupt() {
    t.Fetch();  // a step, and R counts it
    if (cpu.s.halted) {
        cpu.s.halted = false;
        ++s.pc;
    }
    cpu.s.iff1 = cpu.s.iff2 = 0;
    Push(s.pc);
    switch (cpu.s.im) {
    case 2:
        s.pc = Read16(static_cast<uint16_t>((cpu.s.i << 8) | cpu.s.irqVector));
        t += 19;
        break;
    case 1:
        s.pc = 0x38;
        t += 13;
        break;
    default:  // the byte on the bus is taken as an RST
        s.pc = cpu.s.irqVector & 0x38;
        t += 13;
        break;
    }
    cpu.s.wz = s.pc;
}

inline void Exchange(Word& reg, uint16_t& alternate) {
    uint16_t v = alternate;
    alternate = static_cast<uint16_t>(reg);
    reg = v;
}

// Through a handler the high byte goes first, as the chip pushes, and the
// handler sees SP as it moves; in place both bytes go at once.
[[gnu::always_inline]] inline void Z80Run::Push(uint16_t v) {
    if (uintptr_t to = (s.sp - 2) & 0xFFFF; WriteInPlace16(to, v)) [[likely]] {
        s.sp = to;
        return;
    }
    s.sp = static_cast<uint16_t>(s.sp - 1);
    Write(s.sp, static_cast<uint8_t>(v >> 8));
    s.sp = static_cast<uint16_t>(s.sp - 1);
    Write(s.sp, static_cast<uint8_t>(v));
}

[[gnu::always_inline]] inline uint16_t Z80Run::Pop() {
    uintptr_t sp = s.sp;
    if (uint16_t v; ReadInPlace16(sp, v)) [[likely]] {
        s.sp = sp + 2;
        return v;
    }
    uint8_t lo = Read(s.sp++);
    return static_cast<uint16_t>(lo | (Read(s.sp++) << 8));
}

template <int X>
inline Word& Z80Run::XY() {
    if constexpr (X == 0)
        return s.hl;
    else if constexpr (X == 1)
        return s.ix;
    else
        return s.iy;
}

// (HL), or (IX+d)/(IY+d) with its displacement fetched here.
template <int X>
inline uint16_t Z80Run::MemOperand() {
    if constexpr (X == 0) {
        return s.hl;
    } else {
        auto d = static_cast<int8_t>(Fetch8());
        cpu.s.wz = static_cast<uint16_t>(XY<X>() + d);
        return cpu.s.wz;
    }
}

template <int X, int R>
inline uint8_t Z80Run::Get8() {
    static_assert(R >= 0 && R <= 7 && R != 6, "code 6 is a memory operand");
    if constexpr (R == 0) return Hi(s.bc);
    if constexpr (R == 1) return Lo(s.bc);
    if constexpr (R == 2) return Hi(s.de);
    if constexpr (R == 3) return Lo(s.de);
    if constexpr (R == 4) return Hi(XY<X>());
    if constexpr (R == 5) return Lo(XY<X>());
    if constexpr (R == 7) return s.a;
}

template <int X, int R>
inline void Z80Run::Set8(uint8_t v) {
    static_assert(R >= 0 && R <= 7 && R != 6, "code 6 is a memory operand");
    if constexpr (R == 0) SetHi(s.bc, v);
    if constexpr (R == 1) SetLo(s.bc, v);
    if constexpr (R == 2) SetHi(s.de, v);
    if constexpr (R == 3) SetLo(s.de, v);
    if constexpr (R == 4) SetHi(XY<X>(), v);
    if constexpr (R == 5) SetLo(XY<X>(), v);
    if constexpr (R == 7) s.a = v;
}

// By value, not by reference: a reference chosen at run time would pin every
// register to memory.
[[gnu::always_inline]] inline uint8_t Z80Run::Get8(int code) {
    switch (code) {
    case 0: return Get8<0, 0>();
    case 1: return Get8<0, 1>();
    case 2: return Get8<0, 2>();
    case 3: return Get8<0, 3>();
    case 4: return Get8<0, 4>();
    case 5: return Get8<0, 5>();
    default: return Get8<0, 7>();
    }
}

[[gnu::always_inline]] inline void Z80Run::Set8(int code, uint8_t v) {
    switch (code) {
    case 0: Set8<0, 0>(v); break;
    case 1: Set8<0, 1>(v); break;
    case 2: Set8<0, 2>(v); break;
    case 3: Set8<0, 3>(v); break;
    case 4: Set8<0, 4>(v); break;
    case 5: Set8<0, 5>(v); break;
    default: Set8<0, 7>(v); break;
    }
}

// BC, DE, HL, SP by their 2-bit code in ED instructions.
[[gnu::always_inline]] inline uint16_t Z80Run::Pair(int code) {
    switch (code) {
    case 0: return s.bc;
    case 1: return s.de;
    case 2: return s.hl;
    default: return s.sp;
    }
}

[[gnu::always_inline]] inline void Z80Run::SetPair(int code, uint16_t v) {
    switch (code) {
    case 0: s.bc = v; break;
    case 1: s.de = v; break;
    case 2: s.hl = v; break;
    default: s.sp = v; break;
    }
}

template <int C>
inline bool Z80Run::Cond() const {
    uint8_t f = s.f;
    if constexpr (C == 0) return !(f & FZ);
    if constexpr (C == 1) return f & FZ;
    if constexpr (C == 2) return !(f & FC);
    if constexpr (C == 3) return f & FC;
    if constexpr (C == 4) return !(f & FPV);
    if constexpr (C == 5) return f & FPV;
    if constexpr (C == 6) return !(f & FS);
    return f & FS;
}

// LD r,r' (40h-7Fh); with a memory operand the other register is the real H or L.
template <int X, int D, int S>
inline void Z80Run::LoadReg() {
    if constexpr (D == 6 && S == 6) {  // HALT
        cpu.s.halted = true;
        Attend();
        --s.pc;
        t += 4;
    } else if constexpr (S == 6) {
        Set8<0, D>(Read(MemOperand<X>()));
        t += X ? 15 : 7;
    } else if constexpr (D == 6) {
        Write(MemOperand<X>(), Get8<0, S>());
        t += X ? 15 : 7;
    } else {
        Set8<X, D>(Get8<X, S>());
        t += 4;
    }
}

// ADD/ADC/SUB/SBC/AND/XOR/OR/CP with a register or memory operand (80h-BFh).
template <int X, int K, int S>
inline void Z80Run::AluReg() {
    if constexpr (S == 6) {
        Alu(K, Read(MemOperand<X>()));
        t += X ? 15 : 7;
    } else {
        Alu(K, Get8<X, S>());
        t += 4;
    }
}

// Conditional branches count the T-states of the branch not taken first and
// those the taken branch adds after it: one add each way, where two totals
// cost the count a copy.
template <int C>
inline void Z80Run::JumpRelative() {
    auto d = static_cast<int8_t>(Fetch8());
    t += 7;
    if (C < 0 || Cond<(C < 0 ? 0 : C)>()) {
        s.pc = static_cast<uint16_t>(s.pc + d);
        cpu.s.wz = s.pc;
        t += 5;
    }
}

template <int C>
inline void Z80Run::Jump() {
    cpu.s.wz = Fetch16();
    if (Cond<C>()) s.pc = cpu.s.wz;
    t += 10;
}

template <int C>
inline void Z80Run::Call() {
    cpu.s.wz = Fetch16();
    t += 10;
    if (Cond<C>()) {
        Push(s.pc);
        s.pc = cpu.s.wz;
        t += 7;
    }
}

template <int C>
inline void Z80Run::Return() {
    t += 5;
    if (Cond<C>()) {
        s.pc = cpu.s.wz = Pop();
        t += 6;
    }
}

inline void Z80Run::Restart(uint16_t address) {
    Push(s.pc);
    s.pc = cpu.s.wz = address;
    t += 11;
}

// The opcode tables keep one instruction, its timing and its mnemonic per line.
// clang-format off
#define RAZE_ROW(base, FN, A)        \
    case (base) + 0: FN<X, A, 0>(); break; \
    case (base) + 1: FN<X, A, 1>(); break; \
    case (base) + 2: FN<X, A, 2>(); break; \
    case (base) + 3: FN<X, A, 3>(); break; \
    case (base) + 4: FN<X, A, 4>(); break; \
    case (base) + 5: FN<X, A, 5>(); break; \
    case (base) + 6: FN<X, A, 6>(); break; \
    case (base) + 7: FN<X, A, 7>(); break;

// DD and FD: each prefix takes 4 T-states and an R step; in a chain of them
// only the last selects IX or IY for the instruction that follows.
[[gnu::always_inline]] inline void Z80Run::ExecIndexed(uint8_t prefix) {
    indexedFrom = t.v - 1;
    uint8_t op;
    for (;;) {
        t += 4;
        ExtraFetch();
        op = Fetch8();
        if (op != 0xDD && op != 0xFD) break;
        prefix = op;
    }
    if (prefix == 0xDD)
        ExecMain<1>(op);
    else
        ExecMain<2>(op);
}

template <int X>
[[gnu::always_inline]] inline void Z80Run::ExecMain(uint8_t op) {
    Word& xy = XY<X>();
    Byte& a = s.a;
    constexpr int kIndexed = X ? 8 : 0;  // extra T-states of (IX+d) over (HL)
    switch (op) {
    case 0x00: t += 4; break;                                                   // NOP
    case 0x01: s.bc = Fetch16(); t += 10; break;                                // LD BC,nn
    case 0x02:                                                                  // LD (BC),A
        Write(s.bc, a);
        cpu.s.wz = static_cast<uint16_t>(((s.bc + 1) & 0xFF) | (a << 8));
        t += 7;
        break;
    case 0x03: ++s.bc; t += 6; break;                                           // INC BC
    case 0x04: IncHi(s.bc); t += 4; break;                                        // INC B
    case 0x05: DecHi(s.bc); t += 4; break;                                        // DEC B
    case 0x06: SetHi(s.bc, Fetch8()); t += 7; break;                            // LD B,n
    case 0x07:                                                                  // RLCA
        a = static_cast<uint8_t>((a << 1) | (a >> 7));
        SetF(static_cast<uint8_t>((s.f & (FS | FZ | FPV)) | (a & (F35 | FC))));
        t += 4;
        break;
    case 0x08: {                                                                // EX AF,AF'
        uint16_t af = s.AF();
        s.SetAF(cpu.s.af2);
        cpu.s.af2 = af;
        t += 4;
        break;
    }
    case 0x09: xy = Add16(xy, s.bc); t += 11; break;                            // ADD HL,BC
    case 0x0A: a = Read(s.bc); cpu.s.wz = static_cast<uint16_t>(s.bc + 1); t += 7; break;  // LD A,(BC)
    case 0x0B: --s.bc; t += 6; break;                                           // DEC BC
    case 0x0C: SetLo(s.bc, Inc8(Lo(s.bc))); t += 4; break;                      // INC C
    case 0x0D: SetLo(s.bc, Dec8(Lo(s.bc))); t += 4; break;                      // DEC C
    case 0x0E: SetLo(s.bc, Fetch8()); t += 7; break;                            // LD C,n
    case 0x0F: {                                                                // RRCA
        uint8_t r = std::rotr(static_cast<uint8_t>(a), 1);                      // C is the bit rotated to 7
        a = r;
        SetF(static_cast<uint8_t>((s.f & (FS | FZ | FPV)) | (r & F35) | (r >> 7)));
        t += 4;
        break;
    }
    case 0x10: {                                                                // DJNZ e
        auto d = static_cast<int8_t>(Fetch8());
        s.bc = s.bc - 0x100;                                                    // B - 1
        t += 8;
        if (Hi(s.bc)) {
            s.pc = cpu.s.wz = static_cast<uint16_t>(s.pc + d);
            t += 5;
        }
        break;
    }
    case 0x11: s.de = Fetch16(); t += 10; break;                                // LD DE,nn
    case 0x12:                                                                  // LD (DE),A
        Write(s.de, a);
        cpu.s.wz = static_cast<uint16_t>(((s.de + 1) & 0xFF) | (a << 8));
        t += 7;
        break;
    case 0x13: ++s.de; t += 6; break;                                           // INC DE
    case 0x14: IncHi(s.de); t += 4; break;                                        // INC D
    case 0x15: DecHi(s.de); t += 4; break;                                        // DEC D
    case 0x16: SetHi(s.de, Fetch8()); t += 7; break;                            // LD D,n
    case 0x17: {                                                                // RLA
        uint8_t c = a >> 7;
        a = static_cast<uint8_t>((a << 1) | (s.f & FC));
        SetF(static_cast<uint8_t>((s.f & (FS | FZ | FPV)) | (a & F35) | c));
        t += 4;
        break;
    }
    case 0x18: JumpRelative<-1>(); break;                                       // JR e
    case 0x19: xy = Add16(xy, s.de); t += 11; break;                            // ADD HL,DE
    case 0x1A: a = Read(s.de); cpu.s.wz = static_cast<uint16_t>(s.de + 1); t += 7; break;  // LD A,(DE)
    case 0x1B: --s.de; t += 6; break;                                           // DEC DE
    case 0x1C: SetLo(s.de, Inc8(Lo(s.de))); t += 4; break;                      // INC E
    case 0x1D: SetLo(s.de, Dec8(Lo(s.de))); t += 4; break;                      // DEC E
    case 0x1E: SetLo(s.de, Fetch8()); t += 7; break;                            // LD E,n
    case 0x1F: {                                                                // RRA
        uint8_t c = a & 1;
        a = static_cast<uint8_t>((a >> 1) | (s.f << 7));
        SetF(static_cast<uint8_t>((s.f & (FS | FZ | FPV)) | (a & F35) | c));
        t += 4;
        break;
    }
    case 0x20: JumpRelative<0>(); break;                                        // JR NZ,e
    case 0x21: xy = Fetch16(); t += 10; break;                                  // LD HL,nn
    case 0x22: {                                                                // LD (nn),HL
        uint16_t nn = Fetch16();
        Write16(nn, xy);
        cpu.s.wz = static_cast<uint16_t>(nn + 1);
        t += 16;
        break;
    }
    case 0x23: ++xy; t += 6; break;                                             // INC HL
    case 0x24: IncHi(xy); t += 4; break;                                          // INC H
    case 0x25: DecHi(xy); t += 4; break;                                          // DEC H
    case 0x26: SetHi(xy, Fetch8()); t += 7; break;                              // LD H,n
    case 0x27: Daa(); t += 4; break;                                            // DAA
    case 0x28: JumpRelative<1>(); break;                                        // JR Z,e
    case 0x29: xy = Add16(xy, xy); t += 11; break;                              // ADD HL,HL
    case 0x2A: {                                                                // LD HL,(nn)
        uint16_t nn = Fetch16();
        xy = Read16(nn);
        cpu.s.wz = static_cast<uint16_t>(nn + 1);
        t += 16;
        break;
    }
    case 0x2B: --xy; t += 6; break;                                             // DEC HL
    case 0x2C: SetLo(xy, Inc8(Lo(xy))); t += 4; break;                          // INC L
    case 0x2D: SetLo(xy, Dec8(Lo(xy))); t += 4; break;                          // DEC L
    case 0x2E: SetLo(xy, Fetch8()); t += 7; break;                              // LD L,n
    case 0x2F:                                                                  // CPL
        a = static_cast<uint8_t>(~a);
        SetF(static_cast<uint8_t>((s.f & (FS | FZ | FPV | FC)) | FH | FN | (a & F35)));
        t += 4;
        break;
    case 0x30: JumpRelative<2>(); break;                                        // JR NC,e
    case 0x31: s.sp = Fetch16(); t += 10; break;                                // LD SP,nn
    case 0x32: {                                                                // LD (nn),A
        uint16_t nn = Fetch16();
        Write(nn, a);
        cpu.s.wz = static_cast<uint16_t>(((nn + 1) & 0xFF) | (a << 8));
        t += 13;
        break;
    }
    case 0x33: ++s.sp; t += 6; break;                                           // INC SP
    case 0x34: {                                                                // INC (HL)
        uint16_t ad = MemOperand<X>();
        Write(ad, Inc8(Read(ad)));
        t += 11 + kIndexed;
        break;
    }
    case 0x35: {                                                                // DEC (HL)
        uint16_t ad = MemOperand<X>();
        Write(ad, Dec8(Read(ad)));
        t += 11 + kIndexed;
        break;
    }
    case 0x36: {                                                                // LD (HL),n
        uint16_t ad = MemOperand<X>();
        Write(ad, Fetch8());
        t += X ? 15 : 10;
        break;
    }
    case 0x37:                                                                  // SCF
        // Bits 3 and 5: from A after a flag-setting instruction, else from A|F.
        SetF(static_cast<uint8_t>((s.f & (FS | FZ | FPV)) | FC | (((QBefore<X>() ^ s.f) | a) & F35)));
        t += 4;
        break;
    case 0x38: JumpRelative<3>(); break;                                        // JR C,e
    case 0x39: xy = Add16(xy, s.sp); t += 11; break;                            // ADD HL,SP
    case 0x3A: {                                                                // LD A,(nn)
        uint16_t nn = Fetch16();
        a = Read(nn);
        cpu.s.wz = static_cast<uint16_t>(nn + 1);
        t += 13;
        break;
    }
    case 0x3B: --s.sp; t += 6; break;                                           // DEC SP
    case 0x3C: a = Inc8(a); t += 4; break;                                      // INC A
    case 0x3D: a = Dec8(a); t += 4; break;                                      // DEC A
    case 0x3E: a = Fetch8(); t += 7; break;                                     // LD A,n
    case 0x3F: {                                                                // CCF
        uint8_t f = s.f;
        SetF(static_cast<uint8_t>(((f & (FS | FZ | FPV | FC)) | ((f & FC) ? FH : 0) |
                                   (((QBefore<X>() ^ f) | a) & F35)) ^ FC));
        t += 4;
        break;
    }
    RAZE_ROW(0x40, LoadReg, 0)                                                  // LD B,r
    RAZE_ROW(0x48, LoadReg, 1)                                                  // LD C,r
    RAZE_ROW(0x50, LoadReg, 2)                                                  // LD D,r
    RAZE_ROW(0x58, LoadReg, 3)                                                  // LD E,r
    RAZE_ROW(0x60, LoadReg, 4)                                                  // LD H,r
    RAZE_ROW(0x68, LoadReg, 5)                                                  // LD L,r
    RAZE_ROW(0x70, LoadReg, 6)                                                  // LD (HL),r; HALT
    RAZE_ROW(0x78, LoadReg, 7)                                                  // LD A,r
    RAZE_ROW(0x80, AluReg, 0)                                                   // ADD A,r
    RAZE_ROW(0x88, AluReg, 1)                                                   // ADC A,r
    RAZE_ROW(0x90, AluReg, 2)                                                   // SUB r
    RAZE_ROW(0x98, AluReg, 3)                                                   // SBC A,r
    RAZE_ROW(0xA0, AluReg, 4)                                                   // AND r
    RAZE_ROW(0xA8, AluReg, 5)                                                   // XOR r
    RAZE_ROW(0xB0, AluReg, 6)                                                   // OR r
    RAZE_ROW(0xB8, AluReg, 7)                                                   // CP r
    case 0xC0: Return<0>(); break;                                              // RET NZ
    case 0xC1: s.bc = Pop(); t += 10; break;                                    // POP BC
    case 0xC2: Jump<0>(); break;                                                // JP NZ,nn
    case 0xC3: s.pc = cpu.s.wz = Fetch16(); t += 10; break;                         // JP nn
    case 0xC4: Call<0>(); break;                                                // CALL NZ,nn
    case 0xC5: Push(s.bc); t += 11; break;                                      // PUSH BC
    case 0xC6: Add8(Fetch8(), 0); t += 7; break;                                // ADD A,n
    case 0xC7: Restart(0x00); break;                                            // RST 00h
    case 0xC8: Return<1>(); break;                                              // RET Z
    case 0xC9: s.pc = cpu.s.wz = Pop(); t += 10; break;                             // RET
    case 0xCA: Jump<1>(); break;                                                // JP Z,nn
    case 0xCB:                                                                  // CB prefix
        if constexpr (X == 0) {
            ExecCB();
        } else {
            uint16_t ad = MemOperand<X>();
            ExecIndexCB(ad);
        }
        break;
    case 0xCC: Call<1>(); break;                                                // CALL Z,nn
    case 0xCD:                                                                  // CALL nn
        cpu.s.wz = Fetch16();
        Push(s.pc);
        s.pc = cpu.s.wz;
        t += 17;
        break;
    case 0xCE: Add8(Fetch8(), s.f & FC); t += 7; break;                         // ADC A,n
    case 0xCF: Restart(0x08); break;                                            // RST 08h
    case 0xD0: Return<2>(); break;                                              // RET NC
    case 0xD1: s.de = Pop(); t += 10; break;                                    // POP DE
    case 0xD2: Jump<2>(); break;                                                // JP NC,nn
    case 0xD3: {                                                                // OUT (n),A
        uint8_t n = Fetch8();
        Out(static_cast<uint16_t>((a << 8) | n), a);
        cpu.s.wz = static_cast<uint16_t>(((n + 1) & 0xFF) | (a << 8));
        t += 11;
        break;
    }
    case 0xD4: Call<2>(); break;                                                // CALL NC,nn
    case 0xD5: Push(s.de); t += 11; break;                                      // PUSH DE
    case 0xD6: Sub8(Fetch8(), 0); t += 7; break;                                // SUB n
    case 0xD7: Restart(0x10); break;                                            // RST 10h
    case 0xD8: Return<3>(); break;                                              // RET C
    case 0xD9:                                                                  // EXX
        Exchange(s.bc, cpu.s.bc2);
        Exchange(s.de, cpu.s.de2);
        Exchange(s.hl, cpu.s.hl2);
        t += 4;
        break;
    case 0xDA: Jump<3>(); break;                                                // JP C,nn
    case 0xDB: {                                                                // IN A,(n)
        auto port = static_cast<uint16_t>((a << 8) | Fetch8());
        cpu.s.wz = static_cast<uint16_t>(port + 1);
        a = In(port);
        t += 11;
        break;
    }
    case 0xDC: Call<3>(); break;                                                // CALL C,nn
    case 0xDD:                                                                  // IX prefix
    case 0xFD:                                                                  // IY prefix
        if constexpr (X == 0) ExecIndexed(op);  // ExecIndexed takes the whole chain
        break;
    case 0xDE: Sub8(Fetch8(), s.f & FC); t += 7; break;                         // SBC A,n
    case 0xDF: Restart(0x18); break;                                            // RST 18h
    case 0xE0: Return<4>(); break;                                              // RET PO
    case 0xE1: xy = Pop(); t += 10; break;                                      // POP HL
    case 0xE2: Jump<4>(); break;                                                // JP PO,nn
    case 0xE3: {                                                                // EX (SP),HL
        uint16_t v = Read16(s.sp);
        Write(static_cast<uint16_t>(s.sp + 1), Hi(xy));
        Write(s.sp, Lo(xy));
        xy = cpu.s.wz = v;
        t += 19;
        break;
    }
    case 0xE4: Call<4>(); break;                                                // CALL PO,nn
    case 0xE5: Push(xy); t += 11; break;                                        // PUSH HL
    case 0xE6: And8(Fetch8()); t += 7; break;                                   // AND n
    case 0xE7: Restart(0x20); break;                                            // RST 20h
    case 0xE8: Return<5>(); break;                                              // RET PE
    case 0xE9: s.pc = xy; t += 4; break;                                        // JP (HL)
    case 0xEA: Jump<5>(); break;                                                // JP PE,nn
    case 0xEB: std::swap(s.de, s.hl); t += 4; break;                            // EX DE,HL (never IX)
    case 0xEC: Call<5>(); break;                                                // CALL PE,nn
    case 0xED: ExtraFetch(); ExecED(Fetch8()); break;                           // ED prefix
    case 0xEE: Xor8(Fetch8()); t += 7; break;                                   // XOR n
    case 0xEF: Restart(0x28); break;                                            // RST 28h
    case 0xF0: Return<6>(); break;                                              // RET P
    case 0xF1: s.SetAF(Pop()); t += 10; break;                                  // POP AF
    case 0xF2: Jump<6>(); break;                                                // JP P,nn
    case 0xF3: cpu.s.iff1 = cpu.s.iff2 = 0; t += 4; break;                      // DI
    case 0xF4: Call<6>(); break;                                                // CALL P,nn
    case 0xF5: Push(s.AF()); t += 11; break;                                    // PUSH AF
    case 0xF6: Or8(Fetch8()); t += 7; break;                                    // OR n
    case 0xF7: Restart(0x30); break;                                            // RST 30h
    case 0xF8: Return<7>(); break;                                              // RET M
    case 0xF9: s.sp = xy; t += 6; break;                                        // LD SP,HL
    case 0xFA: Jump<7>(); break;                                                // JP M,nn
    case 0xFB: cpu.s.iff1 = cpu.s.iff2 = 1; cpu.s.eiDelay = true; Attend(); t += 4; break;  // EI
    case 0xFC: Call<7>(); break;                                                // CALL M,nn
    case 0xFE: Cp8(Fetch8()); t += 7; break;                                    // CP n
    case 0xFF: Restart(0x38); break;                                            // RST 38h
    }
}

#undef RAZE_ROW

// Everything that needs a look before an instruction (a stop, a step to stop
// at, HALT, the fetch callback, the interrupt line, the instruction after EI)
// ends the run of plain instructions and comes here, so that a plain
// instruction pays only for the count.
template <bool Hooked>
[[gnu::always_inline]] inline bool Z80Run::Enter(int cycles) {
    t.Unfetch();
    while (T() < cycles) {
        if (attention) [[unlikely]] {
            if (!Hooked && cpu.fetchCallback) return false;
            if (cpu.stopRequested) return false;
            // A halted processor idles on at its stop: the interrupt that ends
            // the HALT is where the next step begins (RunHalted stops there).
            if (cpu.stopAtStep == Steps() && Steps() != 0 && !cpu.s.halted) {
                cpu.stopAtStep = 0;
                return false;
            }
            if (cpu.s.halted) {
                RunHalted<Hooked>(cycles);
                Look();
                continue;
            }
            if constexpr (Hooked)
                if (cpu.fetchCallback) FetchCallback();
            if (cpu.s.eiDelay) {
                cpu.s.eiDelay = false;
            } else if (cpu.s.irqLine && cpu.s.iff1) {
                AcceptInterrupt();
                Look();
                continue;
            }
            Look();
        }
        // Plain instructions run on until the count is reached or one of
        // them, or a callback, asks for a look (t rises to 0).
        SettleFetches();
        if (attention) {
            Attend();
        } else {
            int end = cycles - T() > kPlainRunTStates ? T() + kPlainRunTStates : cycles;
            t.SetTStates(T() - end);
            mark = end;
        }
        return true;
    }
    return false;
}

// CB xx: rotates and shifts, BIT, RES, SET on a register or (HL).
[[gnu::always_inline]] inline void Z80Run::ExecCB() {
    ExtraFetch();
    uint8_t op = Fetch8();
    int code = op & 7;
    int n = (op >> 3) & 7;
    if (code == 6) {
        uint16_t ad = s.hl;
        uint8_t v = Read(ad);
        switch (op >> 6) {
        case 0: Write(ad, Rotate(n, v)); t += 15; break;
        case 1: Bit(n, v, Hi(cpu.s.wz)); t += 12; break;
        case 2: Write(ad, static_cast<uint8_t>(v & ~(1 << n))); t += 15; break;
        default: Write(ad, static_cast<uint8_t>(v | (1 << n))); t += 15; break;
        }
        return;
    }
    uint8_t r = Get8(code);
    t += 8;
    switch (op >> 6) {
    case 0: Set8(code, Rotate(n, r)); break;
    case 1: Bit(n, r, r); break;
    case 2: Set8(code, static_cast<uint8_t>(r & ~(1 << n))); break;
    default: Set8(code, static_cast<uint8_t>(r | (1 << n))); break;
    }
}

// DD CB d xx / FD CB d xx: the operation on (IX+d); all but BIT also copy the
// result into the register the low three bits name.
[[gnu::always_inline]] inline void Z80Run::ExecIndexCB(uint16_t address) {
    uint8_t op = Fetch8();  // not an opcode fetch: R does not count it
    int n = (op >> 3) & 7;
    uint8_t v = Read(address);
    uint8_t r;
    switch (op >> 6) {
    case 0: r = Rotate(n, v); break;
    case 1:
        Bit(n, v, static_cast<uint8_t>(address >> 8));
        t += 16;
        return;
    case 2: r = static_cast<uint8_t>(v & ~(1 << n)); break;
    default: r = static_cast<uint8_t>(v | (1 << n)); break;
    }
    Write(address, r);
    if ((op & 7) != 6) Set8(op & 7, r);
    t += 19;
}

[[gnu::always_inline]] inline void Z80Run::BlockLoad(int dir) {
    uint8_t v = Read(s.hl);
    Write(s.de, v);
    s.hl = static_cast<uint16_t>(s.hl + dir);
    s.de = static_cast<uint16_t>(s.de + dir);
    --s.bc;
    auto n = static_cast<uint8_t>(v + s.a);
    SetF(static_cast<uint8_t>((s.f & (FS | FZ | FC)) | (s.bc ? FPV : 0) | (n & F3) | ((n << 4) & F5)));
    t += 16;
}

[[gnu::always_inline]] inline void Z80Run::BlockCompare(int dir) {
    uint8_t v = Read(s.hl);
    auto r = static_cast<uint8_t>(s.a - v);
    s.hl = static_cast<uint16_t>(s.hl + dir);
    cpu.s.wz = static_cast<uint16_t>(cpu.s.wz + dir);
    --s.bc;
    uint8_t h = (s.a ^ v ^ r) & FH;
    auto n = static_cast<uint8_t>(r - (h ? 1 : 0));
    SetF(static_cast<uint8_t>((s.f & FC) | FN | (cpu.flags.sz53[r] & (FS | FZ)) | h | (s.bc ? FPV : 0) |
                              (n & F3) | ((n << 4) & F5)));
    t += 16;
}

[[gnu::always_inline]] inline void Z80Run::BlockIn(int dir) {
    cpu.s.wz = static_cast<uint16_t>(s.bc + dir);
    uint8_t v = In(s.bc);
    Write(s.hl, v);
    s.bc = static_cast<uint16_t>(s.bc - 0x100);  // B - 1
    s.hl = static_cast<uint16_t>(s.hl + dir);
    unsigned k = v + ((Lo(s.bc) + dir) & 0xFF);
    uint8_t b = Hi(s.bc);
    SetF(static_cast<uint8_t>(cpu.flags.sz53[b] | ((v & 0x80) ? FN : 0) | (k > 0xFF ? (FH | FC) : 0) |
                              (cpu.flags.sz53p[(k & 7) ^ b] & FPV)));
    t += 16;
}

[[gnu::always_inline]] inline void Z80Run::BlockOut(int dir) {
    uint8_t v = Read(s.hl);
    s.bc = static_cast<uint16_t>(s.bc - 0x100);  // B - 1
    cpu.s.wz = static_cast<uint16_t>(s.bc + dir);
    Out(s.bc, v);
    s.hl = static_cast<uint16_t>(s.hl + dir);
    unsigned k = v + Lo(s.hl);
    uint8_t b = Hi(s.bc);
    SetF(static_cast<uint8_t>(cpu.flags.sz53[b] | ((v & 0x80) ? FN : 0) | (k > 0xFF ? (FH | FC) : 0) |
                              (cpu.flags.sz53p[(k & 7) ^ b] & FPV)));
    t += 16;
}

// The repeat cycle leaves the flags as the last step set them, as the FUSE
// vectors expect (later research finds bits 3 and 5 taken from PC in that
// cycle; no NewBrain software could tell).
[[gnu::always_inline]] inline void Z80Run::RepeatBlock() {
    s.pc = static_cast<uint16_t>(s.pc - 2);
    t += 5;
}

[[gnu::always_inline]] inline void Z80Run::ExecED(uint8_t op) {
    Byte& a = s.a;
    if (op >= 0x40 && op < 0x80) {
        int code = (op >> 3) & 7;
        int pair = (op >> 4) & 3;
        switch (op & 7) {
        case 0: {                                                               // IN r,(C)
            uint8_t v = In(s.bc);
            cpu.s.wz = static_cast<uint16_t>(s.bc + 1);
            if (code != 6) Set8(code, v);                                       // IN (C) sets flags only
            SetF(static_cast<uint8_t>((s.f & FC) | cpu.flags.sz53p[v]));
            t += 12;
            return;
        }
        case 1:                                                                 // OUT (C),r; OUT (C),0
            Out(s.bc, code == 6 ? 0 : Get8(code));
            cpu.s.wz = static_cast<uint16_t>(s.bc + 1);
            t += 12;
            return;
        case 2:                                                                 // SBC HL,rr / ADC HL,rr
            if (op & 8)
                Adc16(Pair(pair));
            else
                Sbc16(Pair(pair));
            t += 15;
            return;
        case 3: {                                                               // LD (nn),rr / LD rr,(nn)
            uint16_t nn = Fetch16();
            if (op & 8)
                SetPair(pair, Read16(nn));
            else
                Write16(nn, Pair(pair));
            cpu.s.wz = static_cast<uint16_t>(nn + 1);
            t += 20;
            return;
        }
        case 4: {                                                               // NEG
            uint8_t v = a;
            a = 0;
            Sub8(v, 0);
            t += 8;
            return;
        }
        case 5:                                                                 // RETN, RETI
            cpu.s.iff1 = cpu.s.iff2;
            s.pc = cpu.s.wz = Pop();
            t += 14;
            return;
        case 6:                                                                 // IM 0/1/2
            cpu.s.im = (code & 3) == 2 ? 1 : (code & 3) == 3 ? 2 : 0;
            t += 8;
            return;
        default:
            break;
        }
        switch (op) {
        case 0x47: cpu.s.i = a; t += 9; return;                                 // LD I,A
        case 0x4F: SetR(a); t += 9; return;                                     // LD R,A
        case 0x57:                                                              // LD A,I
            a = cpu.s.i;
            SetF(static_cast<uint8_t>((s.f & FC) | cpu.flags.sz53[a] | (cpu.s.iff2 ? FPV : 0)));
            t += 9;
            return;
        case 0x5F:                                                              // LD A,R
            a = R();
            SetF(static_cast<uint8_t>((s.f & FC) | cpu.flags.sz53[a] | (cpu.s.iff2 ? FPV : 0)));
            t += 9;
            return;
        case 0x67: {                                                            // RRD
            uint8_t v = Read(s.hl);
            Write(s.hl, static_cast<uint8_t>((a << 4) | (v >> 4)));
            a = static_cast<uint8_t>((a & 0xF0) | (v & 0x0F));
            SetF(static_cast<uint8_t>((s.f & FC) | cpu.flags.sz53p[a]));
            cpu.s.wz = static_cast<uint16_t>(s.hl + 1);
            t += 18;
            return;
        }
        case 0x6F: {                                                            // RLD
            uint8_t v = Read(s.hl);
            Write(s.hl, static_cast<uint8_t>((v << 4) | (a & 0x0F)));
            a = static_cast<uint8_t>((a & 0xF0) | (v >> 4));
            SetF(static_cast<uint8_t>((s.f & FC) | cpu.flags.sz53p[a]));
            cpu.s.wz = static_cast<uint16_t>(s.hl + 1);
            t += 18;
            return;
        }
        default: t += 8; return;                                                // ED 77, ED 7F: NOP
        }
    }
    switch (op) {
    case 0xA0: BlockLoad(1); break;                                             // LDI
    case 0xA1: BlockCompare(1); break;                                          // CPI
    case 0xA2: BlockIn(1); break;                                               // INI
    case 0xA3: BlockOut(1); break;                                              // OUTI
    case 0xA8: BlockLoad(-1); break;                                            // LDD
    case 0xA9: BlockCompare(-1); break;                                         // CPD
    case 0xAA: BlockIn(-1); break;                                              // IND
    case 0xAB: BlockOut(-1); break;                                             // OUTD
    case 0xB0:                                                                  // LDIR
    case 0xB8:                                                                  // LDDR
        BlockLoad(op == 0xB0 ? 1 : -1);
        if (s.bc) {
            RepeatBlock();
            cpu.s.wz = static_cast<uint16_t>(s.pc + 1);
        }
        break;
    case 0xB1:                                                                  // CPIR
    case 0xB9:                                                                  // CPDR
        BlockCompare(op == 0xB1 ? 1 : -1);
        if (s.bc && !(s.f & FZ)) {
            RepeatBlock();
            cpu.s.wz = static_cast<uint16_t>(s.pc + 1);
        }
        break;
    case 0xB2:                                                                  // INIR
    case 0xBA:                                                                  // INDR
        BlockIn(op == 0xB2 ? 1 : -1);
        if (Hi(s.bc)) RepeatBlock();
        break;
    case 0xB3:                                                                  // OTIR
    case 0xBB:                                                                  // OTDR
        BlockOut(op == 0xB3 ? 1 : -1);
        if (Hi(s.bc)) RepeatBlock();
        break;
    default: t += 8; break;                                                     // undefined: NOP NOP
    }
}

// clang-format on

int Z80::Emulate(int cycles) {
    // An instruction, or an interrupt taken, runs at most 64 T-states past it.
    cycles = std::min(cycles, std::numeric_limits<int>::max() - kOvershootRoom);
    stopRequested = false;
    // A handler may run another processor; the run it interrupts keeps its
    // own failure, if it has one already, for itself.
    struct Running {
        Z80* outer;
        std::exception_ptr outerFailure;
        explicit Running(Z80* cpu)
            : outer(std::exchange(runningProcessor, cpu)), outerFailure(std::exchange(handlerFailure, nullptr)) {}
        ~Running() {
            runningProcessor = outer;
            handlerFailure = std::move(outerFailure);
        }
    } running(this);
    // A run without a fetch callback compiles none in, so that no call in
    // its loop takes the compiler's registers; it ends when one is set, and
    // the run with the callback goes on from there.
    bool hooked = fetchCallback != nullptr;
    int run = hooked ? Z80Run::RunHooked(*this, cycles) : Z80Run::Run(*this, cycles);
    if (!hooked && fetchCallback && run < cycles) run += Z80Run::RunHooked(*this, cycles - run);
    if (handlerFailure) [[unlikely]]
        std::rethrow_exception(std::exchange(handlerFailure, nullptr));
    return run;
}

// The run is a local of these two, so that nothing written through a page
// pointer can reach its registers and they stay in host registers; they are
// kept apart from Emulate's bookkeeping, which would cost the loop registers.
//
// Each opcode has a label of its own that runs it (the switch folds to the
// one case) and jumps on to the next opcode's label itself: a jump per
// opcode, which the host predicts far better than one jump all share (7 % of
// ZEXDOC's time). The computed goto must sit here, in the function that holds
// the run, because a function that has one is never inlined.
// clang-format off
#define RAZE_FOR16(M, high)                                                                   \
    M(high##0) M(high##1) M(high##2) M(high##3) M(high##4) M(high##5) M(high##6) M(high##7) \
    M(high##8) M(high##9) M(high##A) M(high##B) M(high##C) M(high##D) M(high##E) M(high##F)
#define RAZE_FOR256(M)                                                                          \
    RAZE_FOR16(M, 0) RAZE_FOR16(M, 1) RAZE_FOR16(M, 2) RAZE_FOR16(M, 3) RAZE_FOR16(M, 4)         \
    RAZE_FOR16(M, 5) RAZE_FOR16(M, 6) RAZE_FOR16(M, 7) RAZE_FOR16(M, 8) RAZE_FOR16(M, 9)         \
    RAZE_FOR16(M, A) RAZE_FOR16(M, B) RAZE_FOR16(M, C) RAZE_FOR16(M, D) RAZE_FOR16(M, E)         \
    RAZE_FOR16(M, F)
// clang-format on
#define RAZE_LABEL_ADDRESS(code) &&opcode_##code,
#define RAZE_OPCODE(code)                                        \
    opcode_##code : run.ExecMain<0>(0x##code);                   \
    run.t.Fetch();                                               \
    if (run.t.v < 0) goto* processor.opcodeLabels[run.Fetch8()]; \
    continue;

[[gnu::noinline, gnu::flatten]] int Z80Run::Run(Z80& processor, int cycles) {
    static void* const kOpcodes[256] = {RAZE_FOR256(RAZE_LABEL_ADDRESS)};
    if (!processor.opcodeLabels[0]) std::memcpy(processor.opcodeLabels, kOpcodes, sizeof kOpcodes);
    Z80Run run(processor);
    run.t.Fetch();  // as an instruction before it would have: Enter takes it back
    while (run.Enter<false>(cycles)) {
        run.t.Fetch();
        goto* processor.opcodeLabels[run.Fetch8()];
        RAZE_FOR256(RAZE_OPCODE)
    }
    return run.T();
}

#undef RAZE_OPCODE
#undef RAZE_LABEL_ADDRESS
#undef RAZE_FOR256
#undef RAZE_FOR16

// With the fetch callback before every instruction the shared jump is no
// cost worth a second copy of every opcode.
[[gnu::noinline, gnu::flatten]] int Z80Run::RunHooked(Z80& processor, int cycles) {
    Z80Run run(processor);
    run.t.Fetch();  // as in Run
    while (run.Enter<true>(cycles)) {
        run.t.Fetch();
        do {
            run.ExecMain<0>(run.Fetch8());
            run.t.Fetch();
        } while (run.t.v < 0);
    }
    return run.T();
}

}  // namespace raze
