// Z80Run: the instruction interpreter, built by Emulate for one run over the
// processor's state and bus tables. The run works on its own copy of the
// registers, all plain scalars that nothing outside the run can reach (no byte
// written through a page pointer, no reference chosen at run time), so the
// compiler is free to keep them in host registers. The copy is handed to the
// processor before each callback, taken back after it only when the callback
// changed something, and handed back when the run ends: every callback sees
// the registers as they are.
#pragma once

#include <bit>
#include <cstring>
#include <exception>
#include <type_traits>

#include "Z80.h"

namespace raze {

// Two bytes of a page, low byte first, in one host access.
static_assert(std::endian::native == std::endian::little, "a page's two bytes are read as one word");
inline uint16_t Load16(const uint8_t* bytes) {
    uint16_t v;
    std::memcpy(&v, bytes, 2);
    return v;
}
inline void Store16(uint8_t* bytes, uint16_t v) { std::memcpy(bytes, &v, 2); }

// A call into the machine: a data or port handler.
template <class Handler>
inline uintptr_t Forward(Handler handler, void* context, uintptr_t address, uintptr_t value) {
    if constexpr (std::is_same_v<Handler, ReadHandler>) {  // also InHandler
        return handler(context, static_cast<uint16_t>(address));
    } else {
        static_assert(std::is_same_v<Handler, WriteHandler>);  // also OutHandler
        handler(context, static_cast<uint16_t>(address), static_cast<uint8_t>(value));
        return 0;
    }
}

// Every call an instruction makes into the machine goes through CallMachine.
// Where the build defines RAZE_CALLS_KEEP_REGISTERS (GCC on x86-64, see
// CMakeLists.txt) it calls, from assembly, a thunk that saves every register
// it or the machine touches, its arguments too, and the assembly tells the
// compiler that only the result register changes: the interpreter keeps its
// registers in host registers across calls it seldom makes, where an ordinary
// call would have it keep them in memory. The interpreter is built with
// general registers only, so the SSE registers the machine may change hold
// nothing of it, and without the red zone below the stack pointer, which the
// call's return address would overwrite; the thunk aligns the stack itself.
// An exception cannot unwind through the assembly: the thunk keeps it, the
// access it failed reads FFh, the instruction runs to its end (a later
// access may call a handler again), the run stops and Emulate throws it. (An
// ordinary call, where the build has no thunks, lets it unwind at once.) For
// the same reason a thread must not be cancelled inside a handler.
inline thread_local std::exception_ptr handlerFailure;  // of the run on this thread
inline thread_local Z80* runningProcessor = nullptr;    // the run that called the thunk
#if defined(RAZE_CALLS_KEEP_REGISTERS)
template <class Handler>
[[gnu::noinline, gnu::no_caller_saved_registers, gnu::force_align_arg_pointer]] uintptr_t ForwardKeepingRegisters(
    Handler handler, void* context, uintptr_t address, uintptr_t value) {
    try {
        return Forward(handler, context, address, value);
    } catch (...) {
        if (!handlerFailure) handlerFailure = std::current_exception();
        runningProcessor->StopEmulating();
        return 0xFF;
    }
}
template <class Handler>
inline uintptr_t CallMachine(Handler handler, void* context, uintptr_t address, uintptr_t value = 0) {
    uintptr_t result;
    asm volatile("call %P[thunk]"
                 : "=a"(result)
                 : "D"(handler), "S"(context), "d"(address), "c"(value), [thunk] "i"(ForwardKeepingRegisters<Handler>)
                 : "memory", "cc");
    return result;
}
#else
template <class Handler>
inline uintptr_t CallMachine(Handler handler, void* context, uintptr_t address, uintptr_t value = 0) {
    return Forward(handler, context, address, value);
}
#endif

// A register held in a whole host register (pointer-sized): every store
// truncates to the register's width, so a value read needs no widening, not
// even to index memory.
template <uint32_t Mask>
class HostRegister {
public:
    HostRegister() = default;
    HostRegister(uintptr_t v) : v_(v & Mask) {}
    operator uintptr_t() const { return v_; }
    HostRegister& operator++() {
        v_ = (v_ + 1) & Mask;
        return *this;
    }
    HostRegister& operator--() {
        v_ = (v_ - 1) & Mask;
        return *this;
    }
    uintptr_t operator++(int) {
        uintptr_t old = v_;
        ++*this;
        return old;
    }

private:
    uintptr_t v_ = 0;
};
using Word = HostRegister<0xFFFF>;
using Byte = HostRegister<0xFF>;

// The registers instructions work on: the run's own copy. The rest of the
// state (the alternate set, I, MEMPTR, the interrupt flags, halt) stays in
// the processor, where the instructions that use it find it; MEMPTR is
// written often but seldom read, so it costs only a store.
struct RunRegisters {
    Word pc, sp, bc, de, hl, ix, iy;
    Byte a, f;

