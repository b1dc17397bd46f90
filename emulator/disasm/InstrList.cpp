/*
 * Decodes memory into listing records and keeps breakpoint marks. DisassembleRange empties the
 * list, gathers up to four bytes at an address, has DecodeInstruction read them, stores the result
 * and moves on by the decoded length. The marks live apart from the records, as hex text, so Has
 * and Toggle must build their text the same way.
 */
#include "InstrList.h"

#include "AsmText.h"
#include "Z80Disassembler.h"

#include <algorithm>

namespace nb {

int TInstrList::GetInstrIdxFromAddr(int32_t A) const
{
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i]->Addr == A)
            return static_cast<int>(i);
    return -1;
}

// The record sits behind a unique_ptr, so the returned reference stays valid while the list grows;
// Clear ends it.
TInstr& TInstrList::AddInstr()
{
    return *FItems.emplace_back(std::make_unique<TInstr>());
}

bool TBreakPointList::Has(uint16_t Addr) const
{
    return std::find(FItems.begin(), FItems.end(), asmtext::Hex4(Addr)) != FItems.end();
}

bool TBreakPointList::Toggle(uint16_t Addr)
{
    const std::string mark = asmtext::Hex4(Addr);
    const auto found = std::find(FItems.begin(), FItems.end(), mark);
    const bool set = found == FItems.end();
    if (set)
        FItems.push_back(mark);
    else
        FItems.erase(found);
    // Runs after the list has changed, so a handler that reads Items sees the new state.
    if (OnChange)
        OnChange();
    return set;
}

void DisassembleRange(const TMemoryReader& Read, int32_t Start, int32_t Length, TInstrList& List)
{
    List.Clear();
    for (int32_t a = Start; a >= 0 && a <= 0xFFFF && a - Start <= Length;) {
        std::array<uint8_t, 4> bytes{};
        size_t have = 0;
        // Near the top of memory fewer than four bytes remain: at FFFEh the loop stops with have
        // at 2, and the decoder sees just those two.
        while (have < bytes.size()) {
            const std::optional<uint8_t> b = Read(static_cast<uint32_t>(a) + have);
            if (!b || a + static_cast<int32_t>(have) > 0xFFFF)
                break;
            bytes[have++] = *b;
        }
        if (have == 0)
            break;
        const TDecodedInstr decoded = DecodeInstruction(std::span<const uint8_t>(bytes.data(), have), 0);
        TInstr& instr = List.AddInstr();
        instr.Addr = a;
        instr.Nob = static_cast<int16_t>(decoded.Length);
        std::copy_n(bytes.begin(), decoded.Length, instr.Bytes.begin());
        instr.Instr = decoded.Text.substr(0, InstrTextMax);
        a += decoded.Length;
    }
}

}  // namespace nb
