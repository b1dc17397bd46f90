// Z80Run: the instruction interpreter, built by Emulate for one run over the
// processor's state and bus tables. The run works on its own copy of the
// registers, which no byte written through a page pointer can reach, so the
// compiler keeps them in host registers; the copy is handed back to the
// processor around each callback and when the run ends, so every callback sees
// the registers as they are. That hand-over makes every handled memory access
// dearer (z80bench --handlers), a price paid only on pages without RAM.
#pragma once

#include "Z80.h"

namespace raze {

class Z80Run {
public:
    explicit Z80Run(Z80& processor) : s(processor.s), cpu(processor), pc(processor.s.pc.w) { Look(); }
    ~Z80Run() { Publish(); }

    // Runs whole instructions until `cycles` T-states have been used or a
    // stop is requested; returns the T-states run.
    int Run(int cycles);

    Z80State s;

private:
    // Bus access.
    uint8_t Fetch8() {
        uint16_t a = pc++;
        return cpu.fetchPage[a >> 8][a & 0xFF];
    }
    uint16_t Fetch16() {
        uint8_t lo = Fetch8();
        return static_cast<uint16_t>(lo | (Fetch8() << 8));
    }
    uint8_t Read(uint16_t a) {
        const uint8_t* page = cpu.readPage[a >> 8];
        if (page) return page[a & 0xFF];
        uint8_t v;
        Callback([&] { v = cpu.readers[a >> 8](cpu.ctx, a); });
        return v;
    }
    void Write(uint16_t a, uint8_t v) {
        uint8_t* page = cpu.writePage[a >> 8];
        if (page)
            page[a & 0xFF] = v;
        else
            Callback([&] { cpu.writers[a >> 8](cpu.ctx, a, v); });
    }
    uint8_t In(uint16_t port) {
        uint8_t v;
        Callback([&] { v = cpu.inHandler(cpu.ctx, port); });
        return v;
    }
    void Out(uint16_t port, uint8_t v) {
        Callback([&] { cpu.outHandler(cpu.ctx, port, v); });
    }
    // A callback sees the registers in the processor's state and may change
    // them there.
    template <class F>
    void Callback(F call) {
        Publish();
        call();
        s = cpu.s;
        pc = s.pc.w;
        Look();
    }
    // The fetch callback runs before every instruction while it is set and
    // seldom changes a register: the run takes them back only if it did.
    void FetchCallback() {
        uint32_t edits = cpu.stateEdits;
        Publish();
        cpu.fetchCallback(cpu.ctx, pc);
        if (cpu.stateEdits != edits) {
            s = cpu.s;
            pc = s.pc.w;
        }
        Look();
    }
    // Everything the loop head must look at, folded into one flag so that the
    // head tests one byte; set again wherever any of them may have changed.
    void Look() {
        attention = cpu.stopRequested | s.halted | s.irqLine | s.eiDelay | (cpu.fetchCallback != nullptr) |
                    (cpu.stopAtStep != 0);
    }
    void Publish() {
        cpu.s = s;
        cpu.s.pc.w = pc;
    }
    uint16_t Read16(uint16_t a) {
        uint8_t lo = Read(a);
        return static_cast<uint16_t>(lo | (Read(static_cast<uint16_t>(a + 1)) << 8));
    }
    void Write16(uint16_t a, uint16_t v) {
        Write(a, static_cast<uint8_t>(v));
        Write(static_cast<uint16_t>(a + 1), static_cast<uint8_t>(v >> 8));
    }
    void Push(uint16_t v);
    uint16_t Pop();

    // Instruction groups; X selects HL (0), IX (1) or IY (2).
    template <int X>
    void ExecMain(uint8_t op);
    void ExecIndexed(uint8_t prefix);
    template <int X>
    RegPair& XY();
    template <int X>
    uint16_t MemOperand();
    template <int X, int R>
    uint8_t& Reg8();
    template <int C>
    bool Cond() const;
    template <int X, int D, int S>
    void LoadReg();
    template <int X, int K, int S>
    void AluReg();
    template <int C>
    void JumpRelative();
    template <int C>
    void Jump();
    template <int C>
    void Call();
    template <int C>
    void Return();
    void Restart(uint16_t address);
    uint8_t& RegByCode(int code);
    void ExecCB();
    void ExecIndexCB(uint16_t address);
    void ExecED(uint8_t op);
    void AcceptInterrupt();
    void RunHalted(int cycles);

    // Arithmetic and logic, each setting the flags as the chip does.
    void Add8(uint8_t v, uint8_t carry);
    void Sub8(uint8_t v, uint8_t carry);
    void Cp8(uint8_t v);
    void And8(uint8_t v);
    void Xor8(uint8_t v);
    void Or8(uint8_t v);
    void Alu(int kind, uint8_t v);
    uint8_t Inc8(uint8_t v);
    uint8_t Dec8(uint8_t v);
    uint16_t Add16(uint16_t a, uint16_t b);
    void Adc16(uint16_t v);
    void Sbc16(uint16_t v);
    uint8_t Rotate(int kind, uint8_t v);
    void Bit(int n, uint8_t v, uint8_t xy);
    void Daa();
    void SetF(uint8_t f) {
        s.af.b.l = f;
        s.q = f;
    }
    void BlockLoad(int dir);
    void BlockCompare(int dir);
    void BlockIn(int dir);
    void BlockOut(int dir);

    Z80& cpu;
    uint16_t pc;
    int t = 0;  // T-states run so far
    uint8_t qPrev = 0;
    bool attention = true;
};

}  // namespace raze
