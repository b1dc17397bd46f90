// The behaviours of the core's interface that the emulator relies on, driven
// through the _z80_ functions as the emulator drives them.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <limits>
#include <stdexcept>
#include <utility>
#include <vector>

#include "Z80.h"
#include "raze.h"

namespace raze::test {
namespace {

struct Bus {
    std::array<uint8_t, 0x10000> ram{};
    std::vector<uint16_t> fetches;            // every address the fetch callback saw
    std::vector<uint16_t> pcAtRead;           // PC reported during each data read
    std::vector<uint16_t> portsIn, portsOut;  // full 16-bit ports
    std::function<void(uint16_t)> onFetch;    // extra work a test does in the callback
    bool failNextIn = false;                  // the next port read throws
};

class CoreInterface : public ::testing::Test {
protected:
    void SetUp() override {
        _z80_set_context(&bus);
        _z80_init_memmap();
        ASSERT_TRUE(_z80_map_fetch(0x0000, 0xFFFF, bus.ram.data()));
        ASSERT_TRUE(_z80_add_read(0x0000, 0xFFFF, Z80_MAP_HANDLED, [](void* c, uint16_t a) {
            auto& b = *static_cast<Bus*>(c);
            b.pcAtRead.push_back(static_cast<uint16_t>(_z80_get_reg(Z80_REG_PC)));
            return b.ram[a];
        }));
        ASSERT_TRUE(_z80_add_write(0x0000, 0xFFFF, Z80_MAP_HANDLED,
                                   [](void* c, uint16_t a, uint8_t v) { static_cast<Bus*>(c)->ram[a] = v; }));
        _z80_set_in([](void* c, uint16_t port) {
            static_cast<Bus*>(c)->portsIn.push_back(port);
            return uint8_t{0x5A};
        });
        _z80_set_out([](void* c, uint16_t port, uint8_t) { static_cast<Bus*>(c)->portsOut.push_back(port); });
        _z80_set_fetch_callback([](void* c, uint16_t pc) {
            auto& b = *static_cast<Bus*>(c);
            b.fetches.push_back(pc);
            if (b.onFetch) b.onFetch(pc);
        });
        _z80_end_memmap();
        _z80_lower_IRQ();
        _z80_reset();
    }

    void Load(uint16_t address, std::initializer_list<uint8_t> bytes) {
        for (uint8_t b : bytes) bus.ram[address++] = b;
    }

