// The Z80 processor behind the raze API: registers, the bus tables and the
// instruction interpreter. raze.h's functions drive one instance of it; tests
// may build their own.
#pragma once

#include <bit>
#include <cstdint>

#include "raze.h"

namespace raze {

static_assert(std::endian::native == std::endian::little, "register pairs assume a little-endian host");

union RegPair {
    uint16_t w;
    struct {
        uint8_t l, h;
    } b;
};

struct Z80State {
    RegPair af{}, bc{}, de{}, hl{}, ix{}, iy{}, sp{}, pc{};
    RegPair af2{}, bc2{}, de2{}, hl2{};
    RegPair wz{};         // MEMPTR
    uint8_t i = 0;
    uint8_t r7 = 0;       // bit 7 of R, changed only by LD R,A
    uint8_t rCount = 0;   // bits 0-6 of R count opcode fetches
    uint8_t iff1 = 0, iff2 = 0, im = 0;
    bool halted = false;
    bool eiDelay = false;  // the instruction after EI runs before an interrupt is taken
    uint8_t q = 0;         // flags written by the last instruction, 0 when it wrote none
    bool irqLine = false;
    uint8_t irqVector = 0xFF;

    uint8_t R() const { return static_cast<uint8_t>((r7 & 0x80) | (rCount & 0x7F)); }
    void SetR(uint8_t value) { r7 = rCount = value; }
};

class Z80 {
public:
    Z80();

    void SetContext(void* context) { ctx = context; }
    void ClearMap();
    bool MapFetch(uint16_t start, uint16_t end, const uint8_t* bytes);
    bool AddRead(uint16_t start, uint16_t end, ReadHandler handler);
    bool AddWrite(uint16_t start, uint16_t end, WriteHandler handler);
    bool MapRead(uint16_t start, uint16_t end, const uint8_t* bytes);
    bool MapWrite(uint16_t start, uint16_t end, uint8_t* bytes);
    void SetIn(InHandler handler) { inHandler = handler ? handler : NoIn; }
    void SetOut(OutHandler handler) { outHandler = handler ? handler : NoOut; }
    void SetFetchCallback(FetchCallback handler) { fetchCallback = handler; }

    void Reset();
    int Emulate(int cycles);
    void StopEmulating() { stopRequested = true; }
    void RaiseIRQ(uint8_t vector) { s.irqLine = true; s.irqVector = vector; }
    void LowerIRQ() { s.irqLine = false; }

    uint32_t GetReg(int reg) const;
    void SetReg(int reg, uint32_t value);

    Z80State& State() { return s; }
    const Z80State& State() const { return s; }

private:
    static uint8_t NoRead(void*, uint16_t) { return 0xFF; }
    static void NoWrite(void*, uint16_t, uint8_t) {}
    static uint8_t NoIn(void*, uint16_t) { return 0xFF; }
    static void NoOut(void*, uint16_t, uint8_t) {}

    // Bus access.
    uint8_t Fetch8() {
        uint16_t a = s.pc.w++;
        return fetchPage[a >> 8][a & 0xFF];
    }
    uint16_t Fetch16() {
        uint8_t lo = Fetch8();
        return static_cast<uint16_t>(lo | (Fetch8() << 8));
    }
    uint8_t Read(uint16_t a) {
        const uint8_t* page = readPage[a >> 8];
        return page ? page[a & 0xFF] : readers[a >> 8](ctx, a);
    }
    void Write(uint16_t a, uint8_t v) {
        uint8_t* page = writePage[a >> 8];
        if (page)
            page[a & 0xFF] = v;
        else
            writers[a >> 8](ctx, a, v);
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
    template <int X> void ExecMain(uint8_t op);
    template <int X> void ExecIndexed(uint8_t op);
    template <int X> RegPair& XY();
    template <int X> uint16_t MemOperand();
    template <int X, int R> uint8_t& Reg8();
    template <int C> bool Cond() const;
    template <int X, int D, int S> void LoadReg();
    template <int X, int K, int S> void AluReg();
    template <int C> void JumpRelative();
    template <int C> void Jump();
    template <int C> void Call();
    template <int C> void Return();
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

    Z80State s;
    int t = 0;  // T-states run in the current Emulate call
    uint8_t qPrev = 0;
    bool stopRequested = false;

    void* ctx = nullptr;
    const uint8_t* fetchPage[256];
    ReadHandler readers[256];
    WriteHandler writers[256];
    // Pages read or written in place; null where the handler serves the page.
    const uint8_t* readPage[256];
    uint8_t* writePage[256];
    InHandler inHandler = NoIn;
    OutHandler outHandler = NoOut;
    FetchCallback fetchCallback = nullptr;
};

}  // namespace raze
