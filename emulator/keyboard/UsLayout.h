// The host keyboard layout as TranslateChar asks it: which Windows virtual key,
// with which modifiers, types a character. Key map files keep Windows codes
// (K#65 is the A key) so they stay compatible whatever the host, and this
// built-in US layout answers for every host.
#pragma once

#include <cstdint>

namespace nb {

struct TKeyStroke {
    uint16_t VirtualKey = 255;
    bool Shift = false;
    bool Control = false;
};

// The key and modifiers that type c on a US PC keyboard. A character no key
// produces gives virtual key 255 with Shift and Control, as Windows answers.
TKeyStroke UsKeyFor(unsigned char c);

}  // namespace nb
