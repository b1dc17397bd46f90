// The character set buffer shared by the renderer and the character designer:
// byte c + 256 x r is pixel row r (0..9) of character c (0..255), the most
// significant bit the leftmost pixel; byte 2560 carries no pixel data. A ".chr"
// file holds exactly these bytes. Owned by TEmulator for the whole run.
#pragma once

#include <array>
#include <cstdint>

namespace nb {

inline constexpr int CharSetRows = 10;
inline constexpr int CharSetSize = 256 * CharSetRows + 1;  // 2561

using TCharSet = std::array<uint8_t, CharSetSize>;

}  // namespace nb
