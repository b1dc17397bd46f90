// What the emulator's keyboard and padwright both need to agree on: NewBrain
// key numbers (row x 13 + column of a 5 x 13 grid; 57..59 are the space bar's
// extra cells), the NewBrain key code of each, and the PC key IDs that key map
// files use ("K#65" for A, "SHFT_K#65", "ENTER"; Windows virtual-key codes).
#pragma once

#include <array>
#include <string>

namespace nb {

inline constexpr int NBKeyCount = 71;  // key numbers 0..70; 65..70 have code 0
inline constexpr int NBKeyRows = 5;
inline constexpr int NBKeyColumns = 13;

// NewBrain key codes by key number; negative codes are sent as their low byte.
const std::array<int, NBKeyCount>& NBKeyCodes();

// The name a key ID gives the virtual key Code ("ENTER", "HOME", ...), or
// nullptr for the keys written "K#" + code.
const char* KeyName(unsigned Code);

// "SHFT_", then "CTRL_", then "ALT_", for the modifiers given.
std::string ModifierPrefix(bool Shift, bool Control, bool Alt);

// Prefix + the key's name (or "K#" + Code).
std::string KeyId(const std::string& Prefix, unsigned Code);

// The generic virtual key of a left or right Shift, Control or Alt (160..165
// give 16, 17, 18); any other key is its own.
unsigned GenericVirtualKey(unsigned Vk);

}  // namespace nb
