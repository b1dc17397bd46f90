// THeldKeys: the PC keys held down now, by Windows virtual-key code (key map
// files keep those codes), and the Caps Lock state. The main window keeps it
// from its key events; the keyboard reads it at each key press as Windows'
// keyboard state was read.
#pragma once

#include <bitset>

namespace nb {

class THeldKeys {
public:
    // Left and right Shift, Control and Alt (160..165) also hold their generic
    // code (16, 17, 18) while either side is down, as Windows reports them.
    void Press(int Vk);
    void Release(int Vk);
    bool Held(int Vk) const { return Vk >= 0 && Vk < 256 && FDown[static_cast<size_t>(Vk)]; }
    const std::bitset<256>& Bits() const { return FDown; }
    // Lets every key go (the window lost the focus and will not see releases).
    void Clear() { FDown.reset(); }

    bool CapsLock = false;

private:
    std::bitset<256> FDown;
};

}  // namespace nb
