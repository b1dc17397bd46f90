// TFrameBuffer: the core's drawing surface, 32-bit pixels 0x00RRGGBB, row by
// row from the top left. The screen draws the NewBrain's frame into it; the
// main window shows it scaled, and the headless runner saves it as a picture.
//
// The size is the main window's screen area: 640 pixels of text (80 columns of
// 8, or 40 of 16) and 250 lines doubled, with a 2-pixel border on the top and
// left. Owned by TEmulator for the whole run, so its address never changes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace nb {

struct TFrameBuffer {
    static constexpr int Width = 644;
    static constexpr int Height = 504;

    std::vector<uint32_t> Pixels = std::vector<uint32_t>(static_cast<std::size_t>(Width) * Height, 0);

    uint32_t At(int x, int y) const { return Pixels[static_cast<std::size_t>(y) * Width + static_cast<std::size_t>(x)]; }
    // Sets a pixel; points outside the buffer are skipped.
    void Set(int x, int y, uint32_t Colour)
    {
        if (x >= 0 && y >= 0 && x < Width && y < Height)
            Pixels[static_cast<std::size_t>(y) * Width + static_cast<std::size_t>(x)] = Colour;
    }
    void Fill(uint32_t Colour) { Pixels.assign(Pixels.size(), Colour); }
};

}  // namespace nb
