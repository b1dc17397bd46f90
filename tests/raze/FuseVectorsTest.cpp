// The FUSE Z80 test vectors: every instruction from a given state, checked
// for registers, flags, MEMPTR, T-states and the memory it changed. Port
// reads answer with the port's high byte, as the vectors expect.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "TestMachine.h"

namespace raze::test {
namespace {

// Loads the start states from tests.in and the results from tests.expected, joins them by test
// name, and runs each vector on a fresh TestMachine. LoadVectors does the reading, with
// ReadRegisters for the two register lines and ParseBlock for memory lines. The test then sets
// every register, runs the core for the given T-states and gathers all differences into one
// message per vector. The start states must be read first, because results are attached to vectors
// that already exist.
struct CpuState {
    uint16_t af, bc, de, hl, af2, bc2, de2, hl2, ix, iy, sp, pc, memptr;
    unsigned i, r, iff1, iff2, im, halted, tstates;
};

// Each memory entry is a start address with the bytes that follow from there: memory is what is
// loaded before the run, changed is what must be found after it.
struct Vector {
    std::string name;
    CpuState in{};
    std::vector<std::pair<uint16_t, std::vector<uint8_t>>> memory;
    CpuState out{};
    std::vector<std::pair<uint16_t, std::vector<uint8_t>>> changed;
};

bool ReadRegisters(std::istream& in, CpuState& st) {
    unsigned v[13];
    for (unsigned& x : v)
        if (!(in >> std::hex >> x)) return false;
    // The values fill CpuState in declaration order, so its fields cannot be reordered without
    // changing this list. The seven zeros are replaced by the next read.
    st = {static_cast<uint16_t>(v[0]), static_cast<uint16_t>(v[1]), static_cast<uint16_t>(v[2]),
          static_cast<uint16_t>(v[3]), static_cast<uint16_t>(v[4]), static_cast<uint16_t>(v[5]),
          static_cast<uint16_t>(v[6]), static_cast<uint16_t>(v[7]), static_cast<uint16_t>(v[8]),
          static_cast<uint16_t>(v[9]), static_cast<uint16_t>(v[10]), static_cast<uint16_t>(v[11]),
          static_cast<uint16_t>(v[12]), 0, 0, 0, 0, 0, 0, 0};
    return static_cast<bool>(in >> std::hex >> st.i >> st.r >> std::dec >> st.iff1 >> st.iff2 >> st.im >>
                             st.halted >> st.tstates);
}

// The first word is the address and the bytes run up to -1: "1234 56 78 -1" gives 1234h with 56h
// and 78h. The line must not be blank, as stoul throws on an empty word, so callers check with
// IsBlank.
std::pair<uint16_t, std::vector<uint8_t>> ParseBlock(const std::string& line) {
    std::istringstream ls(line);
    std::string word;
    ls >> word;
    std::pair<uint16_t, std::vector<uint8_t>> block{static_cast<uint16_t>(std::stoul(word, nullptr, 16)), {}};
    while (ls >> word && word != "-1") block.second.push_back(static_cast<uint8_t>(std::stoul(word, nullptr, 16)));
    return block;
}

bool IsBlank(const std::string& line) { return line.find_first_not_of(" \t\r") == std::string::npos; }

std::vector<Vector> LoadVectors() {
    std::ifstream in(std::string(Z80_TESTDATA) + "/fuse/tests.in");
    std::ifstream expected(std::string(Z80_TESTDATA) + "/fuse/tests.expected");
    std::vector<Vector> vectors;
    std::map<std::string, size_t> byName;
    std::string name;
    while (in >> name) {
        Vector v;
        v.name = name;
        if (!ReadRegisters(in, v.in)) break;
        std::string rest;
        // The formatted reads stop before the line end; this consumes it, so that the next getline
        // starts on the first memory line.
        std::getline(in, rest);
        // "<address> <byte> ... -1" lines up to a lone "-1".
        while (std::getline(in, rest) && rest.rfind("-1", 0) != 0)
            if (!IsBlank(rest)) v.memory.push_back(ParseBlock(rest));
        // Stores an index rather than a pointer, since the vector may move its elements as it
        // grows.
        byName[name] = vectors.size();
        vectors.push_back(v);
    }
    std::string line;
    while (std::getline(expected, line)) {
        if (line.empty()) continue;
        auto found = byName.find(line);
        if (found == byName.end()) continue;
        Vector& v = vectors[found->second];
        // Bus events are indented; the register line is not.
        while (expected.peek() == ' ') std::getline(expected, line);
        ReadRegisters(expected, v.out);
        // Takes the rest of the register line, as above. Otherwise the loop below would see a
        // blank line at once and record no changed memory.
        std::getline(expected, line);
        while (std::getline(expected, line) && !IsBlank(line)) v.changed.push_back(ParseBlock(line));
    }
    return vectors;
}

TEST(FuseVectors, EveryInstructionMatchesTheVectors) {
    std::vector<Vector> vectors = LoadVectors();
    ASSERT_EQ(vectors.size(), 1356u) << "test data incomplete";
    // A result that was never filled in keeps its zero T-states, so a name missing from
    // tests.expected is caught here before anything runs.
    for (const Vector& v : vectors) ASSERT_GT(v.out.tstates, 0u) << v.name << " has no expected result";
    int failures = 0;
    for (const Vector& v : vectors) {
        TestMachine m;
        // The cast wraps addresses at 64K, so a block that starts at FFFFh continues at 0000h.
        for (const auto& [address, bytes] : v.memory)
            for (size_t k = 0; k < bytes.size(); ++k) m.ram[static_cast<uint16_t>(address + k)] = bytes[k];
        const CpuState& a = v.in;
        Z80& cpu = m.cpu;
        // Register numbers 0 to 11 serve as indices, so this order must match the core's numbering
        // and the lists want and names below. It differs from the file's order, which has SP
        // before PC and the alternate set before IX.
        const uint16_t words[] = {a.af, a.bc, a.de, a.hl, a.ix, a.iy, a.pc, a.sp, a.af2, a.bc2, a.de2, a.hl2};
        for (int reg = 0; reg < 12; ++reg) cpu.SetReg(reg, words[reg]);
        cpu.SetReg(Z80_REG_MEMPTR, a.memptr);
        cpu.SetReg(Z80_REG_IR, (a.i << 8) | a.r);
        cpu.SetReg(Z80_REG_IFF1, a.iff1);
        cpu.SetReg(Z80_REG_IFF2, a.iff2);
        cpu.SetReg(Z80_REG_IM, a.im);
        cpu.SetReg(Z80_REG_HALTED, a.halted);

        // The count is a minimum: the core finishes the instruction it is in and returns the
        // T-states really used, which are compared with the expected count below.
        int ran = cpu.Emulate(static_cast<int>(a.tstates));

        const CpuState& e = v.out;
        const uint16_t want[] = {e.af, e.bc, e.de, e.hl, e.ix, e.iy, e.pc, e.sp, e.af2, e.bc2, e.de2, e.hl2};
        std::ostringstream diff;
        static const char* names[] = {"AF", "BC", "DE", "HL", "IX", "IY", "PC", "SP", "AF'", "BC'", "DE'", "HL'"};
        for (int reg = 0; reg < 12; ++reg)
            if (cpu.GetReg(reg) != want[reg])
                diff << " " << names[reg] << "=" << std::hex << cpu.GetReg(reg) << "/" << want[reg];
        if (cpu.GetReg(Z80_REG_MEMPTR) != e.memptr)
            diff << " MEMPTR=" << std::hex << cpu.GetReg(Z80_REG_MEMPTR) << "/" << e.memptr;
        if (cpu.GetReg(Z80_REG_IR) != ((e.i << 8) | e.r))
            diff << " IR=" << std::hex << cpu.GetReg(Z80_REG_IR) << "/" << ((e.i << 8) | e.r);
        if (cpu.GetReg(Z80_REG_IFF1) != e.iff1 || cpu.GetReg(Z80_REG_IFF2) != e.iff2) diff << " IFF";
        if (cpu.GetReg(Z80_REG_IM) != e.im) diff << " IM";
        if (cpu.GetReg(Z80_REG_HALTED) != e.halted) diff << " HALT";
        if (static_cast<unsigned>(ran) != e.tstates) diff << std::dec << " T=" << ran << "/" << e.tstates;
        for (const auto& [address, bytes] : v.changed)
            for (size_t k = 0; k < bytes.size(); ++k) {
                auto ad = static_cast<uint16_t>(address + k);
                if (m.ram[ad] != bytes[k])
                    diff << " (" << std::hex << ad << ")=" << int(m.ram[ad]) << "/" << int(bytes[k]);
            }
        if (!diff.str().empty()) {
            ADD_FAILURE() << v.name << " actual/expected:" << diff.str();
            // Gives up at the 41st failing vector, so a broken core does not flood the log.
            if (++failures > 40) return;
        }
    }
}

}  // namespace
}  // namespace raze::test
