// The processor's state as bytes: a fixed little-endian layout, field by field.
#include "raze.h"

#include "Z80.h"

#include <type_traits>
#include <utility>

namespace raze {

namespace {

// Visits every field of the state in the layout's order, for writing and
// reading alike: each register pair as its low byte and then its high byte.
template <class Visit>
void EachField(Z80State& s, Visit&& v) {
    v(s.f);
    v(s.a);
    for (uint16_t* pair : {&s.bc, &s.de, &s.hl, &s.ix, &s.iy, &s.sp, &s.pc, &s.af2, &s.bc2, &s.de2, &s.hl2, &s.wz}) {
        auto lo = static_cast<uint8_t>(*pair);
        auto hi = static_cast<uint8_t>(*pair >> 8);
        v(lo);
        v(hi);
        *pair = static_cast<uint16_t>(lo | (hi << 8));  // unchanged when writing
    }
    v(s.i);
    v(s.r7);
    v(s.rCount);
    v(s.iff1);
    v(s.iff2);
    v(s.im);
    v(s.halted);
    v(s.eiDelay);
    v(s.q);
    v(s.irqLine);
    v(s.irqVector);
}

}  // namespace

std::vector<uint8_t> _z80_save_state() {
    std::vector<uint8_t> bytes;
    bytes.reserve(Z80_STATE_BYTES);
    Z80State s = std::as_const(Processor()).State();
    EachField(s, [&](auto& field) { bytes.push_back(static_cast<uint8_t>(field)); });
    return bytes;
}

bool _z80_load_state(std::span<const uint8_t> bytes) {
    if (bytes.size() != Z80_STATE_BYTES)
        return false;
    Z80State s = std::as_const(Processor()).State();
    size_t at = 0;
    EachField(s, [&](auto& field) {
        using T = std::remove_reference_t<decltype(field)>;
        field = static_cast<T>(bytes[at++]);
    });
    if (s.im > 2)
        return false;
    Processor().State() = s;
    return true;
}

}  // namespace raze
