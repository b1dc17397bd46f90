// TNBScreen: the video state the ports set (video address, TV mode, the page
// of the video RAM) and the VF display text. Rendering is not built yet: a
// paint only counts frames, and the VF display keeps the last text it showed.
#pragma once

#include <cstdint>
#include <string>

namespace nb {

class TNBScreen {
public:
    void PaintVideo() { ++FramesPainted; }
    void PaintLeds(const std::string& Text) { LedText = Text; }

    int VIDEOMSB = 0;
    uint16_t VideoAddrReg = 0;
    int VIdeoPage = 0;
    int Dev33Page = 0;
    uint8_t TVModeReg = 0;
    int Lastfps = 0;
    int FramesPainted = 0;
    std::string LedText;
};

}  // namespace nb