    Bus bus;
};

TEST_F(CoreInterface, ResetStartsAtZeroWithInterruptsOff) {
    EXPECT_EQ(_z80_get_reg(Z80_REG_PC), 0u);
    EXPECT_EQ(_z80_get_reg(Z80_REG_IFF1), 0u);
    EXPECT_EQ(_z80_get_reg(Z80_REG_IM), 0u);
    EXPECT_EQ(_z80_get_reg(Z80_REG_HALTED), 0u);
}

TEST_F(CoreInterface, EmulateRunsWholeInstructionsAndReturnsTheCyclesRun) {
    Load(0x0000, {0x21, 0x34, 0x12,   // LD HL,1234h   10
                  0x23,               // INC HL         6
                  0x00,               // NOP            4
                  0x18, 0xFE});       // JR $          12
    EXPECT_EQ(_z80_emulate(11), 16);  // LD then INC: the count is passed, not cut
    EXPECT_EQ(_z80_get_reg(Z80_REG_HL), 0x1235u);
    EXPECT_EQ(_z80_emulate(1), 4);
    EXPECT_EQ(_z80_emulate(100), 108);  // nine JRs
    EXPECT_EQ(_z80_get_reg(Z80_REG_PC), 5u);
}

TEST_F(CoreInterface, StopFromTheFetchCallbackReturnsAfterTheCurrentInstruction) {
    Load(0x0000, {0x3E, 0x01,  // LD A,1
                  0x3C,        // INC A
                  0x3C,        // INC A
                  0x3C});      // INC A
    bus.onFetch = [](uint16_t pc) {
        if (pc == 0x0002) _z80_stop_emulating();
    };
    EXPECT_EQ(_z80_emulate(1000), 7 + 4);
    EXPECT_EQ(_z80_get_reg(Z80_REG_AF) >> 8, 2u);  // the INC at 0002h ran, the next did not
    EXPECT_EQ(_z80_get_reg(Z80_REG_PC), 3u);
    bus.onFetch = nullptr;
    EXPECT_EQ(_z80_emulate(4), 4);  // a new call is not stopped by the old request
}

TEST_F(CoreInterface, InterruptRaisedWhileDisabledIsTakenOneInstructionAfterEi) {
    Load(0x0000, {0xED, 0x56,  // IM 1
                  0x00,        // NOP
                  0xFB,        // EI
                  0x00,        // NOP: runs before the interrupt is taken
                  0x00});      // NOP: never runs
    Load(0x0038, {0x76});      // HALT
    _z80_set_reg(Z80_REG_SP, 0x8000);
    _z80_raise_IRQ(0xFF);
    EXPECT_NE(_z80_get_reg(Z80_REG_IRQL), 0u);
    _z80_emulate(8 + 4 + 4 + 4 + 13);
    EXPECT_EQ(_z80_get_reg(Z80_REG_PC), 0x0038u);
    EXPECT_EQ(bus.ram[0x7FFE], 0x05);  // the return address is the second NOP
    EXPECT_EQ(bus.ram[0x7FFF], 0x00);
    EXPECT_EQ(_z80_get_reg(Z80_REG_IFF1), 0u);
    EXPECT_NE(_z80_get_reg(Z80_REG_IRQL), 0u);  // a level line: the device lowers it
    _z80_lower_IRQ();
    EXPECT_EQ(_z80_get_reg(Z80_REG_IRQL), 0u);
}

TEST_F(CoreInterface, InterruptModesAndAcceptanceTimes) {
    struct Case {
        uint8_t imOpcode;
        uint8_t vector;
        uint16_t target;
        int cycles;
    };
    const Case cases[] = {
        {0x46, 0xFF, 0x0038, 13},  // IM 0: the bus byte FFh is RST 38h
        {0x46, 0xD7, 0x0010, 13},  // IM 0: RST 10h
        {0x56, 0x00, 0x0038, 13},  // IM 1 ignores the vector
        {0x5E, 0x20, 0x4321, 19},  // IM 2: the address stored at I*256 + vector
    };
    for (const Case& c : cases) {
        SetUp();
        Load(0x0000, {0x3E, 0x12,        // LD A,12h
                      0xED, 0x47,        // LD I,A
                      0xED, c.imOpcode,  // IM n
                      0xFB,              // EI
                      0x00});            // NOP
        Load(0x1220, {0x21, 0x43});
        _z80_set_reg(Z80_REG_SP, 0x8000);
        EXPECT_EQ(_z80_emulate(7 + 9 + 8 + 4 + 4), 32);
        _z80_raise_IRQ(c.vector);
        EXPECT_EQ(_z80_emulate(1), c.cycles) << int(c.imOpcode) << "/" << int(c.vector);
        EXPECT_EQ(_z80_get_reg(Z80_REG_PC), c.target) << int(c.imOpcode) << "/" << int(c.vector);
    }
}

TEST_F(CoreInterface, HaltWaitsForTheInterruptAndReturnsPastTheHalt) {
    Load(0x0000, {0x31, 0x00, 0x80,  // LD SP,8000h
                  0xED, 0x56,        // IM 1
                  0xFB,              // EI
                  0x76,              // HALT
                  0x3C});            // INC A
    Load(0x0038, {0xFB, 0xC9});      // EI; RET
    int ran = _z80_emulate(1000);
    EXPECT_GE(ran, 1000);
    EXPECT_EQ(_z80_get_reg(Z80_REG_HALTED), 1u);
    EXPECT_EQ(_z80_get_reg(Z80_REG_PC), 6u);
    _z80_raise_IRQ(0xFF);
    bus.onFetch = [](uint16_t pc) {
        if (pc == 0x0038) _z80_lower_IRQ();  // as a device does once it is served
    };
    _z80_emulate(13 + 4 + 10 + 4);
    EXPECT_EQ(_z80_get_reg(Z80_REG_HALTED), 0u);
    EXPECT_EQ(_z80_get_reg(Z80_REG_AF) >> 8, 0x00u);  // INC A ran once: FFh + 1
    EXPECT_EQ(_z80_get_reg(Z80_REG_PC), 8u);
}

TEST_F(CoreInterface, FetchMapReplacedFromACallbackTakesEffectAtTheNextFetch) {
    static std::array<uint8_t, 0x100> other{};
    other.fill(0x00);
    other[0x04] = 0x3C;        // INC A in the page mapped in by the callback
    Load(0x0000, {0x3E, 0x10,  // LD A,10h
                  0xD3, 0x02,  // OUT (2),A: pages the other bytes in
                  0x05});      // DEC B in the original page, never fetched
    _z80_set_out([](void*, uint16_t, uint8_t) { _z80_map_fetch(0x0000, 0x00FF, other.data()); });
    _z80_emulate(7 + 11 + 4);
    EXPECT_EQ(_z80_get_reg(Z80_REG_AF) >> 8, 0x11u);
    EXPECT_EQ(_z80_get_reg(Z80_REG_PC), 5u);
}

// The run works on its own copy of the registers: a callback must see them as
// they are, and what it changes through the interface must hold afterwards.
TEST_F(CoreInterface, CallbacksSeeTheRegistersAndTheirChangesHold) {
    Load(0x0000, {0x3E, 0x10,  // LD A,10h
                  0x3C,        // INC A: A=11h when the callback at 0003h looks
                  0x3C,        // INC A
                  0x00});      // NOP
    uint32_t seen = 0;
    bus.onFetch = [&](uint16_t pc) {
        if (pc != 0x0003) return;
        seen = _z80_get_reg(Z80_REG_AF) >> 8;
        _z80_set_reg(Z80_REG_AF, 0x4000);  // the INC at 0003h works on 40h
        _z80_set_reg(Z80_REG_BC, 0xBEEF);
    };
    _z80_emulate(7 + 4 + 4 + 4);
    EXPECT_EQ(seen, 0x11u);
    EXPECT_EQ(_z80_get_reg(Z80_REG_AF) >> 8, 0x41u);
    EXPECT_EQ(_z80_get_reg(Z80_REG_BC), 0xBEEFu);
    EXPECT_EQ(_z80_get_reg(Z80_REG_PC), 5u);

    // A state loaded from a port handler replaces the whole processor.
    static std::vector<uint8_t> saved;
    _z80_set_reg(Z80_REG_PC, 0x0100);
    _z80_set_reg(Z80_REG_HL, 0x1234);
    saved = _z80_save_state();
    bus.onFetch = nullptr;
    Load(0x0200, {0x21, 0x00, 0x00,  // LD HL,0
                  0xD3, 0x07});      // OUT (7),A: loads the state saved at 0100h
    Load(0x0100, {0x23});            // INC HL
    _z80_set_out([](void*, uint16_t, uint8_t) { ASSERT_TRUE(_z80_load_state(saved)); });
    _z80_set_reg(Z80_REG_PC, 0x0200);
    _z80_emulate(10 + 11 + 6);
    EXPECT_EQ(_z80_get_reg(Z80_REG_HL), 0x1235u);
    EXPECT_EQ(_z80_get_reg(Z80_REG_PC), 0x0101u);
}

// A register a port handler sets in the middle of an instruction holds, and R
// and the step count go on counting from where they stood.
TEST_F(CoreInterface, AChangeInTheMiddleOfAnInstructionKeepsRAndTheStepCount) {
    Load(0x0000, {0xD3, 0x07,    // OUT (7),A: the handler sets BC
                  0x00,          // NOP
                  0xED, 0x5F});  // LD A,R: four opcode fetches so far
    _z80_set_out([](void*, uint16_t, uint8_t) { _z80_set_reg(Z80_REG_BC, 0x1234); });
    _z80_set_fetch_callback(nullptr);
    const uint64_t steps = _z80_steps();
    EXPECT_EQ(_z80_emulate(11 + 4 + 9), 11 + 4 + 9);
    EXPECT_EQ(_z80_get_reg(Z80_REG_BC), 0x1234u);
    EXPECT_EQ(_z80_get_reg(Z80_REG_AF) >> 8, 4u);
    EXPECT_EQ(_z80_get_reg(Z80_REG_IR) & 0x7F, 4u);
    EXPECT_EQ(_z80_steps(), steps + 3);
}

// SCF and CCF take bits 3 and 5 from A alone when the instruction before them
// wrote the flags (CP 28h here; A is 0); a DD or FD prefix in front of them
// changes nothing of that.
TEST_F(CoreInterface, ScfAndCcfSeeTheFlagsOfTheInstructionBeforeThemAndItsPrefix) {
    struct Case {
        uint8_t prefix, opcode, flags;
    };
    for (Case c : {Case{0x00, 0x37, 0x81}, Case{0xDD, 0x37, 0x81}, Case{0xFD, 0x37, 0x81}, Case{0x00, 0x3F, 0x90},
                   Case{0xDD, 0x3F, 0x90}, Case{0xFD, 0x3F, 0x90}}) {
        _z80_reset();
        Load(0x0000, {0x3E, 0x00,    // LD A,0
                      0xFE, 0x28});  // CP 28h: F = BBh
        if (c.prefix)
            Load(0x0004, {c.prefix, c.opcode});
        else
            Load(0x0004, {c.opcode});
        _z80_emulate(7 + 7 + 4 + (c.prefix ? 4 : 0));
        EXPECT_EQ(_z80_get_reg(Z80_REG_AF) & 0xFF, c.flags) << std::hex << int{c.prefix} << " " << int{c.opcode};
    }
}

TEST_F(CoreInterface, AFetchCallbackSetDuringARunSeesEveryInstructionAfterIt) {
    Load(0x0000, {0xD3, 0x07,  // OUT (7),A: the handler sets the fetch callback
                  0x00,        // NOP
                  0x00,        // NOP
                  0x00});      // NOP
    _z80_set_fetch_callback(nullptr);
    _z80_set_out([](void*, uint16_t, uint8_t) {
        _z80_set_fetch_callback([](void* c, uint16_t pc) { static_cast<Bus*>(c)->fetches.push_back(pc); });
    });
    EXPECT_EQ(_z80_emulate(11 + 4 + 4), 11 + 4 + 4);
    EXPECT_EQ(bus.fetches, (std::vector<uint16_t>{0x0002, 0x0003}));
    EXPECT_EQ(_z80_get_reg(Z80_REG_PC), 4u);
}

// A handler's exception reaches Emulate's caller; the instruction after the
// failed access does not run, and the processor runs on at the next call.
TEST_F(CoreInterface, AHandlerExceptionEndsTheRunAndReachesTheCaller) {
    Load(0x0000, {0xDB, 0x34,    // IN A,(34h): the handler throws once
                  0x06, 0x07,    // LD B,7
                  0x18, 0xFE});  // JR $
    _z80_set_in([](void* c, uint16_t) -> uint8_t {
        if (std::exchange(static_cast<Bus*>(c)->failNextIn, false)) throw std::runtime_error("port failed");
        return 0;
    });
    _z80_set_fetch_callback(nullptr);
    bus.failNextIn = true;
    try {
        _z80_emulate(1000);
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "port failed");
    }
    EXPECT_EQ(_z80_get_reg(Z80_REG_PC), 2u);
    EXPECT_EQ(_z80_get_reg(Z80_REG_BC) >> 8, 0u);
    EXPECT_EQ(_z80_emulate(7), 7);
    EXPECT_EQ(_z80_get_reg(Z80_REG_BC) >> 8, 7u);
}

// A run whose handler failed keeps its failure while another processor runs
// from a later handler of the same instruction: the other run throws nothing,
// and the failure reaches the caller of the run it came from.
TEST_F(CoreInterface, AHandlerFailureStaysWithItsOwnRun) {
    static Z80 other;  // runs NOPs
    static std::array<uint8_t, 0x100> otherRam{};
    static bool otherThrew;
    static int otherRan;
    otherThrew = false;
    otherRan = 0;
    ASSERT_TRUE(other.MapFetch(0x0000, 0x00FF, otherRam.data()));
    Load(0x0000, {0x22, 0x00, 0x80});  // LD (8000h),HL: two writes
    ASSERT_TRUE(_z80_add_write(0x8000, 0x80FF, Z80_MAP_HANDLED, [](void*, uint16_t a, uint8_t) {
        if (a == 0x8000) throw std::runtime_error("first write failed");
        try {
            otherRan = other.Emulate(8);
        } catch (...) {
            otherThrew = true;
        }
    }));
    _z80_end_memmap();
    _z80_set_fetch_callback(nullptr);
    try {
        _z80_emulate(16);
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "first write failed");
    }
    EXPECT_FALSE(otherThrew);
    EXPECT_EQ(otherRan, 8);  // the failed instruction ran on to its second write
}