    uint16_t AF() const { return static_cast<uint16_t>((a << 8) | f); }
    void SetAF(uint16_t v) {
        a = v >> 8;
        f = v;
    }
};

// The registers a run keeps of its own, copied between its copy and the
// processor's state in either direction.
template <class To, class From>
inline void CopyRegisters(To& to, const From& from) {
    to.pc = from.pc;
    to.sp = from.sp;
    to.bc = from.bc;
    to.de = from.de;
    to.hl = from.hl;
    to.ix = from.ix;
    to.iy = from.iy;
    to.a = from.a;
    to.f = from.f;
}

class Z80Run {
public:
    explicit Z80Run(Z80& processor) : cpu(processor) {
        mark = 0;
        Load();
    }
    ~Z80Run() { Publish(); }

    // Run whole instructions until `cycles` T-states have been used or a
    // stop is requested, and return the T-states run. Run stops short, before
    // anything else, when a fetch callback is set; RunHooked calls it.
    static int Run(Z80& processor, int cycles);
    static int RunHooked(Z80& processor, int cycles);

private:
    // Deals with what the loop head must look at (stops, HALT, the fetch
    // callback, interrupts) and sets where the plain instructions end; false
    // when the run is over.
    template <bool Hooked>
    bool Enter(int cycles);
    // Bus access; every address is below 10000h.
    uint8_t Fetch8() {
        uintptr_t a = s.pc++;
        return *reinterpret_cast<const uint8_t*>(cpu.fetchAt[a >> 8] + a);
    }
    // Two bytes in one page are read with one page lookup.
    uint16_t Fetch16() {
        uintptr_t a = s.pc;
        s.pc = a + 2;
        const auto* bytes = reinterpret_cast<const uint8_t*>(cpu.fetchAt[a >> 8] + a);
        if (static_cast<uint8_t>(a) != 0xFF) [[likely]]
            return Load16(bytes);
        uintptr_t next = (a + 1) & 0xFFFF;
        return static_cast<uint16_t>(bytes[0] | (*reinterpret_cast<const uint8_t*>(cpu.fetchAt[next >> 8] + next) << 8));
    }
    uint8_t Read(uintptr_t a) {
        if (uintptr_t at = cpu.readAt[a >> 8]) [[likely]]
            return *reinterpret_cast<const uint8_t*>(at + a);
        uint32_t edits = Publish();
        auto v = static_cast<uint8_t>(CallMachine(cpu.readers[a >> 8], cpu.ctx, a));
        TakeBack(edits);
        return v;
    }
    void Write(uintptr_t a, uint8_t v) {
        if (uintptr_t at = cpu.writeAt[a >> 8]) [[likely]] {
            *reinterpret_cast<uint8_t*>(at + a) = v;
            return;
        }
        uint32_t edits = Publish();
        CallMachine(cpu.writers[a >> 8], cpu.ctx, a, v);
        TakeBack(edits);
    }
    uint8_t In(uint16_t port) {
        uint32_t edits = Publish();
        auto v = static_cast<uint8_t>(CallMachine(cpu.inHandler, cpu.ctx, port));
        TakeBack(edits);
        return v;
    }
    void Out(uint16_t port, uint8_t v) {
        uint32_t edits = Publish();
        CallMachine(cpu.outHandler, cpu.ctx, port, v);
        TakeBack(edits);
    }
    // Called directly, not through a thunk: it runs before every instruction
    // while the debugger has breakpoints, where a thunk saving every register
    // cost 30 % of the speed. Only the run with the callback has this call
    // (Emulate).
    void FetchCallback() {
        uint32_t edits = Publish();
        cpu.fetchCallback(cpu.ctx, s.pc);
        TakeBack(edits);
    }
    // A callback sees the registers in the processor's state and may change
    // them there, or anything else the loop head looks at.
    uint32_t Publish() {
        Z80State& to = cpu.s;
        CopyRegisters(to, s);
        to.rCount = static_cast<uint8_t>(rBase + M1());
        to.q = Q(M1());
        to.steps = Steps();
        return cpu.edits;
    }
    void TakeBack(uint32_t edits) {
        if (cpu.edits != edits) [[unlikely]]
            Load();
    }
    void Load() {
        const Z80State& from = cpu.s;
        CopyRegisters(s, from);
        rBase = from.rCount;
        qLoaded = from.q;
        stepsBase = from.steps;
        t.DropFetches();
        fetchBase = extra = 0;
        fSetAt = kNever;
        fSetInClock = kNone;
        Look();
    }
    // Everything the loop head must look at, folded into one flag; set again
    // wherever any of them may have changed. While it is set the run of
    // plain instructions ends after the one under way (t rises to 0).
    void Look() {
        attention = cpu.stopRequested | cpu.s.halted | cpu.s.irqLine | cpu.s.eiDelay | (cpu.fetchCallback != nullptr) |
                    (cpu.stopAtStep != 0);
        if (attention) Attend();
    }
    void Attend() {
        attention = true;
        mark = T();
        t.SetTStates(0);
    }
    uint16_t Read16(uintptr_t a) {
        if (uint16_t v; ReadInPlace16(a, v)) [[likely]]
            return v;
        uint8_t lo = Read(a);
        return static_cast<uint16_t>(lo | (Read(static_cast<uint16_t>(a + 1)) << 8));
    }
    // The low byte first, as LD (nn),rr writes.
    void Write16(uintptr_t a, uint16_t v) {
        if (WriteInPlace16(a, v)) [[likely]]
            return;
        Write(a, static_cast<uint8_t>(v));
        Write(static_cast<uint16_t>(a + 1), static_cast<uint8_t>(v >> 8));
    }
    // Both bytes from one page mapped in place; false, nothing read, otherwise.
    bool ReadInPlace16(uintptr_t a, uint16_t& v) {
        uintptr_t at = cpu.readAt[a >> 8];
        if (!at || static_cast<uint8_t>(a) == 0xFF) return false;
        v = Load16(reinterpret_cast<const uint8_t*>(at + a));
        return true;
    }
    // Both bytes into one page mapped in place; false, nothing written, otherwise.
    bool WriteInPlace16(uintptr_t a, uint16_t v) {
        uintptr_t at = cpu.writeAt[a >> 8];
        if (!at || static_cast<uint8_t>(a) == 0xFF) return false;
        Store16(reinterpret_cast<uint8_t*>(at + a), v);
        return true;
    }
    void Push(uint16_t v);
    uint16_t Pop();

