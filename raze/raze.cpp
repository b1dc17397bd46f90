// The raze API over the one processor instance the emulator drives.
#include "raze.h"

#include "Z80.h"

#include <utility>

namespace raze {

namespace {
// A plain global rather than a function-local static: the hooks call
// _z80_get_reg before every instruction, and a guarded static would add a
// check to each call.
Z80 processor;
}  // namespace

Z80& Processor() { return processor; }

void _z80_set_context(void* context) { Processor().SetContext(context); }
void _z80_init_memmap() { Processor().ClearMap(); }
bool _z80_map_fetch(uint16_t start, uint16_t end, const uint8_t* bytes) {
    return Processor().MapFetch(start, end, bytes);
}
bool _z80_add_read(uint16_t start, uint16_t end, int method, ReadHandler handler) {
    return method == Z80_MAP_HANDLED && Processor().AddRead(start, end, handler);
}
bool _z80_add_write(uint16_t start, uint16_t end, int method, WriteHandler handler) {
    return method == Z80_MAP_HANDLED && Processor().AddWrite(start, end, handler);
}
bool _z80_map_read(uint16_t start, uint16_t end, const uint8_t* bytes) {
    return Processor().MapRead(start, end, bytes);
}
bool _z80_map_write(uint16_t start, uint16_t end, uint8_t* bytes) {
    return Processor().MapWrite(start, end, bytes);
}
void _z80_set_in(InHandler handler) { Processor().SetIn(handler); }
void _z80_set_out(OutHandler handler) { Processor().SetOut(handler); }
void _z80_set_fetch_callback(FetchCallback handler) { Processor().SetFetchCallback(handler); }
void _z80_end_memmap() {}
void _z80_reset() { Processor().Reset(); }
int _z80_emulate(int cycles) { return Processor().Emulate(cycles); }
void _z80_stop_emulating() { Processor().StopEmulating(); }
void _z80_raise_IRQ(uint8_t vector) { Processor().RaiseIRQ(vector); }
void _z80_lower_IRQ() { Processor().LowerIRQ(); }
uint32_t _z80_get_reg(int reg) { return Processor().GetReg(reg); }
void _z80_set_reg(int reg, uint32_t value) { Processor().SetReg(reg, value); }
uint64_t _z80_steps() { return std::as_const(Processor()).State().steps; }
void _z80_set_steps(uint64_t steps) { Processor().State().steps = steps; }
void _z80_stop_at_step(uint64_t step) { Processor().StopAtStep(step); }

}  // namespace raze
