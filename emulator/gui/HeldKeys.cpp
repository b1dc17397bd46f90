#include "gui/HeldKeys.h"

namespace nb {

namespace {

// The generic code of a sided modifier, or 0.
int GenericOf(int Vk)
{
    switch (Vk) {
    case 160:
    case 161: return 16;
    case 162:
    case 163: return 17;
    case 164:
    case 165: return 18;
    default: return 0;
    }
}

}  // namespace

void THeldKeys::Press(int Vk)
{
    if (Vk <= 0 || Vk >= 255)
        return;
    FDown[static_cast<size_t>(Vk)] = true;
    if (const int generic = GenericOf(Vk))
        FDown[static_cast<size_t>(generic)] = true;
}

void THeldKeys::Release(int Vk)
{
    if (Vk <= 0 || Vk >= 255)
        return;
    FDown[static_cast<size_t>(Vk)] = false;
    if (const int generic = GenericOf(Vk)) {
        const int left = (generic - 16) * 2 + 160;
        FDown[static_cast<size_t>(generic)] = FDown[static_cast<size_t>(left)] || FDown[static_cast<size_t>(left + 1)];
    }
}

}  // namespace nb
