// z80bench: runs a CP/M .COM program on the raze core, the way the emulator
// drives it (opcodes through the fetch map, data through handler functions,
// a fetch callback before every instruction), and prints its speed.
//
//   z80bench --cpm FILE.COM
//
// BDOS functions 2 (character in E) and 9 (string at DE up to '$') are served
// at 0x0005; the program ends when it jumps to 0x0000.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "raze.h"

using namespace raze;

namespace {

struct CpmMachine {
    uint8_t ram[0x10000] = {};
    bool finished = false;
};

uint8_t ReadRam(void* c, uint16_t a) { return static_cast<CpmMachine*>(c)->ram[a]; }
void WriteRam(void* c, uint16_t a, uint8_t v) { static_cast<CpmMachine*>(c)->ram[a] = v; }

void Bdos(CpmMachine& m) {
    uint16_t bc = static_cast<uint16_t>(_z80_get_reg(Z80_REG_BC));
    uint16_t de = static_cast<uint16_t>(_z80_get_reg(Z80_REG_DE));
    switch (bc & 0xFF) {
    case 2: std::putchar(de & 0xFF); break;
    case 9:
        for (uint16_t a = de; m.ram[a] != '$'; ++a) std::putchar(m.ram[a]);
        break;
    default: break;
    }
}

void OnFetch(void* c, uint16_t pc) {
    auto& m = *static_cast<CpmMachine*>(c);
    if (pc == 0x0005) {
        Bdos(m);  // the RET placed at 0x0005 returns to the caller
    } else if (pc == 0x0000) {
        m.finished = true;
        _z80_stop_emulating();
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 || std::strcmp(argv[1], "--cpm") != 0) {
        std::fprintf(stderr, "usage: z80bench --cpm FILE.COM\n");
        return 2;
    }
    std::ifstream file(argv[2], std::ios::binary);
    std::vector<uint8_t> program((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (!file.is_open() || program.empty() || program.size() > 0xFE00 - 0x100) {
        std::fprintf(stderr, "z80bench: cannot load %s\n", argv[2]);
        return 2;
    }

    static CpmMachine m;
    std::memcpy(m.ram + 0x100, program.data(), program.size());
    m.ram[0x0000] = 0x76;  // HALT: the program has ended
    m.ram[0x0005] = 0xC9;  // RET after the BDOS call is served
    m.ram[0x0006] = 0x00;  // top of the TPA, read by programs to set their stack
    m.ram[0x0007] = 0xFE;

    _z80_set_context(&m);
    _z80_init_memmap();
    _z80_map_fetch(0x0000, 0xFFFF, m.ram);
    _z80_add_read(0x0000, 0xFFFF, Z80_MAP_HANDLED, ReadRam);
    _z80_add_write(0x0000, 0xFFFF, Z80_MAP_HANDLED, WriteRam);
    _z80_set_fetch_callback(OnFetch);
    _z80_end_memmap();
    _z80_reset();
    _z80_set_reg(Z80_REG_PC, 0x0100);
    _z80_set_reg(Z80_REG_SP, 0xFE00);

    auto start = std::chrono::steady_clock::now();
    long long cycles = 0;
    while (!m.finished) cycles += _z80_emulate(1000000);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    std::printf("\ncycles=%lld seconds=%.3f mhz=%.1f\n", cycles, seconds, cycles / seconds / 1e6);
    return 0;
}
