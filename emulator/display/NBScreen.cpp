/*
 * Paints the emulated text and graphics from video memory into the frame buffer. FrameWritten
 * paints at once or marks a frame as due for PaintDueFrame; both end in PaintVideo. That walks the
 * text into a grid of cells, looks for a graphics area starting where the text ended, and draws
 * only the cells and bytes that differ from the last frame. The steps pass their results on
 * through members, so their order matters. TextRows shares the text walk but leaves the surface
 * alone.
 */
#include "display/NBScreen.h"

#include "foundation/HostClock.h"
#include "foundation/HostFiles.h"
#include "foundation/LoopValues.h"
#include "foundation/StatusSink.h"
#include "memory/NBMemory.h"
#include "state/StateStream.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <system_error>

namespace nb {

namespace fs = std::filesystem;

namespace {

// OS variables.
constexpr uint16_t TV0Addr = 13, PLLENAddr = 27, PZLENAddr = 29, TVRAMAddr = 92;
constexpr uint16_t VIDEOTOPAddr = 159, VideoBaseAddr = 161, AVideoTopAddr = 163;

constexpr int LastPixelLine = 249;  // no row or graphics line starts below it
constexpr int MaxGraphLines = 249;
constexpr int LowestRamPage = 104;  // paged reads wrap from below it to the top RAM page
constexpr int TopRamPage = 107;
constexpr uint8_t GraphicsDriver = 11;
constexpr size_t LedLength = 16;
constexpr int CaptureRows = 256, CaptureColumns = 80;

}  // namespace

TNBScreen::TNBScreen(TNBMemory& Memory, TCharSet& CharSet, TFrameBuffer& Surface, const TLoopValues& Loop,
                     THostClock& Clock, fs::path Home, TStatusSink& Status)
    : Streams(Memory),
      PGStreams(Memory),
      FMemory(Memory),
      FCharSet(CharSet),
      FSurface(Surface),
      FLoop(Loop),
      FClock(Clock),
      FHome(std::move(Home)),
      FStatus(Status)
{
}

// Chooses between two ways of addressing used throughout: 16-bit addresses through Peek when off,
// page and offset through GetDirectMem when on.
bool TNBScreen::PagingOn() const
{
    return FMemory.PageEnabled();
}

// Remembers which page sits in each of the eight slots, so that later Peek calls use this mapping
// even if the slots change before the frame is painted. The latch holds until the next call or
// LoadState.
void TNBScreen::LatchFramePages()
{
    std::array<int, 8> pages{};
    for (size_t s = 0; s < pages.size(); ++s)
        pages[s] = TNBMemory::PageOf(FMemory.CurSlots[s]);
    FFramePages = pages;
}

// The top three address bits pick the slot: 0x6005 is slot 3, offset 5. Without a latch the read
// goes through the current mapping.
uint8_t TNBScreen::Peek(uint16_t Address) const
{
    if (!FFramePages)
        return FMemory.Peek(Address);
    const int page = (*FFramePages)[Address >> 13];
    const PNBMemChip chip = FMemory.Chip(page);
    // The test comes first so that an absent chip is never dereferenced; such a read gives 0xFF.
    return page == TNBMemory::NoPage || !chip ? 0xFF : chip->Memory[Address & (PageSize - 1)];
}

// Low byte first: 0x34 followed by 0x12 gives 0x1234. The second address wraps from 0xFFFF to 0.
uint16_t TNBScreen::Word(uint16_t Address) const
{
    return static_cast<uint16_t>(Peek(Address) | Peek(static_cast<uint16_t>(Address + 1)) << 8);
}

// This getter and those after it keep no copy; they read through Peek at each call and so follow
// the latched pages.
uint8_t TNBScreen::TV0() const
{
    return Peek(TV0Addr);
}
uint8_t TNBScreen::PLLEN() const
{
    return Peek(PLLENAddr);
}
uint8_t TNBScreen::PZLEN() const
{
    return Peek(PZLENAddr);
}
uint8_t TNBScreen::TV4() const
{
    return Peek(TPagedStreamWalker::TV4Addr);
}
uint16_t TNBScreen::VideoAddr() const
{
    return Word(TVRAMAddr);
}
uint16_t TNBScreen::VIDEOTOP() const
{
    return Word(VIDEOTOPAddr);
}
uint16_t TNBScreen::VideoBase() const
{
    return Word(VideoBaseAddr);
}
uint16_t TNBScreen::AVideoTop() const
{
    return Word(AVideoTopAddr);
}

uint8_t TNBScreen::GetParamed(int n) const
{
    if (PagingOn())
        return FMemory.GetDirectMem(0, 6 + n);
    return Peek(static_cast<uint16_t>(VideoAddr() + n));
}

// Two searches: the stream that owns the video memory, then the graphics stream on the same port.
// Streams.Found is read after each search, because the next one reports through the same member.
TNBStream TNBScreen::GetGraphStrm(bool& Found)
{
    const TNBStream text = Streams.FindStrmByMem(VideoAddr());
    Found = false;
    if (!Streams.Found)
        return {};
    const TNBStream graph = Streams.FindStrmForGraph(GraphicsDriver, text.PortNo);
    Found = Streams.Found;
    return graph;
}

// Leaves the place of the graphics stream in Grst when paging is off, or in FGraphPage and
// FGraphOffset when it is on. The paged search uses HasText and Startofgraph, so PaintVideo must
// set both first. Page 0 counts as no graphics.
bool TNBScreen::ValidGraph()
{
    if (!PagingOn()) {
        bool found = false;
        Grst = GetGraphStrm(found);
        return found;
    }
    if (!PGStreams.HasGraphStream(HasText ? Startofgraph : -1))
        return false;
    FGraphPage = PGStreams.PageNo();
    FGraphOffset = PGStreams.PageOffset();
    Startofgraph = std::max(Startofgraph, 0);
    return FGraphPage != 0;
}

// Page and Addr are references that move on, so repeated calls read consecutive bytes. Memory
// continues in the next lower page: page 104 with Addr PageSize + 3 becomes page 107 with Addr 3.
// An Addr left equal to PageSize after a read is brought back into range by the next call.
uint8_t TNBScreen::ReadPaged(int& Page, int& Addr) const
{
    for (int i = 0; i < 2 && Addr >= PageSize; ++i) {
        if (--Page < LowestRamPage)
            Page = TopRamPage;
        Addr -= PageSize;
    }
    return FMemory.GetDirectMem(Page, Addr++);
}

// Calls Letter with column, row and code for each character found, and returns where the walk
// stopped. It changes no member, so painting and TextRows can share it.
template <class OnLetter>
TNBScreen::TTextEnd TNBScreen::WalkText(OnLetter&& Letter) const
{
    TTextEnd end;
    const bool paged = PagingOn();
    const int el = EL();
    const int ll = LL();
    const int charHeight = Bit(3) ? 8 : 10;
    int page = VIdeoPage;
    int addr = VideoMem();
    // Brings the start address into a page before the walk; moving below page 0 gives the frame
    // up.
    if (paged && addr >= PageSize) {
        --page;
        addr -= PageSize;
        if (page < 0) {
            end.Abandoned = true;
            return end;
        }
        if (addr >= PageSize) {
            --page;
            addr -= PageSize;
        }
    }
    end.Page = page;
    end.Position = addr;
    // Eighty columns of ten-line characters show one row fewer.
    const int rows = DEP() - (el == 128 && charHeight == 10 ? 1 : 0);
    int q = 0;
    for (; q < rows && charHeight * q <= LastPixelLine; ++q) {
        for (int i = 0; i < el && i < ll; ++i) {
            // The row stride is el even when fewer columns (ll) are shown. With el 64 and VIDEOMSB
            // 1, column 5 of row 2 lies 64 x 3 + 5 = 197 bytes after addr.
            const int a = el * (VIDEOMSB + q) + addr + i;
            uint8_t b[4];
            int p = page;
            int x = a;
            // Looks four bytes ahead on copies, so the walk itself does not move. Only the first
            // read sets end, which leaves Position one past the cell's own byte.
            for (int k = 0; k < 4; ++k) {
                b[k] = paged ? ReadPaged(p, x) : Peek(static_cast<uint16_t>(x++));
                if (k == 0) {
                    end.Page = p;
                    end.Position = x;
                }
            }
            // Two zeros followed by two spaces or two more zeros end the whole text. Any other
            // zero ends just its row, and the walk goes on with the next.
            if (b[0] == 0 && b[1] == 0 && ((b[2] == 32 && b[3] == 32) || (b[2] == 0 && b[3] == 0))) {
                end.Rows = q;
                return end;
            }
            if (b[0] == 0)
                break;
            // Without paging x can run past 64K while Peek wraps round; those cells are not
            // reported. Position is already one further on, so the byte at 0xFFFF is left out too.
            if (end.Position <= 0xFFFF)
                Letter(i, q, b[0]);
        }
    }
    end.Rows = q;
    return end;
}

// Several deferred writes before PaintDueFrame merge into one paint, using the latest TVEnabled.
void TNBScreen::FrameWritten(bool TVEnabled)
{
    if (PaintOnVideoWrites) {
        PaintVideo(TVEnabled);
        return;
    }
    FFrameDue = true;
    FDueTVEnabled = TVEnabled;
}

bool TNBScreen::PaintDueFrame()
{
    if (!FFrameDue)
        return false;
    FFrameDue = false;
    return PaintVideo(FDueTVEnabled);
}

// Returns true when a frame was painted. With the TV off the surface stays as it was; an abandoned
// walk leaves it filled with the background.
bool TNBScreen::PaintVideo(bool TVEnabled)
{
    if (!TVEnabled)
        return false;
    lengx = 8;
    // Both layouts fill 640 pixels: 80 x 8 x 1 and 40 x 8 x 2.
    ScaleX = EL() == 128 ? 1 : 2;
    if (Bit(3)) {
        lengy = 8;
        // The file is read only when the character height changes, so glyphs edited in the buffer
        // survive from frame to frame. Char8 is set even if loading fails, so a missing file is
        // not tried again at the next frame.
        if (!Char8)
            LoadCharSet("CharSet4.chr");
        Char8 = true;
    } else {
        lengy = 10;
        if (Char8)
            LoadCharSet("CharSet2.chr");
        Char8 = false;
    }
    ++FPS;
    HasText = !PagingOn() || PGStreams.GetVideoNoByAddress(VideoAddr()) >= 0;

    // Cells the walk does not report must read as NoCell, or old letters would stay on the
    // surface.
    FNextCells.fill(NoCell);
    const TTextEnd end = WalkText([this](int cx, int cy, uint8_t ch) {
        FNextCells[static_cast<size_t>(cy * MaxColumns + cx)] = ch;
    });
    const uint32_t background = Bit(0) ? WhiteColor : BlackColor;
    if (end.Abandoned) {
        FSurface.Fill(background);
        // The surface no longer matches the remembered cells, so the next frame must be drawn
        // whole.
        FDrawn.reset();
        ++FramesChanged;
        return false;
    }
    Startofgraph = Printedlines = lengy * end.Rows;
    EndOfText = end.Position - 1;
    Dev33Page = end.Page;
    const TGraphArea graph = FindGraph();

    // Only what differs from the frame on the surface is drawn again; a change
    // of layout, colours, glyphs or the overlay draws it all.
    const TDrawnFrame frame{TVModeReg, WhiteColor, BlackColor, ShowFps, end.Rows, graph};
    // The overlay sets only the lit pixels of its text, so without a full redraw old digits would
    // show through new ones.
    const bool whole = ShowFps || !FDrawn || !(FDrawn->Layout == frame) || FDrawn->Glyphs != FCharSet;
    bool changed = whole;
    if (whole) {
        FSurface.Fill(background);
        // The fill wiped the picture, so the memory of it goes too; emptying FGraphBytes makes
        // paintGraph plot its bytes again.
        FCells.fill(NoCell);
        FGraphBytes.clear();
    }
    for (int cy = 0; cy < MaxRows; ++cy) {
        for (int cx = 0; cx < MaxColumns; ++cx) {
            const size_t i = static_cast<size_t>(cy * MaxColumns + cx);
            const int16_t ch = FNextCells[i];
            if (ch == FCells[i])
                continue;
            if (ch == NoCell)
                ClearCell(cx, cy, background);
            else
                PaintLetter(cx, cy, static_cast<uint8_t>(ch));
            FCells[i] = ch;
            changed = true;
        }
    }
    // paintGraph stands first because || would skip the call once changed is true.
    changed = paintGraph(graph) || changed;

    const uint32_t now = FClock.Milliseconds();
    // The unsigned difference stays right when the millisecond counter wraps: 0x100 - 0xFFFFFF00
    // is 0x200, or 512 ms.
    if (now - FPSTick > 999) {
        Lastfps = FPS;
        FPS = 0;
        FPSTick = now;
    }
    if (ShowFps)
        DrawOverlay();
    // After a partial redraw the stored layout and glyphs already equal the current ones, so there
    // is nothing to update.
    if (whole)
        FDrawn = TDrawnState{frame, FCharSet};
    ++FramesPainted;
    if (changed)
        ++FramesChanged;
    return true;
}

// Draws nothing itself; the next PaintVideo finds no remembered frame and redraws everything.
void TNBScreen::RepaintWhole()
{
    FDrawn.reset();
}

// x and y are emulated pixels. At ScaleX 2, x = 10 covers surface columns 22 and 23, after the
// 2-pixel border.
void TNBScreen::Plot(int x, int y, bool Set)
{
    const uint32_t colour = Set ? WhiteColor : BlackColor;
    for (int dy = 0; dy < ScaleY; ++dy)
        for (int dx = 0; dx < ScaleX; ++dx)
            FSurface.Set(x * ScaleX + 2 + dx, y * ScaleY + 2 + dy, colour);
}

void TNBScreen::ClearCell(int cx, int cy, uint32_t Colour)
{
    for (int y = 0; y < lengy * ScaleY; ++y)
        for (int x = 0; x < 8 * ScaleX; ++x)
            FSurface.Set((8 * cx) * ScaleX + 2 + x, (lengy * cy) * ScaleY + 2 + y, Colour);
}

// While bit 1 is off, codes from 128 show the glyph 128 lower with the colours swapped: 193 is a
// reversed 65. With bit 1 on, 193 has its own glyph.
void TNBScreen::PaintLetter(int cx, int cy, uint8_t Ch)
{
    Reverse = Bit(0);
    if (!Bit(1) && Ch >= 128) {
        Reverse = !Reverse;
        Ch = static_cast<uint8_t>(Ch - 128);
    }
    const int left = (8 * cx) * ScaleX + 2;
    const int top = (lengy * cy) * ScaleY + 2;
    // The fast path below writes through a pointer without the bounds check of Set, so it needs
    // the whole cell on the surface. Other cells go through Plot, which clips.
    const bool inside = left >= 0 && top >= 0 && left + 8 * ScaleX <= TFrameBuffer::Width && top + lengy * ScaleY <= TFrameBuffer::Height;
    for (int r = 0; r < lengy; ++r) {
        uint8_t row = FCharSet[static_cast<size_t>(Ch + 256 * r)];
        if (Reverse)
            row = static_cast<uint8_t>(~row);
        if (!inside) {
            for (int x = 0; x < 8; ++x)
                Plot(8 * cx + x, lengy * cy + r, (row << x) & 0x80);
            continue;
        }
        // The whole cell is on the surface: its pixel rows are written straight.
        for (int dy = 0; dy < ScaleY; ++dy) {
            uint32_t* pixel = &FSurface.Pixels[static_cast<size_t>(top + r * ScaleY + dy) * TFrameBuffer::Width + static_cast<size_t>(left)];
            for (int x = 0; x < 8; ++x) {
                const uint32_t colour = (row << x) & 0x80 ? WhiteColor : BlackColor;
                for (int dx = 0; dx < ScaleX; ++dx)
                    *pixel++ = colour;
            }
        }
    }
    // Reverse is a member and part of the saved state, so one swapped letter must not leave it
    // flipped.
    Reverse = Bit(0);
}

// Relies on Printedlines, EndOfText and Dev33Page from the text walk. Drawn is set only on the
// last path; GraphExists can be true with nothing to draw, as when the text already fills the
// screen.
TNBScreen::TGraphArea TNBScreen::FindGraph()
{
    TGraphArea area;
    GraphExists = false;
    if (!ValidGraph())
        return area;
    GraphExists = true;
    if (Printedlines > LastPixelLine)
        return area;
    const bool paged = PagingOn();
    int width = paged ? FMemory.GetDirectMem(FGraphPage, FGraphOffset + 31) : Peek(static_cast<uint16_t>(Grst.Memory + 25));
    int lines = paged ? FMemory.GetDirectMem(FGraphPage, FGraphOffset + 34) : Peek(static_cast<uint16_t>(Grst.Memory + 28));
    if (width == 0) {
        GraphExists = false;
        return area;
    }
    int addr = EndOfText;
    GrPage = static_cast<uint8_t>(Dev33Page);
    // Rounds up to the next ten, even from an exact ten: 200 and 205 both give 210. The result is
    // capped at 249.
    lines = std::min(lines - lines % 10 + 10, MaxGraphLines);
    int skip = 0;
    // Narrow pictures are centred. A width of 32 bytes gives skip 4, so columns 4 to 35 of 40 are
    // drawn, starting 4 bytes further on in memory.
    if (width == 32 || width == 64) {
        skip = width / 8;
        addr += skip;
        width += skip;
    }
    if (addr > 0xFFFE)
        return area;
    area = {true, paged, width, lines, skip, addr, GrPage};
    return area;
}

// Keeps the bytes last drawn in FGraphBytes and plots only those that changed. Returns whether
// anything was drawn or the area changed size.
bool TNBScreen::paintGraph(const TGraphArea& Area)
{
    Reverse = Bit(0);
    if (!Area.Drawn)
        return false;
    // Lines below the last pixel line are never drawn.
    const int lines = std::min(Area.Lines, LastPixelLine + 1 - Printedlines);
    // With 200 lines printed, only 50 remain. The break at the end of the loop stops at the same
    // line, which keeps i inside FGraphBytes.
    const size_t count = static_cast<size_t>(std::max(lines, 0)) * static_cast<size_t>(Area.Width - Area.Skip);
    const bool whole = FGraphBytes.size() != count;
    if (whole)
        FGraphBytes.assign(count, 0);
    bool changed = whole;
    int page = Area.Page;
    int addr = Area.Address;
    size_t i = 0;
    for (int y = 0; y < Area.Lines; ++y) {
        for (int c = Area.Skip; c < Area.Width; ++c, ++i) {
            // The read must come before the comparison, since it also moves on to the next byte.
            const uint8_t b = Area.Paged ? ReadPaged(page, addr) : Peek(static_cast<uint16_t>(addr++));
            if (!whole && FGraphBytes[i] == b)
                continue;
            FGraphBytes[i] = b;
            changed = true;
            // Graphics bytes show their least significant bit on the left.
            for (int k = 7; k >= 0; --k)
                Plot(8 * c + k, Startofgraph + y, ((b >> k) & 1) != static_cast<int>(Reverse));
        }
        if (++Printedlines >= LastPixelLine + 1)
            break;
    }
    return changed;
}

// Sets only the lit pixels, so the picture shows between the strokes.
void TNBScreen::DrawOverlayText(int x, int y, const char* Text)
{
    // Drawn with the character set, one surface pixel per glyph pixel.
    for (int n = 0; Text[n]; ++n) {
        const auto ch = static_cast<uint8_t>(Text[n]);
        for (int r = 0; r < lengy; ++r) {
            const uint8_t row = FCharSet[static_cast<size_t>(ch + 256 * r)];
            for (int px = 0; px < 8; ++px)
                if ((row << px) & 0x80)
                    FSurface.Set(x + 8 * n + px, y + r, WhiteColor);
        }
    }
}

std::vector<std::string> TNBScreen::OverlayLines() const
{
    // One frame rate (frames painted each second); the front end's tick rate
    // has a name of its own.
    char line[48];
    std::vector<std::string> lines;
    // snprintf returns a negative number on failure, which becomes an empty line.
    const auto add = [&](int Length) { lines.emplace_back(line, static_cast<size_t>(std::max(0, Length))); };
    add(std::snprintf(line, sizeof line, "FPS    : %d", Lastfps));
    add(std::snprintf(line, sizeof line, "MULT.  : %.2f/%.2f", FLoop.Emuls, FLoop.MHz));
    add(std::snprintf(line, sizeof line, "MHz    : %.2f", FLoop.Emuls * 4));
    add(std::snprintf(line, sizeof line, "Frm Skp: %d", FLoop.FrameSkip));
    add(std::snprintf(line, sizeof line, "Ticks/s: %d", TimerFrameRate));
    // Must stay last, because DrawOverlay puts the final line apart from the others, at y = 170.
    lines.push_back(RenderPath);
    return lines;
}

void TNBScreen::DrawOverlay()
{
    // The longest line, "MULT.  : 1.00/1.00", is 18 glyphs of 8 pixels: twenty
    // cells from the right edge hold it (100 pixels would cut it after 12).
    const int x = TFrameBuffer::Width - 160;
    const std::vector<std::string> lines = OverlayLines();
    for (size_t i = 0; i + 1 < lines.size(); ++i)
        DrawOverlayText(x, 5 + 20 * static_cast<int>(i), lines[i].c_str());
    DrawOverlayText(x, 170, lines.back().c_str());
}

// Reads into a local buffer and copies it over only when complete, so a failed load leaves the
// glyphs alone. A missing file just returns false; a short one is also reported in the status
// panel.
bool TNBScreen::LoadCharSet(const std::string& Name)
{
    const auto path = ResolveInFolder(FHome, Name);
    std::error_code ec;
    if (!path || !fs::is_regular_file(*path, ec))
        return false;
    std::ifstream in(*path, std::ios::binary);
    TCharSet bytes{};
    in.read(reinterpret_cast<char*>(bytes.data()), CharSetSize);
    if (in.gcount() != CharSetSize) {
        FStatus.SetPanel(1, Name + " is too short: " + std::to_string(in.gcount()) + " of " + std::to_string(CharSetSize) + " bytes; characters unchanged");
        return false;
    }
    FCharSet = bytes;
    return true;
}

// Packs eight surface pixels into a byte, the leftmost in bit 0, and counts a pixel as set when
// its red part is not zero. Taking every second line undoes the doubling; rows from 252 lie below
// the surface and stay 0.
std::string TNBScreen::CaptureToDisk()
{
    std::vector<uint8_t> bytes(static_cast<size_t>(CaptureRows) * CaptureColumns, 0);
    for (int r = 0; r < CaptureRows; ++r) {
        for (int c = 0; c < CaptureColumns; ++c) {
            uint8_t b = 0;
            for (int i = 0; i < 8; ++i) {
                const int x = 8 * c + i;
                const int y = 2 * r;
                if (y < TFrameBuffer::Height && ((FSurface.At(x, y) >> 16) & 0xFF) != 0)
                    b = static_cast<uint8_t>(b | 1 << i);
            }
            bytes[static_cast<size_t>(r) * CaptureColumns + static_cast<size_t>(c)] = b;
        }
    }
    WriteFileAtomically(FHome / "ScrRaw.bin", bytes);
    return "Screen saved at ScrRaw.bin";
}

// Reads memory, not the surface. Skipped columns become spaces, codes outside 32..126 become dots,
// and the final resize adds empty strings for trailing rows without letters.
std::vector<std::string> TNBScreen::TextRows() const
{
    std::vector<std::string> rows;
    const bool ownHighCodes = Bit(1);
    const TTextEnd end = WalkText([&](int cx, int cy, uint8_t ch) {
        if (!ownHighCodes && ch >= 128)
            ch = static_cast<uint8_t>(ch - 128);
        if (rows.size() <= static_cast<size_t>(cy))
            rows.resize(static_cast<size_t>(cy) + 1);
        std::string& row = rows[static_cast<size_t>(cy)];
        if (row.size() <= static_cast<size_t>(cx))
            row.resize(static_cast<size_t>(cx) + 1, ' ');
        row[static_cast<size_t>(cx)] = ch >= 32 && ch < 127 ? static_cast<char>(ch) : '.';
    });
    rows.resize(std::max(rows.size(), static_cast<size_t>(end.Rows)));
    return rows;
}

void TNBScreen::PaintLeds(const std::string& Text)
{
    LedText = Text.substr(0, LedLength);
    FStatus.ShowLeds(LedText);
}

// LoadState reads the same fields in the same order and widths, so the two must change together.
// Eight pages are written even without a latch, which keeps the layout fixed.
void TNBScreen::SaveState(TStateWriter& W) const
{
    W.Part("SCRN");
    W.U16(VideoAddrReg);
    W.U8(TVModeReg);
    W.U8(VIdeoPage);
    W.I32(VIDEOMSB);
    W.I32(Dev33Page);
    W.Bool(FFramePages.has_value());
    for (int page : FFramePages.value_or(std::array<int, 8>{}))
        W.I32(page);
    W.Text(LedText);
    for (bool flag : {Char8, Reverse, HasText, GraphExists})
        W.Bool(flag);
    for (int value : {lengx, lengy, Startofgraph, Printedlines, EndOfText, FGraphPage, FGraphOffset})
        W.I32(value);
    W.U8(GrPage);
    W.U32(Streams.Current);
    W.Bool(Streams.Found);
    W.U8(PGStreams.CurrentStream);
    for (uint8_t b : {Grst.StrmNo, Grst.DrvrNO, Grst.PortNo, Grst.UnUsed})
        W.U8(b);
    W.U16(Grst.Memory);
    W.Bytes(std::span(reinterpret_cast<const uint8_t*>(FSurface.Pixels.data()), FSurface.Pixels.size() * 4));
}

void TNBScreen::LoadState(TStateReader& R)
{
    R.Part("SCRN");
    VideoAddrReg = R.U16();
    TVModeReg = R.U8();
    VIdeoPage = R.U8();
    VIDEOMSB = R.I32();
    Dev33Page = R.I32();
    const bool latched = R.Bool();
    std::array<int, 8> pages{};
    // The pages are read whether or not a latch was saved, to stay in step with the stream; the
    // flag then decides if they are used.
    for (int& page : pages)
        page = R.I32In(TNBMemory::NoPage, 255);
    FFramePages.reset();
    if (latched)
        FFramePages = pages;
    LedText = R.Text();
    for (bool* flag : {&Char8, &Reverse, &HasText, &GraphExists})
        *flag = R.Bool();
    for (int* value : {&lengx, &lengy, &Startofgraph, &Printedlines, &EndOfText, &FGraphPage, &FGraphOffset})
        *value = R.I32();
    GrPage = R.U8();
    Streams.Current = R.U32();
    Streams.Found = R.Bool();
    PGStreams.CurrentStream = R.U8();
    for (uint8_t* b : {&Grst.StrmNo, &Grst.DrvrNO, &Grst.PortNo, &Grst.UnUsed})
        *b = R.U8();
    Grst.Memory = R.U16();
    // The pixels go straight into the existing buffer, whose size sets the number of bytes read.
    R.BytesInto(std::span(reinterpret_cast<uint8_t*>(FSurface.Pixels.data()), FSurface.Pixels.size() * 4));
}

}  // namespace nb
