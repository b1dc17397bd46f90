// TNBScreen: the NewBrain's screen, drawn from memory as the OS leaves it.
//
// The port side sets three video registers (video address, TV mode, the page
// of the video RAM) and calls FrameWritten on the video-address writes that
// make a frame. PaintVideo reads the OS's variables and stream tables
// (StreamWalker.h), walks the text rows of video memory through the character set,
// then draws the graphics area that follows the text, into the core's frame
// buffer. It draws only the character cells and graphics bytes that differ
// from what the surface shows; a change of layout, colours or glyphs draws the
// whole frame. With PaintOnVideoWrites every frame is painted as it is written
// (the picture of each moment of emulated time); without it a frame is only
// marked due, and the front end paints it at its own rate (PaintDueFrame). Each emulated pixel (x, y)
// becomes a block of ScaleX x 2 pixels at (x * ScaleX + 2, y * 2 + 2), ScaleX
// being 2 in 40 columns and 1 in 80. The screen also keeps the VF display's
// text (PaintLeds, LedText).
//
// One object per start of emulation, owned by the machine; the character set,
// the frame buffer, the loop values, the clock and the status sink are
// program-wide and outlive it. Painting allocates only when the graphics area
// first appears or changes its size.
//
// TVModeReg bits: 0 reverse video; 1 codes 128..255 are characters of their
// own (clear: reverse copies of 0..127); 3 eight-line characters and 30 rows
// (clear: ten-line, 26 rows); 6 80 columns (clear: 40).
#pragma once

#include "display/CharSet.h"
#include "display/FrameBuffer.h"
#include "display/StreamWalker.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace nb {

class TNBMemory;
class TStateReader;
class TStateWriter;
class THostClock;
class TStatusSink;
struct TLoopValues;

class TNBScreen {
public:
    TNBScreen(TNBMemory& Memory, TCharSet& CharSet, TFrameBuffer& Surface, const TLoopValues& Loop,
              THostClock& Clock, std::filesystem::path Home, TStatusSink& Status);

    // Video registers, set by the ports.
    // The state file's part: the video registers, the latched frame pages,
    // the stream walkers, the VF display's text and the painted frame.
    void SaveState(TStateWriter& W) const;
    void LoadState(TStateReader& R);

    uint16_t VideoAddrReg = 0;
    // The port side's video address write: from then on the screen is read through the slots
    // as they stand now (each write a frame), so that a program that runs in another map
    // between frames (the expansion module's 64 KB disk system) leaves the screen as shown.
    void LatchFramePages();
    uint8_t TVModeReg = 0;
    uint8_t VIdeoPage = 0;
    int VIDEOMSB = 0;
    int Dev33Page = 0;

    // Geometry implied by TVModeReg.
    uint8_t EL() const { return Bit(6) ? 128 : 64; }  // bytes per text row in video memory
    uint8_t LL() const { return Bit(6) ? 80 : 40; }   // characters shown per row
    uint8_t LN() const { return LL(); }
    uint8_t DEP() const { return Bit(3) ? 30 : 26; }  // text rows
    static constexpr uint8_t Excess = 24;
    static constexpr uint8_t FRM = 0;
    uint16_t VideoMem() const { return static_cast<uint16_t>(VideoAddrReg + (Bit(6) ? 4 : 2)); }

    // OS variables.
    uint8_t TV0() const;
    uint8_t PLLEN() const;
    uint8_t PZLEN() const;
    uint8_t TV4() const;
    uint16_t VideoAddr() const;  // TVRAM: the current video descriptor
    uint16_t VIDEOTOP() const;
    uint16_t VideoBase() const;
    uint16_t AVideoTop() const;
    uint8_t GetParamed(int n) const;  // byte n of the video descriptor
    uint8_t TVMode() const { return GetParamed(1) & 0x0F; }
    uint8_t Flags() const { return GetParamed(7); }
    uint8_t EXFlags() const { return GetParamed(8); }
    uint8_t inpB() const { return GetParamed(12); }
    uint8_t inpC() const { return GetParamed(13); }

    // The flat-table graphics stream of the text stream at VideoAddr; valid
    // when Found is true afterwards.
    TNBStream GetGraphStrm(bool& Found);
    // Whether there is a graphics area, and its parameters for paintGraph.
    bool ValidGraph();

    // A frame was written: painted now with PaintOnVideoWrites, else marked due.
    void FrameWritten(bool TVEnabled);
    // Paints the frame last written, if one is due; false when none was.
    bool PaintDueFrame();
    // Draws one frame; false when nothing was drawn (TV off, or the video
    // page left memory). TVEnabled: the enable register's TV bit.
    bool PaintVideo(bool TVEnabled);
    // The next paint draws the whole frame, as on a surface of unknown content.
    void RepaintWhole();
    void PaintLetter(int cx, int cy, uint8_t Ch);
    // Loads a ".chr" file from the program folder. A missing file changes
    // nothing; a file shorter than 2561 bytes changes nothing either and says
    // so in status panel 1. True when loaded.
    bool LoadCharSet(const std::string& Name);
    // "Capture Raw Screen": writes "ScrRaw.bin" (256 rows of 80 bytes, bit i
    // of byte c the pixel 8c + i of surface line 2r) into the program folder
    // and returns the message to show. Throws std::runtime_error when the file
    // cannot be written.
    std::string CaptureToDisk();

