// A small PNG encoder for the frame buffer (headless screenshots) that needs
// no library: 8-bit RGB, one IDAT chunk holding a zlib stream of stored
// (uncompressed) deflate blocks. Pictures are larger than compressed ones
// would be, which does not matter for a 644 x 504 screen.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace nb {

// The PNG file for Width x Height pixels 0x00RRGGBB, row by row.
std::vector<uint8_t> EncodePng(int Width, int Height, std::span<const uint32_t> Pixels);

// Writes the picture to Path without leaving a half-written file. Throws
// std::runtime_error naming the file on failure.
void WritePng(const std::filesystem::path& Path, int Width, int Height, std::span<const uint32_t> Pixels);

}  // namespace nb
