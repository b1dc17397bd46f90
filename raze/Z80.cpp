// Bus tables, reset and register access of the Z80.
#include "Z80.h"

#include <algorithm>
#include <array>

namespace raze {

namespace {
// What an unmapped opcode fetch sees: a floating bus reads 0xFF.
constexpr std::array<uint8_t, 256> kEmptyPage = [] {
    std::array<uint8_t, 256> page{};
    page.fill(0xFF);
    return page;
}();

// The page address less the page start for bytes served in place, or
// kHandled.
uintptr_t InPlace(const uint8_t* bytes, uint16_t start) {
    // With the start already taken off, adding the full 16-bit address gives the byte. Bytes at
    // host address 0x500000 mapped from 0x8000 are stored as 0x4F8000, and address 0x8003 then
    // leads to 0x500003.
    return bytes ? reinterpret_cast<uintptr_t>(bytes) - start : Z80::kHandled;
}

// Bytes at host address `start` would look like no bytes at all (kHandled).
bool Representable(const uint8_t* bytes, uint16_t start) {
    return bytes == nullptr || InPlace(bytes, start) != Z80::kHandled;
}

// The tables have one entry for each 256 bytes, so a range must cover whole pages: 0x4000 to
// 0x7FFF is accepted, 0x4000 to 0x7F00 is not.
bool PageAligned(uint16_t start, uint16_t end) {
    return (start & 0xFF) == 0 && (end & 0xFF) == 0xFF && start <= end;
}
}  // namespace

// The page tables have no initial values of their own; ClearMap gives them their first contents.
Z80::Z80() {
    ClearMap();
    Reset();
}

void Z80::ClearMap() {
    // Counted because fetchCallback, cleared below, is something a run looks at before an
    // instruction. The functions that map single ranges leave the count alone.
    ++edits;
    // All pages share the same 256 bytes, so each takes off its own start: for page 0x12 the entry
    // is the array's address less 0x1200, and address 0x1234 reads element 0x34.
    for (int page = 0; page < 256; ++page)
        fetchAt[page] = reinterpret_cast<uintptr_t>(kEmptyPage.data()) - (page << 8);
    std::fill(std::begin(readers), std::end(readers), &NoRead);
    std::fill(std::begin(writers), std::end(writers), &NoWrite);
    std::fill(std::begin(readAt), std::end(readAt), kHandled);
    std::fill(std::begin(writeAt), std::end(writeAt), kHandled);
    inHandler = NoIn;
    outHandler = NoOut;
    fetchCallback = nullptr;
}

// Null is refused here, unlike in MapRead, because a fetch has no handler to fall back on.
bool Z80::MapFetch(uint16_t start, uint16_t end, const uint8_t* bytes) {
    if (!PageAligned(start, end) || bytes == nullptr) return false;
    // Every page of the range gets the same value, since the full address is added later, not the
    // offset within the page.
    for (int page = start >> 8; page <= end >> 8; ++page)
        fetchAt[page] = reinterpret_cast<uintptr_t>(bytes) - start;
    return true;
}

bool Z80::AddRead(uint16_t start, uint16_t end, ReadHandler handler) {
    if (!PageAligned(start, end)) return false;
    // std::fill stops before its end pointer, hence the + 1: 0x4000 to 0x7FFF fills entries 0x40
    // to 0x7F. A null handler puts NoRead back.
    std::fill(readers + (start >> 8), readers + (end >> 8) + 1, handler ? handler : &NoRead);
    return true;
}

bool Z80::AddWrite(uint16_t start, uint16_t end, WriteHandler handler) {
    if (!PageAligned(start, end)) return false;
    std::fill(writers + (start >> 8), writers + (end >> 8) + 1, handler ? handler : &NoWrite);
    return true;
}

// Null bytes return the pages to their handlers, which stay in readers while a page is mapped in
// place.
bool Z80::MapRead(uint16_t start, uint16_t end, const uint8_t* bytes) {
    if (!PageAligned(start, end) || !Representable(bytes, start)) return false;
    for (int page = start >> 8; page <= end >> 8; ++page)
        readAt[page] = InPlace(bytes, start);
    return true;
}

// Fetches, reads and writes have separate tables, so memory used for all three must be mapped
// three times, and a range can be readable in place while its writes still go to a handler.
bool Z80::MapWrite(uint16_t start, uint16_t end, uint8_t* bytes) {
    if (!PageAligned(start, end) || !Representable(bytes, start)) return false;
    for (int page = start >> 8; page <= end >> 8; ++page)
        writeAt[page] = InPlace(bytes, start);
    return true;
}

void Z80::Reset() {
    ++edits;
    bool line = s.irqLine;
    uint8_t vector = s.irqVector;
    // The count runs from the making of the processor, and StopAtStep names a position in it, so a
    // reset must not start it again.
    uint64_t steps = s.steps;
    // Clears everything, so PC is 0 and interrupts are off; AF and SP are then set to 0xFFFF.
    s = Z80State{};
    s.steps = steps;
    s.SetAF(0xFFFF);
    s.sp = 0xFFFF;
    // The interrupt line belongs to the devices, not to the processor.
    s.irqLine = line;
    s.irqVector = vector;
}

uint32_t Z80::GetReg(int reg) const {
    switch (reg) {
    case Z80_REG_AF: return s.AF();
    case Z80_REG_BC: return s.bc;
    case Z80_REG_DE: return s.de;
    case Z80_REG_HL: return s.hl;
    case Z80_REG_IX: return s.ix;
    case Z80_REG_IY: return s.iy;
    case Z80_REG_PC: return s.pc;
    case Z80_REG_SP: return s.sp;
    case Z80_REG_AF2: return s.af2;
    case Z80_REG_BC2: return s.bc2;
    case Z80_REG_DE2: return s.de2;
    case Z80_REG_HL2: return s.hl2;
    case Z80_REG_IFF1: return s.iff1;
    case Z80_REG_IFF2: return s.iff2;
    case Z80_REG_IR: return static_cast<uint32_t>((s.i << 8) | s.R());
    case Z80_REG_IM: return s.im;
    case Z80_REG_IRQV: return s.irqVector;
    case Z80_REG_IRQL: return s.irqLine ? 1 : 0;
    case Z80_REG_HALTED: return s.halted ? 1 : 0;
    case Z80_REG_MEMPTR: return s.wz;
    default: return 0;
    }
}

void Z80::SetReg(int reg, uint32_t value) {
    ++edits;
    // Registers take the low 16 bits only, and the byte registers the low 8 of those.
    auto w = static_cast<uint16_t>(value);
    switch (reg) {
    case Z80_REG_AF: s.SetAF(w); break;
    case Z80_REG_BC: s.bc = w; break;
    case Z80_REG_DE: s.de = w; break;
    case Z80_REG_HL: s.hl = w; break;
    case Z80_REG_IX: s.ix = w; break;
    case Z80_REG_IY: s.iy = w; break;
    case Z80_REG_PC: s.pc = w; break;
    case Z80_REG_SP: s.sp = w; break;
    case Z80_REG_AF2: s.af2 = w; break;
    case Z80_REG_BC2: s.bc2 = w; break;
    case Z80_REG_DE2: s.de2 = w; break;
    case Z80_REG_HL2: s.hl2 = w; break;
    case Z80_REG_IFF1: s.iff1 = w ? 1 : 0; break;
    case Z80_REG_IFF2: s.iff2 = w ? 1 : 0; break;
    case Z80_REG_IR:
        s.i = static_cast<uint8_t>(w >> 8);
        s.SetR(static_cast<uint8_t>(w));
        break;
    // Limited from the full value, not from w: 0x10000 gives mode 2, where its low word would give
    // 0.
    case Z80_REG_IM: s.im = static_cast<uint8_t>(std::min<uint32_t>(value, 2)); break;
    case Z80_REG_IRQV: s.irqVector = static_cast<uint8_t>(w); break;
    case Z80_REG_IRQL: s.irqLine = w != 0; break;
    case Z80_REG_HALTED: s.halted = w != 0; break;
    case Z80_REG_MEMPTR: s.wz = w; break;
    default: break;
    }
}

}  // namespace raze
