// The Z80's flag bits and the tables its flag rules look up.
#pragma once

#include <array>
#include <cstdint>

namespace raze {

enum Flag : uint8_t {
    FC = 0x01,
    FN = 0x02,
    FPV = 0x04,
    F3 = 0x08,  // undocumented: a copy of bit 3 of some result
    FH = 0x10,
    F5 = 0x20,  // undocumented: a copy of bit 5 of some result
    FZ = 0x40,
    FS = 0x80,
};
constexpr uint8_t F35 = F3 | F5;

// Flags looked up rather than computed, each table indexed by a result.
struct FlagTables {
    // S, Z and the undocumented bits of a result, with and without parity.
    std::array<uint8_t, 256> sz53{};
    std::array<uint8_t, 256> sz53p{};
    // C, H and V of an 8-bit addition or subtraction, by a ^ b ^ result (9
    // bits): each bit is the carry (or borrow) into that bit, so bit 8 is C,
    // bit 4 is H, and V is set when the carries into and out of bit 7 differ.
    std::array<uint8_t, 512> carries{};
    // The same with N set, for a subtraction.
    std::array<uint8_t, 512> borrows{};
    // S and Z alone, for CP, whose bits 3 and 5 come from the operand.
    std::array<uint8_t, 256> sz{};
    // Everything but C of INC and DEC, by the result.
    std::array<uint8_t, 256> inc{};
    std::array<uint8_t, 256> dec{};
};
constexpr FlagTables kFlags = [] {
    FlagTables t;
    for (int v = 0; v < 256; ++v) {
        uint8_t f = static_cast<uint8_t>((v & (FS | F35)) | (v == 0 ? FZ : 0));
        int bits = 0;
        for (int b = 0; b < 8; ++b) bits += (v >> b) & 1;
        t.sz53[v] = f;
        t.sz[v] = static_cast<uint8_t>(f & ~F35);
        t.sz53p[v] = static_cast<uint8_t>(f | ((bits & 1) ? 0 : FPV));
        t.inc[v] = static_cast<uint8_t>(f | (v == 0x80 ? FPV : 0) | ((v & 0x0F) == 0 ? FH : 0));
        t.dec[v] = static_cast<uint8_t>(f | FN | (v == 0x7F ? FPV : 0) | ((v & 0x0F) == 0x0F ? FH : 0));
    }
    for (int c = 0; c < 512; ++c) {
        t.carries[c] = static_cast<uint8_t>(((c >> 8) & FC) | (c & FH) | ((((c >> 8) ^ (c >> 7)) & 1) ? FPV : 0));
        t.borrows[c] = static_cast<uint8_t>(t.carries[c] | FN);
    }
    return t;
}();

}  // namespace raze
