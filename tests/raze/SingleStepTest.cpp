// SingleStepTests (v1): a thousand random machine states per opcode, each run
// for one instruction and compared with the recorded final state: registers,
// MEMPTR, the Q latch behind SCF/CCF, interrupt flags, memory and T-states.
#include <gtest/gtest.h>
#include <zlib.h>

#include <sstream>
#include <string>
#include <vector>

#include "JsonValue.h"
#include "TestMachine.h"

namespace raze::test {
namespace {

// Returns the whole unpacked file, or an empty string when it cannot be opened. gzread gives 0 at
// the end and a negative value on an error, and both end the loop, so a damaged file yields the
// text read up to that point.
std::string ReadGzip(const std::string& path) {
    std::string text;
    gzFile f = gzopen(path.c_str(), "rb");
    if (!f) return text;
    char buffer[1 << 16];
    int n;
    while ((n = gzread(f, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
    gzclose(f);
    return text;
}

// The port reads recorded for one state. next is the index of the first value not yet handed out;
// the hook moves it on when the port asked for matches.
struct PortReads {
    std::vector<std::pair<uint16_t, uint8_t>> values;  // in the order the test reads them
    size_t next = 0;
};

unsigned Field(const JsonValue& state, const char* name) { return static_cast<unsigned>(state[name].number); }

void LoadState(TestMachine& m, const JsonValue& st) {
    Z80& cpu = m.cpu;
    cpu.SetReg(Z80_REG_AF, (Field(st, "a") << 8) | Field(st, "f"));
    cpu.SetReg(Z80_REG_BC, (Field(st, "b") << 8) | Field(st, "c"));
    cpu.SetReg(Z80_REG_DE, (Field(st, "d") << 8) | Field(st, "e"));
    cpu.SetReg(Z80_REG_HL, (Field(st, "h") << 8) | Field(st, "l"));
    cpu.SetReg(Z80_REG_IX, Field(st, "ix"));
    cpu.SetReg(Z80_REG_IY, Field(st, "iy"));
    cpu.SetReg(Z80_REG_PC, Field(st, "pc"));
    cpu.SetReg(Z80_REG_SP, Field(st, "sp"));
    cpu.SetReg(Z80_REG_AF2, Field(st, "af_"));
    cpu.SetReg(Z80_REG_BC2, Field(st, "bc_"));
    cpu.SetReg(Z80_REG_DE2, Field(st, "de_"));
    cpu.SetReg(Z80_REG_HL2, Field(st, "hl_"));
    cpu.SetReg(Z80_REG_MEMPTR, Field(st, "wz"));
    cpu.SetReg(Z80_REG_IR, (Field(st, "i") << 8) | Field(st, "r"));
    cpu.SetReg(Z80_REG_IFF1, Field(st, "iff1"));
    cpu.SetReg(Z80_REG_IFF2, Field(st, "iff2"));
    cpu.SetReg(Z80_REG_IM, Field(st, "im"));
    // The Q latch and the EI delay go straight into the core's state, not through SetReg. The
    // results of 37 (SCF) and 3f (CCF) depend on Q, so it must be loaded before the run.
    cpu.State().q = static_cast<uint8_t>(Field(st, "q"));
    cpu.State().eiDelay = Field(st, "ei") != 0;
    // Each cell is a pair of address and value. Addresses not listed keep the zero that a new
    // TestMachine starts with.
    for (const JsonValue& cell : st["ram"].items)
        m.ram[static_cast<uint16_t>(cell.items[0].number)] = static_cast<uint8_t>(cell.items[1].number);
}

// Where our model knowingly differs from these tests. HALT: we keep PC on
// the instruction, as the FUSE vectors do; these tests let it move on. The
// repeat cycle of a block instruction: we leave the flags and, for the I/O
// forms, MEMPTR as the last step set them, as the FUSE vectors do; these tests
// follow the later finding that this cycle takes bits 3 and 5 from PC and
// reworks H and P/V.
struct KnownDifference {
    uint16_t haltPc = 0;      // non-zero: the PC we keep
    uint8_t flagMask = 0xFF;  // F bits compared
    bool memptr = true;       // MEMPTR compared
};

// Returns -1 for an address the state does not list, which keeps it apart from a stored 0. In
// Differences a -1 cannot pass for a block opcode, since -1 & 0xF0 is 0xF0, not 0xB0.
int RamAt(const JsonValue& state, uint16_t address) {
    for (const JsonValue& cell : state["ram"].items)
        if (cell.items[0].number == address) return static_cast<int>(cell.items[1].number);
    return -1;
}

// Must be called after the instruction has run, because it reads the halted flag from the CPU. The
// opcode comes from the initial RAM list, not from the machine's memory, which a block instruction
// may have overwritten.
KnownDifference Differences(const JsonValue& test, const Z80& cpu) {
    KnownDifference d;
    const JsonValue& initial = test["initial"];
    auto pc = static_cast<uint16_t>(Field(initial, "pc"));
    if (cpu.GetReg(Z80_REG_HALTED)) d.haltPc = pc;
    // The cast wraps the address: with PC at 0xFFFF the second opcode byte is at 0x0000.
    int op = RamAt(initial, static_cast<uint16_t>(pc + 1));
    // A block instruction that repeats leaves PC on its own ED prefix. One that finishes ends at
    // PC + 2 and is compared in full, so ed_b0 states with BC = 1 get no allowance.
    bool repeated = RamAt(initial, pc) == 0xED && (op & 0xF0) == 0xB0 && Field(test["final"], "pc") == pc;
    if (repeated) {
        // Bit 1 of the opcode tells the I/O forms from the copy and compare forms: 0xB3 & 2 is
        // set, 0xB1 & 2 is clear.
        bool io = (op & 0x02) != 0;  // INIR, OTIR, INDR, OTDR
        // The I/O forms leave out bits 3 and 5, H and P/V, which gives a mask of 0xC3; the others
        // leave out bits 3 and 5 and get 0xD7.
        d.flagMask = static_cast<uint8_t>(io ? ~(0x28 | 0x10 | 0x04) : ~0x28);
        d.memptr = !io;
    }
    return d;
}

// Returns one text with each mismatch as actual/expected, or an empty string when everything
// agrees. The numbers are hexadecimal, T-states included: a run of 16 where 21 were recorded reads
// T=10/15.
std::string Compare(TestMachine& m, const JsonValue& st, int ran, int cycles, const KnownDifference& known) {
    struct Check {
        const char* name;
        unsigned actual, expected;
    };
    Z80& cpu = m.cpu;
    // Known differences are masked on both sides, so they compare equal: A is kept whole while F
    // and Q lose the excluded bits, and an excluded MEMPTR becomes 0 against 0.
    const Check checks[] = {
        {"AF", cpu.GetReg(Z80_REG_AF) & (0xFF00 | known.flagMask), ((Field(st, "a") << 8) | Field(st, "f")) & (0xFF00 | known.flagMask)},
        {"BC", cpu.GetReg(Z80_REG_BC), (Field(st, "b") << 8) | Field(st, "c")},
        {"DE", cpu.GetReg(Z80_REG_DE), (Field(st, "d") << 8) | Field(st, "e")},
        {"HL", cpu.GetReg(Z80_REG_HL), (Field(st, "h") << 8) | Field(st, "l")},
        {"IX", cpu.GetReg(Z80_REG_IX), Field(st, "ix")},
        {"IY", cpu.GetReg(Z80_REG_IY), Field(st, "iy")},
        {"PC", cpu.GetReg(Z80_REG_PC), known.haltPc ? known.haltPc : Field(st, "pc")},
        {"SP", cpu.GetReg(Z80_REG_SP), Field(st, "sp")},
        {"AF'", cpu.GetReg(Z80_REG_AF2), Field(st, "af_")},
        {"BC'", cpu.GetReg(Z80_REG_BC2), Field(st, "bc_")},
        {"DE'", cpu.GetReg(Z80_REG_DE2), Field(st, "de_")},
        {"HL'", cpu.GetReg(Z80_REG_HL2), Field(st, "hl_")},
        {"MEMPTR", known.memptr ? cpu.GetReg(Z80_REG_MEMPTR) : 0, known.memptr ? Field(st, "wz") : 0},
        {"IR", cpu.GetReg(Z80_REG_IR), (Field(st, "i") << 8) | Field(st, "r")},
        {"IFF1", cpu.GetReg(Z80_REG_IFF1), Field(st, "iff1")},
        {"IFF2", cpu.GetReg(Z80_REG_IFF2), Field(st, "iff2")},
        {"IM", cpu.GetReg(Z80_REG_IM), Field(st, "im")},
        {"Q", static_cast<unsigned>(cpu.State().q & known.flagMask), Field(st, "q") & known.flagMask},
        {"T", static_cast<unsigned>(ran), static_cast<unsigned>(cycles)},
    };
    std::ostringstream diff;
    for (const Check& c : checks)
        if (c.actual != c.expected) diff << " " << c.name << "=" << std::hex << c.actual << "/" << c.expected;
    for (const JsonValue& cell : st["ram"].items) {
        auto address = static_cast<uint16_t>(cell.items[0].number);
        auto expected = static_cast<unsigned>(cell.items[1].number);
        // The cast to int makes the stream print a number; a uint8_t would come out as a
        // character.
        if (m.ram[address] != expected) diff << " (" << std::hex << address << ")=" << int(m.ram[address]) << "/" << expected;
    }
    return diff.str();
}

// The parameter is the opcode's name, which is also the stem of its data file.
class SingleStep : public ::testing::TestWithParam<const char*> {};

TEST_P(SingleStep, ThousandRandomStatesMatch) {
    std::string text = ReadGzip(std::string(Z80_TESTDATA) + "/singlestep-v1/" + GetParam() + ".json.gz");
    ASSERT_FALSE(text.empty()) << "cannot read " << GetParam();
    JsonValue tests = ParseJson(text);
    ASSERT_EQ(tests.items.size(), 1000u);
    int failures = 0;
    for (const JsonValue& test : tests.items) {
        // A new machine for each state keeps memory and latches of one run from leaking into the
        // next.
        TestMachine m;
        PortReads reads;
        // A port entry holds port, value and direction. Those marked "r" feed the input hook; the
        // others are passed over.
        for (const JsonValue& p : test["ports"].items)
            if (p.items[2].text == "r")
                reads.values.emplace_back(static_cast<uint16_t>(p.items[0].number), static_cast<uint8_t>(p.items[1].number));
        // A read from an unexpected port gets 0xFF and does not use up a value, so the next read
        // from the right port still receives its own. The hook holds reads by reference, which
        // must therefore live until Emulate returns.
        m.inHook = [&reads](uint16_t port) -> uint8_t {
            if (reads.next < reads.values.size() && reads.values[reads.next].first == port)
                return reads.values[reads.next++].second;
            return 0xFF;
        };
        LoadState(m, test["initial"]);
        // The recording has one entry per T-state, so the length of the list serves both as the
        // budget given to Emulate and as the expected count.
        int cycles = static_cast<int>(test["cycles"].items.size());
        int ran = m.cpu.Emulate(cycles);
        std::string diff = Compare(m, test["final"], ran, cycles, Differences(test, m.cpu));
        if (!diff.empty()) {
            ADD_FAILURE() << test["name"].text << " actual/expected:" << diff;
            // Stops at the eleventh failing state, so that a broken opcode does not print a
            // thousand lines.
            if (++failures > 10) return;
        }
    }
}

// Names are hexadecimal, with any prefix before the underscore. 76 and ed_b0, ed_b1 and ed_b3 are
// the ones that bring Differences into play.
INSTANTIATE_TEST_SUITE_P(Opcodes, SingleStep,
                         ::testing::Values("00", "09", "10", "27", "37", "3f", "76", "86", "db", "e3", "cb_06",
                                           "cb_46", "cb_7f", "ed_42", "ed_44", "ed_57", "ed_6f", "ed_a0", "ed_a2",
                                           "ed_b0", "ed_b1", "ed_b3", "dd_09", "dd_24", "dd_36", "dd_86", "fd_7c",
                                           "fd_e9", "ddcb_06", "ddcb_46", "fdcb_7e", "fdcb_c6"));

}  // namespace
}  // namespace raze::test
