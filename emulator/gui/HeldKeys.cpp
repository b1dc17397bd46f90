/*
 * Keeps one bit per key code, with a shared bit for each two-sided modifier that clears when both
 * sides are up.
 */
#include "gui/HeldKeys.h"

#include "keyboard/KeyIds.h"

namespace nb {

void THeldKeys::Press(int Vk)
{
    if (Vk <= 0 || Vk >= 255)
        return;
    FDown[static_cast<size_t>(Vk)] = true;
    if (const auto generic = static_cast<int>(GenericVirtualKey(static_cast<unsigned>(Vk))); generic != Vk)
        FDown[static_cast<size_t>(generic)] = true;
}

void THeldKeys::Release(int Vk)
{
    if (Vk <= 0 || Vk >= 255)
        return;
    FDown[static_cast<size_t>(Vk)] = false;
    if (const auto generic = static_cast<int>(GenericVirtualKey(static_cast<unsigned>(Vk))); generic != Vk) {
        // The left key's code from the generic one: 17 gives (17 - 16) * 2 + 160 = 162, the right
        // being 163.
        const int left = (generic - 16) * 2 + 160;
        FDown[static_cast<size_t>(generic)] = FDown[static_cast<size_t>(left)] || FDown[static_cast<size_t>(left + 1)];
    }
}

}  // namespace nb
