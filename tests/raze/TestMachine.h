// A bare Z80 system for the core's tests: 64 KB of RAM seen through the
// fetch map and the data handlers; port reads answer through inHook, by
// default with the port's high byte.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "Z80.h"

namespace raze::test {

struct PortWrite {
    uint16_t port;
    uint8_t value;
    bool operator==(const PortWrite&) const = default;
};

class TestMachine {
public:
    TestMachine() {
        cpu.SetContext(this);
        cpu.MapFetch(0x0000, 0xFFFF, ram.data());
        cpu.AddRead(0x0000, 0xFFFF, [](void* c, uint16_t a) { return Self(c).ram[a]; });
        cpu.AddWrite(0x0000, 0xFFFF, [](void* c, uint16_t a, uint8_t v) { Self(c).ram[a] = v; });
        cpu.SetIn([](void* c, uint16_t port) { return Self(c).inHook(port); });
        cpu.SetOut([](void* c, uint16_t port, uint8_t v) { Self(c).portWrites.push_back({port, v}); });
    }

    Z80 cpu;
    std::function<uint8_t(uint16_t)> inHook = [](uint16_t port) { return static_cast<uint8_t>(port >> 8); };
    std::array<uint8_t, 0x10000> ram{};
    std::vector<PortWrite> portWrites;

private:
    static TestMachine& Self(void* c) { return *static_cast<TestMachine*>(c); }
};

}  // namespace raze::test