// One long run counts R, the steps and Q as many short ones do: a loop of
// flag-setting, prefixed and plain instructions (some 19 million opcode
// fetches) and a HALT idling with interrupts off (25 million), each run for
// 10^8 T-states in one call and in calls of 10^6.
TEST_F(CoreInterface, ALongRunCountsAsShortRunsDo) {
    struct Program {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    const Program programs[] = {
        {"loop", {0x3C,          // 0000 INC A: writes F
                  0xDD, 0x2C,    // 0001 INC IXL
                  0x37,          // 0003 SCF: reads Q
                  0x00,          // 0004 NOP
                  0x18, 0xF9}},  // 0005 JR 0000
        {"halt", {0xF3, 0x76}},  // DI, HALT
    };
    for (const Program& program : programs) {
        auto start = [&](Z80& cpu, std::array<uint8_t, 0x10000>& ram) {
            std::copy(program.bytes.begin(), program.bytes.end(), ram.begin());
            ASSERT_TRUE(cpu.MapFetch(0x0000, 0xFFFF, ram.data()));
            ASSERT_TRUE(cpu.MapRead(0x0000, 0xFFFF, ram.data()));
            ASSERT_TRUE(cpu.MapWrite(0x0000, 0xFFFF, ram.data()));
            cpu.Reset();
        };
        static Z80 once, sliced;
        static std::array<uint8_t, 0x10000> onceRam, slicedRam;
        start(once, onceRam);
        start(sliced, slicedRam);
        const int total = once.Emulate(100'000'000);
        int ran = 0;
        while (ran < total) ran += sliced.Emulate(std::min(1'000'000, total - ran));
        EXPECT_EQ(ran, total) << program.name;
        const Z80State& a = std::as_const(once).State();
        const Z80State& b = std::as_const(sliced).State();
        EXPECT_EQ(a.steps, b.steps) << program.name;
        EXPECT_EQ(a.R(), b.R()) << program.name;
        EXPECT_EQ(a.q, b.q) << program.name;
        EXPECT_EQ(a.AF(), b.AF()) << program.name;
        EXPECT_EQ(a.ix, b.ix) << program.name;
        EXPECT_EQ(a.pc, b.pc) << program.name;
    }
}

// A count up to INT_MAX runs and returns: the total stays an int (it had
// wrapped negative and the run never ended).
TEST_F(CoreInterface, ACountNearIntMaxEnds) {
    const std::vector<uint8_t> programs[] = {{0x18, 0xFE},   // JR $
                                             {0xF3, 0x76}};  // DI, HALT
    for (const auto& program : programs) {
        static Z80 cpu;
        static std::array<uint8_t, 0x10000> ram;
        std::copy(program.begin(), program.end(), ram.begin());
        ASSERT_TRUE(cpu.MapFetch(0x0000, 0xFFFF, ram.data()));
        cpu.Reset();
        const int ran = cpu.Emulate(std::numeric_limits<int>::max());
        EXPECT_GE(ran, std::numeric_limits<int>::max() - Z80::kOvershootRoom) << int{program[0]};
    }
}

TEST_F(CoreInterface, DataAccessesSeeThePcPastTheInstruction) {
    Load(0xE15B, {0x3A, 0x24, 0x00});  // LD A,(0024h)
    Load(0x0024, {0x99});
    _z80_set_reg(Z80_REG_PC, 0xE15B);
    bus.pcAtRead.clear();
    _z80_emulate(1);
    ASSERT_EQ(bus.pcAtRead.size(), 1u);
    EXPECT_EQ(bus.pcAtRead[0], 0xE15Eu);
    EXPECT_EQ(_z80_get_reg(Z80_REG_AF) >> 8, 0x99u);
}

TEST_F(CoreInterface, PortsCarryTheFullSixteenBitAddress) {
    Load(0x0000, {0x3E, 0x12,        // LD A,12h
                  0xDB, 0x34,        // IN A,(34h): port 1234h
                  0x01, 0xCD, 0xAB,  // LD BC,ABCDh
                  0xED, 0x79});      // OUT (C),A: port ABCDh
    _z80_emulate(7 + 11 + 10 + 12);
    EXPECT_EQ(bus.portsIn, std::vector<uint16_t>{0x1234});
    EXPECT_EQ(bus.portsOut, std::vector<uint16_t>{0xABCD});
    EXPECT_EQ(_z80_get_reg(Z80_REG_AF) >> 8, 0x5Au);
}

// A state saved between EI and the instruction after it, with the line up, brings back the
// pending EI delay: the NOP after EI still runs before the interrupt.
TEST_F(CoreInterface, ASavedStateKeepsTheEiDelayAndThePendingInterrupt) {
    Load(0x0000, {0xED, 0x56,  // IM 1
                  0xFB,        // EI
                  0x00,        // NOP: runs before the interrupt is taken
                  0x00});      // NOP: never runs
    Load(0x0038, {0x76});      // HALT
    _z80_set_reg(Z80_REG_SP, 0x8000);
    _z80_raise_IRQ(0xFF);
    _z80_emulate(1);
    _z80_emulate(1);  // EI
    const std::vector<uint8_t> saved = _z80_save_state();
    ASSERT_EQ(saved.size(), Z80_STATE_BYTES);
    _z80_emulate(100);
    _z80_lower_IRQ();
    _z80_set_reg(Z80_REG_IFF1, 0);
    ASSERT_TRUE(_z80_load_state(saved));
    EXPECT_EQ(_z80_get_reg(Z80_REG_PC), 0x0003u);
    EXPECT_NE(_z80_get_reg(Z80_REG_IRQL), 0u);
    _z80_emulate(1);
    EXPECT_EQ(_z80_get_reg(Z80_REG_PC), 0x0004u);  // the NOP, not yet the interrupt
    _z80_emulate(1);
    EXPECT_EQ(_z80_get_reg(Z80_REG_PC), 0x0038u);
    EXPECT_FALSE(_z80_load_state(std::vector<uint8_t>(Z80_STATE_BYTES - 1, 0)));
    EXPECT_EQ(_z80_get_reg(Z80_REG_PC), 0x0038u);  // refused: nothing changed
}

TEST_F(CoreInterface, PagesMappedInPlaceBypassTheHandlersUntilHandedBack) {
    static std::array<uint8_t, 0x200> direct{};
    direct.fill(0x00);
    direct[0x0180] = 0x77;
    Load(0x4180, {0x11});
    Load(0x0000, {0x3A, 0x80, 0x41,    // LD A,(4180h): from the direct bytes
                  0x32, 0x81, 0x41,    // LD (4181h),A: into them
                  0x32, 0x00, 0x50,    // LD (5000h),A: another page, through the handler
                  0xD3, 0x00,          // OUT (0),A: hands 4100h-41FFh back
                  0x3A, 0x80, 0x41});  // LD A,(4180h): through the handler again
    ASSERT_TRUE(_z80_map_read(0x4000, 0x41FF, direct.data()));
    ASSERT_TRUE(_z80_map_write(0x4000, 0x41FF, direct.data()));
    _z80_set_out([](void*, uint16_t, uint8_t) {
        _z80_map_read(0x4100, 0x41FF, nullptr);
        _z80_map_write(0x4100, 0x41FF, nullptr);
    });
    bus.pcAtRead.clear();
    _z80_emulate(13 + 13 + 13 + 11);
    EXPECT_EQ(_z80_get_reg(Z80_REG_AF) >> 8, 0x77u);
    EXPECT_EQ(direct[0x0181], 0x77);
    EXPECT_EQ(bus.ram[0x4181], 0x00);
    EXPECT_EQ(bus.ram[0x5000], 0x77);
    EXPECT_TRUE(bus.pcAtRead.empty());
    _z80_emulate(13);
    EXPECT_EQ(_z80_get_reg(Z80_REG_AF) >> 8, 0x11u);
    EXPECT_EQ(bus.pcAtRead.size(), 1u);
    EXPECT_FALSE(_z80_map_read(0x4000, 0x40FE, direct.data()));
    EXPECT_FALSE(_z80_map_write(0x4001, 0x40FF, direct.data()));
}

TEST_F(CoreInterface, RangesOffPageBoundariesAreRefused) {
    EXPECT_FALSE(_z80_map_fetch(0x0010, 0x00FF, bus.ram.data()));
    EXPECT_FALSE(_z80_add_read(0x0000, 0x0FFE, Z80_MAP_HANDLED, nullptr));
    EXPECT_FALSE(_z80_add_write(0x0000, 0x00FF, 2, nullptr));
    EXPECT_TRUE(_z80_map_fetch(0xE000, 0xFFFF, bus.ram.data()));
}

TEST_F(CoreInterface, UnmappedMemoryFetchesAndReadsFloatingBus) {
    _z80_init_memmap();
    _z80_end_memmap();
    _z80_reset();
    // FFh everywhere is RST 38h: each one pushes (dropped) and jumps to 38h.
    EXPECT_EQ(_z80_emulate(1), 11);
    EXPECT_EQ(_z80_get_reg(Z80_REG_PC), 0x38u);
}

}  // namespace
}  // namespace raze::test
