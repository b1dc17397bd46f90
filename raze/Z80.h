// The Z80 processor behind the raze API: registers and the bus tables; the
// interpreter is Z80Run. raze.h's functions drive one instance of it; tests
// may build their own.
#pragma once

#include <cstdint>

#include "Z80Flags.h"
#include "raze.h"

namespace raze {

// Every register a plain scalar: pairs are 16-bit words, A and F separate bytes.
struct Z80State {
    uint16_t pc = 0, sp = 0;
    uint16_t bc = 0, de = 0, hl = 0, ix = 0, iy = 0;
    uint8_t a = 0, f = 0;
    uint16_t af2 = 0, bc2 = 0, de2 = 0, hl2 = 0;  // the alternate set; AF' as A' << 8 | F'
    uint16_t wz = 0;                              // MEMPTR
    uint8_t i = 0;
    uint8_t r7 = 0;      // bit 7 of R, changed only by LD R,A
    uint8_t rCount = 0;  // bits 0-6 of R count opcode fetches
    uint8_t iff1 = 0, iff2 = 0, im = 0;
    bool halted = false;
    bool eiDelay = false;  // the instruction after EI runs before an interrupt is taken
    uint8_t q = 0;         // flags written by the last instruction, 0 when it wrote none
    bool irqLine = false;
    uint8_t irqVector = 0xFF;
    // Instructions run and interrupts taken since the processor was made: a
    // position in the run that a replay can stop at.
    uint64_t steps = 0;

    uint16_t AF() const { return static_cast<uint16_t>((a << 8) | f); }
    void SetAF(uint16_t v) {
        a = static_cast<uint8_t>(v >> 8);
        f = static_cast<uint8_t>(v);
    }
    uint8_t R() const { return static_cast<uint8_t>((r7 & 0x80) | (rCount & 0x7F)); }
    void SetR(uint8_t value) { r7 = rCount = value; }
};

class Z80 {
public:
    static constexpr uintptr_t kHandled = 0;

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
    void SetFetchCallback(FetchCallback handler) {
        ++edits;
        fetchCallback = handler;
    }

    void Reset();
    static constexpr int kOvershootRoom = 64;  // see _z80_emulate
    int Emulate(int cycles);
    void StopEmulating() {
        ++edits;
        stopRequested = true;
    }
    void StopAtStep(uint64_t step) {
        ++edits;
        stopAtStep = step;
    }
    void RaiseIRQ(uint8_t vector) {
        ++edits;
        s.irqLine = true;
        s.irqVector = vector;
    }
    void LowerIRQ() {
        ++edits;
        s.irqLine = false;
    }

    uint32_t GetReg(int reg) const;
    void SetReg(int reg, uint32_t value);

    Z80State& State() {
        ++edits;
        return s;
    }
    const Z80State& State() const { return s; }

private:
    static uint8_t NoRead(void*, uint16_t) { return 0xFF; }
    static void NoWrite(void*, uint16_t, uint8_t) {}
    static uint8_t NoIn(void*, uint16_t) { return 0xFF; }
    static void NoOut(void*, uint16_t, uint8_t) {}

    // Emulate runs a Z80Run over this state and these tables.
    friend class Z80Run;
    Z80State s;
    // Counts the changes made from outside a run to `s` and to what the run
    // looks at before an instruction (a stop, the fetch callback), so that a
    // run takes its registers back after a callback only when it changed them.
    uint32_t edits = 0;
    bool stopRequested = false;
    uint64_t stopAtStep = 0;  // 0: none

    void* ctx = nullptr;
    // The opcode byte at address A of page P is at fetchAt[P] + A: the page's
    // host address less the page's start, so a fetch adds no offset.
    uintptr_t fetchAt[256];
    ReadHandler readers[256];
    WriteHandler writers[256];
    // As fetchAt for data read or written in place; kHandled where the
    // handler serves the page.
    uintptr_t readAt[256];
    uintptr_t writeAt[256];
    InHandler inHandler = NoIn;
    OutHandler outHandler = NoOut;
    FetchCallback fetchCallback = nullptr;

    // The counts a run keeps of R, Q and its steps, and the T-states it has
    // set aside (Z80Run.h), in memory: instructions seldom read them back
    // (flag-setting ones only store the clock), and the run's host registers
    // are spent on the Z80 registers.
    struct RunCounts {
        uint64_t fetchBase, extra, fSetAt, stepsBase;
        int64_t fSetInClock, indexedFrom;
        int mark;
        uint8_t rBase, qLoaded;
    } runCounts{};
    // The run's label for each opcode (Z80Execute.cpp), copied here by the
    // first run: reached through the processor, which the run keeps in a
    // register, a jump takes one load, where the position-independent
    // table's own address costs one more instruction.
    void* opcodeLabels[256] = {};
    // The flag tables, a copy for each processor for the same reason: a
    // lookup through the processor needs no instruction for the table's
    // address.
    FlagTables flags = kFlags;
};

// The one processor behind raze.h's functions.
Z80& Processor();

}  // namespace raze