    // Instruction groups; X selects HL (0), IX (1) or IY (2).
    template <int X>
    void ExecMain(uint8_t op);
    void ExecIndexed(uint8_t prefix);
    template <int X>
    Word& XY();
    template <int X>
    uint16_t MemOperand();
    // Registers by their 3-bit code (6, the memory operand, excluded); under
    // a DD/FD prefix (X) H and L are the index halves.
    template <int X, int R>
    uint8_t Get8();
    template <int X, int R>
    void Set8(uint8_t v);
    uint8_t Get8(int code);
    void Set8(int code, uint8_t v);
    uint16_t Pair(int code);
    void SetPair(int code, uint16_t v);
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
    void ExecCB();
    void ExecIndexCB(uint16_t address);
    void ExecED(uint8_t op);
    void AcceptInterrupt();
    template <bool Hooked>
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
    void IncHi(Word& pair);
    void DecHi(Word& pair);
    uint16_t Add16(uint16_t a, uint16_t b);
    void Adc16(uint16_t v);
    void Sbc16(uint16_t v);
    uint8_t Rotate(int kind, uint8_t v);
    void Bit(int n, uint8_t v, uint8_t xy);
    void Daa();
    // The clock as it stands is all a flag-setting instruction stores.
    void SetF(uint8_t f) {
        s.f = f;
        fSetInClock = t.v;
    }
    // Q as it stood after that many opcode fetches: F if the instruction then
    // under way or just run wrote it, else 0.
    uint8_t Q(uint64_t fetches) const {
        uint64_t at = fSetInClock != kNone ? FetchesAt(fSetInClock) : fSetAt;
        if (at == fetches) return s.f;
        return fetches == 0 ? qLoaded : 0;
    }
    // Q before this instruction; under a DD or FD prefix, before its first
    // prefix, which writes no flags of its own.
    template <int X>
    uint8_t QBefore() const {
        return Q(X ? FetchesAt(indexedFrom) : M1() - 1);
    }
    // An opcode fetch that does not begin an instruction (a prefix): R
    // counts it, the step count does not.
    void ExtraFetch() {
        t.Fetch();
        ++extra;
    }
    // Opcode fetches since the state was loaded.
    uint64_t M1() const { return FetchesAt(t.v); }
    uint64_t FetchesAt(int64_t clock) const { return fetchBase + (clock & Clock::kFetchMask); }
    // Moves the fetches counted in the clock to fetchBase once they fill half
    // its bits, so that a run of plain instructions after it cannot overflow
    // them into the T-states. (Not at every loop head: with a fetch callback
    // each instruction passes one.)
    void SettleFetches() {
        if ((t.v & Clock::kFetchMask) < kSettleFetches) return;
        SettleFlagWrite();
        fetchBase = M1();
        t.DropFetches();
    }
    void SettleFlagWrite() {
        if (fSetInClock != kNone) {
            fSetAt = FetchesAt(fSetInClock);
            fSetInClock = kNone;
        }
    }
    uint64_t Steps() const { return stepsBase + M1() - extra; }
    uint8_t R() const { return static_cast<uint8_t>((cpu.s.r7 & 0x80) | ((rBase + M1()) & 0x7F)); }
    void SetR(uint8_t v) {
        cpu.s.r7 = v;
        rBase = static_cast<uint8_t>(v - M1());
    }
    void BlockLoad(int dir);
    void BlockCompare(int dir);
    void BlockIn(int dir);
    void BlockOut(int dir);
    void RepeatBlock();

