// z80bench: runs a CP/M .COM program on the raze core and prints its speed.
// Opcodes come through the fetch map and data from RAM mapped in place, or,
// with --handlers, through handler functions on every data access.
//
//   z80bench [--handlers] [--cycles N] --cpm FILE.COM
//
// --cycles stops after the first N T-states (a fixed piece of work, for
// counting host instructions under callgrind).
//
// BDOS functions 2 (character in E) and 9 (string at DE up to '$') are served
// at 0x0005; the program ends when it jumps to 0x0000. As in CP/M, 0x0005
// jumps to the BDOS at the top of memory, whose address programs read from
// 0x0006; there and at 0x0000 an OUT to a trap port calls the runner, so the
// run costs no per-instruction callback.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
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

uint8_t ReadRam(void* c, uint16_t a)
{
    return static_cast<CpmMachine*>(c)->ram[a];
}
void WriteRam(void* c, uint16_t a, uint8_t v)
{
    static_cast<CpmMachine*>(c)->ram[a] = v;
}

void Bdos(CpmMachine& m)
{
    uint16_t bc = static_cast<uint16_t>(_z80_get_reg(Z80_REG_BC));
    uint16_t de = static_cast<uint16_t>(_z80_get_reg(Z80_REG_DE));
    switch (bc & 0xFF) {
    case 2: std::putchar(de & 0xFF); break;
    case 9:
        for (uint16_t a = de; m.ram[a] != '$'; ++a)
            std::putchar(m.ram[a]);
        break;
    default: break;
    }
}

constexpr uint8_t kBdosPort = 0x05;
constexpr uint8_t kExitPort = 0x00;

void OnOut(void* c, uint16_t port, uint8_t)
{
    auto& m = *static_cast<CpmMachine*>(c);
    if ((port & 0xFF) == kBdosPort) {
        Bdos(m);
    } else if ((port & 0xFF) == kExitPort) {
        m.finished = true;
        _z80_stop_emulating();
    }
}

}  // namespace

int main(int argc, char** argv)
{
    bool handlers = false;
    long long limit = -1;
    const char* name = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--handlers") == 0)
            handlers = true;
        else if (std::strcmp(argv[i], "--cycles") == 0 && i + 1 < argc)
            limit = std::atoll(argv[++i]);
        else if (std::strcmp(argv[i], "--cpm") == 0 && i + 1 < argc)
            name = argv[++i];
        else {
            name = nullptr;  // anything else: the usage
            break;
        }
    }
    if (name == nullptr || limit == 0) {
        std::fprintf(stderr, "usage: z80bench [--handlers] [--cycles N] --cpm FILE.COM\n");
        return 2;
    }
    std::ifstream file(name, std::ios::binary);
    std::vector<uint8_t> program((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (!file.is_open() || program.empty() || program.size() > 0xFE00 - 0x100) {
        std::fprintf(stderr, "z80bench: cannot load %s\n", name);
        return 2;
    }

    static CpmMachine m;
    std::memcpy(m.ram + 0x100, program.data(), program.size());
    const uint8_t page0[] = {
        0xD3, kExitPort,  // 0000 OUT (0),A: the program has ended
        0x00, 0x00, 0x00,
        0xC3, 0x00, 0xFE,  // 0005 JP FE00h
    };
    const uint8_t bdos[] = {
        0xD3, kBdosPort,  // FE00 OUT (5),A: serve the call
        0xC9,             // FE02 RET
    };
    std::memcpy(m.ram, page0, sizeof page0);
    std::memcpy(m.ram + 0xFE00, bdos, sizeof bdos);

    _z80_set_context(&m);
    _z80_init_memmap();
    _z80_map_fetch(0x0000, 0xFFFF, m.ram);
    _z80_add_read(0x0000, 0xFFFF, Z80_MAP_HANDLED, ReadRam);
    _z80_add_write(0x0000, 0xFFFF, Z80_MAP_HANDLED, WriteRam);
    if (!handlers) {
        _z80_map_read(0x0000, 0xFFFF, m.ram);
        _z80_map_write(0x0000, 0xFFFF, m.ram);
    }
    _z80_set_out(OnOut);
    _z80_end_memmap();
    _z80_reset();
    _z80_set_reg(Z80_REG_PC, 0x0100);
    _z80_set_reg(Z80_REG_SP, 0xFE00);

    auto start = std::chrono::steady_clock::now();
    long long cycles = 0;
    while (!m.finished && (limit < 0 || cycles < limit))
        cycles += _z80_emulate(limit < 0 ? 1000000 : static_cast<int>(std::min<long long>(1000000, limit - cycles)));
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    std::printf("\ncycles=%lld instructions=%llu seconds=%.3f mhz=%.1f\n", cycles,
                static_cast<unsigned long long>(_z80_steps()), seconds, cycles / seconds / 1e6);
    return 0;
}
