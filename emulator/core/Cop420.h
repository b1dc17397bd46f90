// TCop420: the COP420 controller's side of the machine that the CPU hooks and
// the ports consult. No cassette transfer exists yet: nothing is ever loading
// or saving, no read is trapped, and the keyboard is always enabled. The
// cassette issue turns this into the full controller.
#pragma once

#include <cstdint>

namespace nb {

class TCop420 {
public:
    // A CPU read at Address may start or continue a cassette transfer; true
    // when the byte must be read again.
    bool CheckReady(uint16_t /*Address*/) { return false; }
    bool KBEnabled() const { return !Loading && !Saving; }

    bool Loading = false;
    bool Saving = false;
    int rom3d = -1;  // last byte the CPU stored into COPBF (61); -1 = none pending
};

}  // namespace nb