    RunRegisters s;
    Z80& cpu;
    // T-states and opcode fetches in one host register, so that an
    // instruction counts both with one add: the fetches in the low bits, the
    // T-states above them. The run has used mark + t.TStates() T-states, and
    // plain instructions run on while the T-states are below 0: the host's
    // add sets the sign the loop tests, so the count costs no compare. Each
    // instruction counts the next one's fetch with its own T-states, and the
    // loop head takes back the one that did not happen (Enter). A run of plain
    // instructions is kept short enough that its fetches never reach the
    // T-states.
    struct Clock {
        static constexpr int kFetchBits = 24;
        static constexpr int64_t kFetchMask = (int64_t{1} << kFetchBits) - 1;
        static constexpr int64_t kTState = int64_t{1} << kFetchBits;
        int64_t v = 0;
        void operator+=(int tStates) { v += tStates * kTState; }
        void Fetch() { ++v; }
        void Unfetch() { --v; }
        int TStates() const { return static_cast<int>(v >> kFetchBits); }
        void SetTStates(int tStates) { v = (v & kFetchMask) + tStates * kTState; }
        void DropFetches() { v &= ~kFetchMask; }
    };
    static constexpr int64_t kSettleFetches = int64_t{1} << (Clock::kFetchBits - 1);
    // At 4 or more T-states a fetch, a run of plain instructions adds at most
    // a quarter of what the clock's fetch bits hold, to less than a half left
    // after settling: they never fill.
    static constexpr int kPlainRunTStates = 1 << Clock::kFetchBits;
    Clock t;
    int& mark = cpu.runCounts.mark;  // seldom used: left in memory
    int T() const { return mark + t.TStates(); }
    bool attention = true;
    // For R, Q and the step count: the opcode fetches since the state was
    // loaded (fetchBase and those in the clock), those that began no
    // instruction, and the fetch count when F was last written (in fSetAt,
    // or the clock as it stood, in fSetInClock, if F was written since the
    // fetches were last settled).
    static constexpr uint64_t kNever = ~uint64_t{0};
    static constexpr int64_t kNone = INT64_MIN;
    uint64_t& fetchBase = cpu.runCounts.fetchBase;
    uint64_t& extra = cpu.runCounts.extra;
    uint64_t& fSetAt = cpu.runCounts.fSetAt;
    int64_t& fSetInClock = cpu.runCounts.fSetInClock;
    uint64_t& stepsBase = cpu.runCounts.stepsBase;
    int64_t& indexedFrom = cpu.runCounts.indexedFrom;  // the clock before the prefixes of a DD/FD instruction
    uint8_t& rBase = cpu.runCounts.rBase;              // R's bits 0-6 are rBase + M1()
    uint8_t& qLoaded = cpu.runCounts.qLoaded;          // Q as loaded, before the first instruction
};

// The high and low bytes of a register pair.
inline uint8_t Hi(uint32_t pair) { return static_cast<uint8_t>(pair >> 8); }
inline uint8_t Lo(uint32_t pair) { return static_cast<uint8_t>(pair); }
inline void SetHi(Word& pair, uint8_t v) { pair = (pair & 0x00FF) | (v << 8); }
inline void SetLo(Word& pair, uint8_t v) { pair = (pair & 0xFF00) | v; }

}  // namespace raze
