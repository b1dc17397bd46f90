// Qt key events as the Windows virtual-key codes that key map files and PC key
// IDs use (K#65 is the A key). Where the platform reports the physical key
// (X11 and Wayland keycodes, Windows' own codes) the code follows the key's
// place on a US/UK keyboard whatever the Shift state, and left and right
// Shift and Control are told apart; elsewhere Qt's key and a US layout are used.
#pragma once

#include <optional>

class QKeyEvent;

namespace nb {

// The virtual-key code of the event's key; 0 when it has none.
int WindowsVirtualKey(const QKeyEvent& Event);

// Caps Lock's state as a letter key's text shows it (an upper-case letter
// without Shift, or a lower-case one with it, means on); nullopt when the
// event tells nothing.
std::optional<bool> CapsLockFromText(const QKeyEvent& Event);

}  // namespace nb
