// raze: the Z80 processor that runs every piece of NewBrain code.
//
// One processor instance lives behind these functions; the emulator drives it
// from its main thread. The whole documented and undocumented instruction set
// is modelled with exact T-state counts, the undocumented flag bits 3 and 5,
// the internal MEMPTR register and the R register.
//
// How to drive it:
//   _z80_set_context(machine);          // handed back to every callback
//   _z80_init_memmap();
//   _z80_map_fetch(0x0000, 0x1FFF, slot0Bytes);   // ... one per 8 KB slot
//   _z80_add_read(0x0000, 0xFFFF, 1, ReadHook);
//   _z80_add_write(0x0000, 0xFFFF, 1, WriteHook);
//   _z80_map_read(0x2000, 0x3FFF, ramBytes);      // optional: RAM served in place
//   _z80_map_write(0x2000, 0x3FFF, ramBytes);
//   _z80_set_in(InHook); _z80_set_out(OutHook); _z80_set_fetch_callback(FetchHook);
//   _z80_end_memmap();
//   _z80_reset();
//   _z80_emulate(52000);
//
// Callback contracts (any may be left unset):
//   - Opcode and operand bytes are read straight from the fetch map, never
//     through the read handler; unmapped fetches give 0xFF.
//   - A data read or write of a page mapped with _z80_map_read or
//     _z80_map_write uses those bytes in place and calls no handler; every
//     other page's accesses go through the read and write handlers. Without
//     a handler a read gives 0xFF and a write is dropped.
//   - IN and OUT pass the full 16-bit port (B or A in the high byte).
//   - The fetch callback runs before every instruction with its address.
//     While halted it runs once per _z80_emulate call, since nothing a halted
//     processor does could change what it decides.
//   - Callbacks may call _z80_get_reg, _z80_raise_IRQ, _z80_lower_IRQ,
//     _z80_stop_emulating, _z80_map_fetch, _z80_map_read and _z80_map_write;
//     a map replaced from a callback takes effect at the next access.
//   - Every register a callback reads with _z80_get_reg is up to date, and a
//     value it sets with _z80_set_reg is the one the processor goes on with:
//     the whole processor state (registers, MEMPTR, Q, IFF1/2, halt, EI
//     delay, the interrupt line) is one structure, current whenever a
//     callback runs and when _z80_emulate returns.
//
// PC during an instruction's data accesses: the PC has already moved past the
// opcode and every operand byte, so a read or write handler that asks for
// register 6 gets the address of the byte after the instruction (for
// LD A,(0024h) at E15Bh it sees E15Eh). The emulator's memory trap relies on it.
//
// A halted processor keeps PC on the HALT instruction and leaves it when an
// interrupt is taken; the return address pushed is the one after the HALT.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace raze {

using ReadHandler = uint8_t (*)(void* context, uint16_t address);
using WriteHandler = void (*)(void* context, uint16_t address, uint8_t value);
using InHandler = uint8_t (*)(void* context, uint16_t port);
using OutHandler = void (*)(void* context, uint16_t port, uint8_t value);
using FetchCallback = void (*)(void* context, uint16_t pc);

// Register numbers for _z80_get_reg and _z80_set_reg.
enum Z80Register : int {
    Z80_REG_AF = 0,
    Z80_REG_BC = 1,
    Z80_REG_DE = 2,
    Z80_REG_HL = 3,
    Z80_REG_IX = 4,
    Z80_REG_IY = 5,
    Z80_REG_PC = 6,
    Z80_REG_SP = 7,
    Z80_REG_AF2 = 8,
    Z80_REG_BC2 = 9,
    Z80_REG_DE2 = 10,
    Z80_REG_HL2 = 11,
    Z80_REG_IFF1 = 12,  // 1 when interrupts are enabled
    Z80_REG_IFF2 = 13,
    Z80_REG_IR = 14,    // I in the high byte, R in the low byte
    Z80_REG_IM = 15,    // interrupt mode 0, 1 or 2
    Z80_REG_IRQV = 16,  // the byte the interrupting device puts on the bus
    Z80_REG_IRQL = 17,  // non-zero while the interrupt line is asserted
    Z80_REG_HALTED = 18,
    Z80_REG_MEMPTR = 19,  // the internal address latch (also called WZ)
};

