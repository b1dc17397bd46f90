// The debugger's memo lists: the open streams and the memory search.
#include "debug/Debugger.h"

#include "display/StreamWalker.h"
#include "memory/NBMemory.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

namespace nb {

namespace {

// Text of only blanks returns early, since npos cannot serve as a start position. For "  65 " the
// first and last positions are 2 and 3, so two characters are kept.
std::string Trimmed(std::string_view Text)
{
    const size_t first = Text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return std::string(Text.substr(first, Text.find_last_not_of(" \t") - first + 1));
}

// Without a comma, the text's character codes; with commas, each item a byte
// in decimal.
std::vector<uint8_t> SearchPattern(const std::string& Text)
{
    // The comma decides the meaning: "65,66" gives the bytes 65 and 66, while "65" gives the codes
    // of its two characters, 54 and 53.
    std::vector<uint8_t> pattern;
    if (Text.find(',') == std::string::npos) {
        for (char c : Text)
            pattern.push_back(static_cast<uint8_t>(c));
        return pattern;
    }
    size_t start = 0;
    // The test includes the text's end so that a trailing comma yields an empty last item, which
    // is refused below. After the last item, start is one past the size and the loop ends.
    while (start <= Text.size()) {
        const size_t comma = std::min(Text.find(',', start), Text.size());
        const std::string item = Trimmed(std::string_view(Text).substr(start, comma - start));
        unsigned value = 0;
        const auto [end, ec] = std::from_chars(item.data(), item.data() + item.size(), value);
        if (item.empty() || ec != std::errc() || end != item.data() + item.size() || value > 255)
            throw std::invalid_argument("'" + item + "' is not a byte value (0 to 255 in decimal)");
        pattern.push_back(static_cast<uint8_t>(value));
        start = comma + 1;
    }
    return pattern;
}

}  // namespace

std::vector<std::string> TDebugger::Streams(TNBMemory& Memory)
{
    // A walker of its own: the screen's keeps its current stream.
    TPagedStreamWalker streams(Memory);
    std::vector<std::string> lines;
    streams.First();
    do {
        lines.push_back("Stream No: " + std::to_string(streams.StreamNo()));
        lines.push_back("ObjectNo No : " + std::to_string(streams.ObjectNo()));
        lines.push_back("Page No 2: " + std::to_string(streams.PageNo2nd()));
        lines.push_back("Page Offset 2: " + std::to_string(streams.PageOffset2nd()));
        lines.push_back("Page No : " + std::to_string(streams.PageNo()));
        lines.push_back("Page Offset : " + std::to_string(streams.PageOffset()));
        lines.push_back("Device No : " + std::to_string(streams.DeviceNo()));
        lines.push_back("-------------------");
    } while (streams.NextOpen());
    return lines;
}

std::vector<std::string> TDebugger::Search(const TNBMemory& Memory, const std::string& Text)
{
    if (Text.empty())
        return {};
    const std::vector<uint8_t> pattern = SearchPattern(Text);
    std::vector<std::string> lines{"============= Search Start ==========="};
    for (int page = 0; page <= 255; ++page) {
        const PNBMemChip chip = Memory.Chip(page);
        if (!chip)
            continue;
        // std::search rather than its ranges form, which clang's checks of the fuzz build refuse.
        const auto found = std::search(chip->Memory.begin(), chip->Memory.end(), pattern.begin(), pattern.end());
        if (pattern.empty() || found == chip->Memory.end())
            continue;
        const auto offset = static_cast<unsigned>(found - chip->Memory.begin());
        // The offset in hexadecimal too, and the CPU address while a slot of the current map holds the page.
        std::string where = " (" + Hex4(offset) + "h";
        for (size_t slot = 0; slot < Memory.CurSlots.size(); ++slot)
            if (Memory.CurSlots[slot] == chip) {
                where += ", CPU " + Hex4(static_cast<unsigned>(slot * 8192 + offset)) + "h";
                break;
            }
        lines.push_back("Found at Page:" + std::to_string(page) + " Offset:" + std::to_string(offset) + where + ")");
    }
    lines.push_back("============= Search End ===========");
    return lines;
}

}  // namespace nb
