/*
 * Turns a frame of pixel words into a complete PNG in memory, then passes it to the atomic file
 * writer. EncodePng works from the inside out: raw rows first, then the zlib stream around them,
 * then the chunks around that. The order is forced, because each layer carries a checksum or
 * length over the finished bytes of the layer within.
 */
#include "display/PngWriter.h"

#include "foundation/HostFiles.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace nb {

namespace {

// A stored deflate block gives its length in 16 bits, so this is the most one block can hold.
constexpr size_t MaxStoredBlock = 65535;

// Entry n is the remainder left after shifting byte n out bit by bit, lowest bit first, so Crc32
// can take a whole byte per step.
std::array<uint32_t, 256> MakeCrcTable()
{
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

uint32_t Crc32(std::span<const uint8_t> Bytes)
{
    static const std::array<uint32_t, 256> table = MakeCrcTable();
    uint32_t c = 0xFFFFFFFFu;
    for (uint8_t b : Bytes)
        c = table[(c ^ b) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

uint32_t Adler32(std::span<const uint8_t> Bytes)
{
    uint32_t a = 1, b = 0;
    for (uint8_t v : Bytes) {
        // Reducing at every step keeps both sums below 65521, so neither can overflow. A single
        // zero byte gives a = 1, b = 1, hence 00010001h.
        a = (a + v) % 65521;
        b = (b + a) % 65521;
    }
    return b << 16 | a;
}

void PutBig32(std::vector<uint8_t>& Out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        Out.push_back(static_cast<uint8_t>(v >> shift));
}

void PutChunk(std::vector<uint8_t>& Out, std::string_view Type, std::span<const uint8_t> Data)
{
    PutBig32(Out, static_cast<uint32_t>(Data.size()));
    // Taken after the length is written, because the CRC covers the type and the data but not the
    // length.
    const size_t typeAt = Out.size();
    Out.insert(Out.end(), Type.begin(), Type.end());
    Out.insert(Out.end(), Data.begin(), Data.end());
    PutBig32(Out, Crc32(std::span(Out).subspan(typeAt)));
}

}  // namespace

std::vector<uint8_t> EncodePng(int Width, int Height, std::span<const uint32_t> Pixels)
{
    // The raw image: each row starts with filter type 0 (none).
    std::vector<uint8_t> raw;
    raw.reserve(static_cast<size_t>(Height) * (static_cast<size_t>(Width) * 3 + 1));
    for (int y = 0; y < Height; ++y) {
        raw.push_back(0);
        for (int x = 0; x < Width; ++x) {
            // Pixels must hold at least Width x Height words; nothing here checks it.
            const uint32_t p = Pixels[static_cast<size_t>(y) * static_cast<size_t>(Width) + static_cast<size_t>(x)];
            raw.push_back(static_cast<uint8_t>(p >> 16));
            raw.push_back(static_cast<uint8_t>(p >> 8));
            raw.push_back(static_cast<uint8_t>(p));
        }
    }

    // zlib header (deflate, 32 KB window, no dictionary), stored blocks, Adler-32.
    std::vector<uint8_t> z = {0x78, 0x01};
    // The test for at == 0 makes even an empty image produce one final block. A 644 x 504 picture
    // has 504 rows of 1933 bytes, 974232 in all: 14 full blocks and a last one of 56742.
    for (size_t at = 0; at < raw.size() || at == 0; at += MaxStoredBlock) {
        const size_t length = std::min(MaxStoredBlock, raw.size() - at);
        const bool last = at + length >= raw.size();
        z.push_back(last ? 1 : 0);
        z.push_back(static_cast<uint8_t>(length));
        z.push_back(static_cast<uint8_t>(length >> 8));
        // The length is repeated as its one's complement, again low byte first, as the format
        // requires of a stored block.
        z.push_back(static_cast<uint8_t>(~length));
        z.push_back(static_cast<uint8_t>(~length >> 8));
        z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                 raw.begin() + static_cast<std::ptrdiff_t>(at + length));
    }
    // Computed over the raw rows, not the blocks, and stored high byte first, unlike the block
    // lengths.
    PutBig32(z, Adler32(raw));

    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    PutBig32(header, static_cast<uint32_t>(Width));
    PutBig32(header, static_cast<uint32_t>(Height));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8-bit RGB, deflate, no filter choice, no interlace
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", z);
    PutChunk(png, "IEND", {});
    return png;
}

void WritePng(const std::filesystem::path& Path, int Width, int Height, std::span<const uint32_t> Pixels)
{
    WriteFileAtomically(Path, EncodePng(Width, Height, Pixels));
}

}  // namespace nb