    // The text rows as PaintVideo walks them, one string per row up to the
    // end of the text, each character as itself when printable ASCII (codes
    // 128..255 without TVModeReg bit 1 as their 0..127 twin), else '.'.
    std::vector<std::string> TextRows() const;

    // The VF display: keeps the first 16 characters and shows them.
    void PaintLeds(const std::string& Text);
    std::string LedText;

    // Rendering state.
    bool Char8 = false;
    int lengx = 8;
    int lengy = 10;
    bool Reverse = false;
    bool HasText = true;
    int Startofgraph = 0;
    int Printedlines = 0;
    int EndOfText = 0;
    bool GraphExists = false;
    uint8_t GrPage = 0;
    int FPS = 0;
    int Lastfps = 0;
    uint32_t FPSTick = 0;
    bool ShowFps = false;
    uint32_t WhiteColor = 0xFFFFFF;
    uint32_t BlackColor = 0x000000;
    int ScaleX = 2;
    static constexpr int ScaleY = 2;
    // Frames drawn since creation, and those of them that changed a pixel:
    // the window repaints when the second changes.
    int FramesPainted = 0;
    int FramesChanged = 0;
    // Paint at every frame the OS writes (the tests, a headless picture); the
    // window and a headless run without one paint only when they need it.
    bool PaintOnVideoWrites = true;
    // The front end's tick rate, shown by the speed overlay.
    int TimerFrameRate = 0;
    // How the front end puts frames on the monitor, shown by the speed overlay:
    // "HARDWARE" (through the GPU) or "SOFTWARE".
    std::string RenderPath = "SOFTWARE";
    // The lines of the speed overlay ("Show F.P.S."), top to bottom.
    std::vector<std::string> OverlayLines() const;

    TStreamWalker Streams;
    TPagedStreamWalker PGStreams;
    TNBStream Grst;

private:
    struct TTextEnd {
        int Rows = 0;      // rows completed
        int Page = 0;      // page and offset (paging on) or address of the
        int Position = 0;  // byte after the last one read
        bool Abandoned = false;
    };
    // Where paintGraph draws; Drawn false when there is nothing to draw.
    struct TGraphArea {
        bool Drawn = false;
        bool Paged = false;
        int Width = 0;  // bytes per line, the skipped ones included
        int Lines = 0;
        int Skip = 0;     // leading bytes of each line that are not shown
        int Address = 0;  // the first byte shown (a page offset when paged)
        int Page = 0;
        bool operator==(const TGraphArea&) const = default;
    };
    // What decides the whole frame: when any of it changes, all is drawn again.
    struct TDrawnFrame {
        uint8_t TVMode = 0;
        uint32_t White = 0, Black = 0;
        bool Overlay = false;
        int TextRows = 0;
        TGraphArea Graph;
        bool operator==(const TDrawnFrame&) const = default;
    };
    struct TDrawnState {
        TDrawnFrame Layout;
        TCharSet Glyphs;
    };
    static constexpr int MaxRows = 30, MaxColumns = 80;
    static constexpr int16_t NoCell = -1;  // a cell no character is drawn in

    template <class OnLetter>
    TTextEnd WalkText(OnLetter&& Letter) const;
    TGraphArea FindGraph();
    // Draws the graphics bytes that changed; true when any did.
    bool paintGraph(const TGraphArea& Area);
    void ClearCell(int cx, int cy, uint32_t Colour);
    uint8_t ReadPaged(int& Page, int& Addr) const;
    void Plot(int x, int y, bool Set);
    void DrawOverlay();
    void DrawOverlayText(int x, int y, const char* Text);
    bool Bit(int n) const { return (TVModeReg >> n) & 1; }
    uint16_t Word(uint16_t Address) const;
    // A byte of the CPU's map as it stood at the last video address write.
    uint8_t Peek(uint16_t Address) const;
    bool PagingOn() const;

    TNBMemory& FMemory;
    TCharSet& FCharSet;
    TFrameBuffer& FSurface;
    const TLoopValues& FLoop;
    THostClock& FClock;
    std::filesystem::path FHome;
    TStatusSink& FStatus;
    // The pages in the slots when the OS last set the video address; empty until then.
    std::optional<std::array<int, 8>> FFramePages;
    int FGraphPage = 0;  // paged graphics stream: its data page and offset
    int FGraphOffset = 0;
    bool FFrameDue = false;
    bool FDueTVEnabled = false;
    // What the surface shows: the frame's layout and glyphs (none: unknown),
    // the character of each cell and the graphics bytes.
    std::optional<TDrawnState> FDrawn;
    std::array<int16_t, MaxRows * MaxColumns> FCells{};
    std::array<int16_t, MaxRows * MaxColumns> FNextCells{};
    std::vector<uint8_t> FGraphBytes;
};

}  // namespace nb