// The access method of _z80_add_read and _z80_add_write: the handler is
// called for every access to a page not mapped in place.
constexpr int Z80_MAP_HANDLED = 1;

// The context pointer passed to every callback.
void _z80_set_context(void* context);

// Opens a new map definition: all fetches read 0xFF, reads give 0xFF,
// writes are dropped, no port or fetch callbacks.
void _z80_init_memmap();

// Opcode fetches in start..end read bytes[address - start]. The range must
// begin and end on 256-byte boundaries (start & 0xFF == 0, end & 0xFF == 0xFF);
// returns false otherwise. A later call for the range replaces it at once.
bool _z80_map_fetch(uint16_t start, uint16_t end, const uint8_t* bytes);

// Data reads (writes) in start..end call the handler. Same boundary rule;
// method must be Z80_MAP_HANDLED. Returns false when the range is refused.
bool _z80_add_read(uint16_t start, uint16_t end, int method, ReadHandler handler);
bool _z80_add_write(uint16_t start, uint16_t end, int method, WriteHandler handler);

// Data reads (writes) in start..end use bytes[address - start] in place, ahead
// of any handler for the range; bytes == nullptr hands the range back to its
// handler. Same boundary rule; returns false when the range is refused (also
// for bytes whose host address equals `start`, which no real memory has).
// _z80_init_memmap removes every such map.
bool _z80_map_read(uint16_t start, uint16_t end, const uint8_t* bytes);
bool _z80_map_write(uint16_t start, uint16_t end, uint8_t* bytes);

void _z80_set_in(InHandler handler);
void _z80_set_out(OutHandler handler);
void _z80_set_fetch_callback(FetchCallback handler);

// Closes the map definition. Handlers are active from here on.
void _z80_end_memmap();

// Reset: PC, I, R, IFF1, IFF2 and the interrupt mode are cleared, the HALT
// state left, AF and SP set to FFFFh. Execution starts at 0x0000.
void _z80_reset();

// Runs whole instructions until at least `cycles` T-states have been used or
// a stop is requested; returns the T-states run (the last instruction may run
// past the count). A count within 64 of INT_MAX is taken as INT_MAX - 64, so
// that the total stays an int.
int _z80_emulate(int cycles);

// The running _z80_emulate returns after the current instruction.
void _z80_stop_emulating();

// Asserts the maskable interrupt line until _z80_lower_IRQ. It is accepted
// before an instruction while interrupts are enabled, except right after EI.
// In mode 0 the vector is taken as an RST (0xFF gives RST 38h), in mode 1 the
// processor calls 38h, in mode 2 it calls the address held at I*256 + vector.
void _z80_raise_IRQ(uint8_t vector);
void _z80_lower_IRQ();

// The 16-bit value of a register (see Z80Register); unknown numbers give 0.
uint32_t _z80_get_reg(int reg);
void _z80_set_reg(int reg, uint32_t value);

// The processor's whole internal state between two _z80_emulate calls (every
// register, MEMPTR, Q, the interrupt flags and line, the halt and the EI
// delay) as Z80_STATE_BYTES bytes, and back. The bus map is not part of it.
// _z80_load_state refuses (false, nothing changed) bytes of another length.
constexpr std::size_t Z80_STATE_BYTES = 37;
std::vector<uint8_t> _z80_save_state();
bool _z80_load_state(std::span<const uint8_t> bytes);

// Instructions run and interrupts taken since the processor was made (a reset
// keeps the count): a replay from a saved state stops at a given step. A
// halted processor's NOPs are not counted.
uint64_t _z80_steps();
void _z80_set_steps(uint64_t steps);
// The next _z80_emulate calls return as soon as the count reaches `step`,
// before anything else runs (0: no such stop); a halted processor idles on
// and returns before the interrupt that would end its HALT. The stop is used
// up once the run returns there.
void _z80_stop_at_step(uint64_t step);

}  // namespace raze
