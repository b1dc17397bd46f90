// The workbench's annotated listing: one TInstr per instruction of a disassembled range, with the
// label and comment the user gave it, and the breakpoint marks the user set on addresses.
//
// A range is read through a TMemoryReader, so the same code lists the address space as the CPU
// sees it or one memory page; the reader says where memory ends.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace nb {

constexpr size_t InstrTextMax = 16;
constexpr size_t CommentMax = 128;
constexpr size_t LabelMax = 9;

struct TInstr {
    int32_t Addr = 0;
    int16_t Nob = 0;  // 1..4
    std::array<uint8_t, 4> Bytes{};
    std::string Instr;        // at most InstrTextMax characters
    std::string Comments;     // at most CommentMax
    std::string CommentsPre;  // the label, at most LabelMax
};

// Owns its records. GetInstr and PutInstr count from 1; GetInstrIdxFromAddr from 0.
class TInstrList {
public:
    int Count() const { return static_cast<int>(FItems.size()); }
    TInstr& GetInstr(int I) { return *FItems.at(static_cast<size_t>(I - 1)); }
    const TInstr& GetInstr(int I) const { return *FItems.at(static_cast<size_t>(I - 1)); }
    void PutInstr(int I, const TInstr& P) { *FItems.at(static_cast<size_t>(I - 1)) = P; }
    // The 0-based index of the first instruction at Addr, or -1.
    int GetInstrIdxFromAddr(int32_t A) const;
    TInstr& AddInstr();
    void Clear() { FItems.clear(); }

private:
    std::vector<std::unique_ptr<TInstr>> FItems;
};

// Breakpoint marks as four upper-case hexadecimal digits, in the order they were set.
class TBreakPointList {
public:
    bool Has(uint16_t Addr) const;
    // Adds the mark when absent, removes it when present; true when it is now set.
    bool Toggle(uint16_t Addr);
    const std::vector<std::string>& Items() const { return FItems; }
    void Clear() { FItems.clear(); }
    // Called after every change (the debugger's own table follows the marks).
    std::function<void()> OnChange;

private:
    std::vector<std::string> FItems;
};

// A byte of memory, or nothing past the end of what the reader covers.
using TMemoryReader = std::function<std::optional<uint8_t>(uint32_t Addr)>;

// Lists from Start over Length bytes: the last instruction may begin at Start + Length. Stops
// past FFFFh and where the reader has no byte. Each instruction is decoded from the bytes that
// exist (an instruction cut by the end of memory stands as its first byte). Clears List first.
void DisassembleRange(const TMemoryReader& Read, int32_t Start, int32_t Length, TInstrList& List);

}  // namespace nb
