// mkcharset: builds the emulator's character set files from the glyph source.
//
// usage: mkcharset GLYPHS.txt OUTPUT-FOLDER
// Writes CharSet2.chr (ten-line characters) and CharSet4.chr (eight-line
// characters), each 2561 bytes: byte c + 256 x r is pixel row r of character
// c, the most significant bit leftmost. Codes 0..127 come from the source;
// 128..191 are the 64 block mosaics of two columns by three bands (bit k of
// code - 128 lights column k mod 2 of band k / 2), and 192..255 are the
// characters 64..127 underlined.
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int SourceRows = 8;
constexpr int SourceColumns = 5;
constexpr int SetSize = 2561;

using TGlyphs = std::array<std::array<uint8_t, SourceRows>, 128>;

bool ReadGlyphs(const char* Path, TGlyphs& Glyphs)
{
    std::ifstream in(Path);
    if (!in) {
        std::fprintf(stderr, "mkcharset: cannot read %s\n", Path);
        return false;
    }
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.empty() || line[0] == ';')
            continue;
        std::istringstream fields(line);
        std::string code;
        fields >> code;
        unsigned long c = 0;
        try {
            c = std::stoul(code, nullptr, 16);
        } catch (...) {
            c = 128;
        }
        bool ok = c < 128;
        for (int r = 0; ok && r < SourceRows; ++r) {
            std::string row;
            fields >> row;
            ok = row.size() == SourceColumns && row.find_first_not_of(".#") == std::string::npos;
            uint8_t bits = 0;
            for (int x = 0; ok && x < SourceColumns; ++x)
                if (row[static_cast<size_t>(x)] == '#')
                    bits = static_cast<uint8_t>(bits | 0x40 >> x);  // columns 1..5 of the cell
            Glyphs[c][static_cast<size_t>(r)] = bits;
        }
        if (!ok) {
            std::fprintf(stderr, "%s:%d: expected a code below 80 and eight rows of five '.' or '#'\n", Path, number);
            return false;
        }
    }
    return true;
}

std::vector<uint8_t> BuildSet(const TGlyphs& Glyphs, int Lines)
{
    std::vector<uint8_t> set(SetSize, 0);
    auto put = [&set](int c, int r, uint8_t bits) { set[static_cast<size_t>(c + 256 * r)] = bits; };
    // Ten-line characters get a blank row above and below the eight source rows.
    const int top = Lines == 10 ? 1 : 0;
    for (int c = 0; c < 128; ++c)
        for (int r = 0; r < SourceRows; ++r)
            put(c, r + top, Glyphs[static_cast<size_t>(c)][static_cast<size_t>(r)]);
    for (int n = 0; n < 64; ++n) {
        for (int r = 0; r < Lines; ++r) {
            const int band = r * 3 / Lines;
            uint8_t bits = 0;
            if (n >> (2 * band) & 1)
                bits |= 0xF0;
            if (n >> (2 * band + 1) & 1)
                bits |= 0x0F;
            put(128 + n, r, bits);
        }
    }
    for (int c = 64; c < 128; ++c) {
        for (int r = 0; r < Lines; ++r)
            put(128 + c, r, set[static_cast<size_t>(c + 256 * r)]);
        put(128 + c, Lines - 1, 0xFF);
    }
    return set;
}

bool Write(const std::string& Path, const std::vector<uint8_t>& Bytes)
{
    std::ofstream out(Path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(Bytes.data()), static_cast<std::streamsize>(Bytes.size()));
    out.close();
    if (!out)
        std::fprintf(stderr, "mkcharset: cannot write %s\n", Path.c_str());
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: mkcharset GLYPHS.txt OUTPUT-FOLDER\n");
        return 2;
    }
    TGlyphs glyphs{};
    if (!ReadGlyphs(argv[1], glyphs))
        return 1;
    const std::string folder = argv[2];
    return Write(folder + "/CharSet2.chr", BuildSet(glyphs, 10)) && Write(folder + "/CharSet4.chr", BuildSet(glyphs, 8))
               ? 0
               : 1;
}
