/*
 * Reads and writes the comments attached to disassembled instructions and formats the instruction
 * list as text. ListingLine makes the line for one instruction, and both DisAsmPrintText, which
 * builds one long text, and PrintLayout, which spreads the lines over pages, rely on it.
 * LoadComments and SaveComments share the same keys, so a change to one must be made in the other.
 * Instructions are numbered from 1 throughout.
 */
#include "DisasmListing.h"

#include "AsmSyntax.h"
#include "AsmText.h"
#include "NameValueList.h"

#include <algorithm>
#include <cstdio>

namespace nb {

const char* const ListingColumnHeader = "ADDR   BYTES         ASCII    LABELS    ASM                   COMMENTS";

namespace {

// Text longer than Width is returned whole, which pushes the later columns of that line to the
// right.
std::string PadRight(std::string Text, size_t Width)
{
    if (Text.size() < Width)
        Text.append(Width - Text.size(), ' ');
    return Text;
}

}  // namespace

std::string CommentFileName(int SelPage)
{
    return SelPage == -1 ? std::string("NoPaging.dbg") : "PG_" + std::to_string(SelPage) + ".dbg";
}

bool LoadComments(const std::filesystem::path& File, TInstrList& List)
{
    TNameValueList values;
    if (!values.Load(File))
        return false;
    for (int i = 1; i <= List.Count(); ++i) {
        TInstr& instr = List.GetInstr(i);
        const std::string key = std::to_string(instr.Addr);
        // For address 57344 the keys are "57344" and "57344_LB". A missing key leaves the field as
        // it was, and longer entries are cut to the field's limit.
        if (const auto comment = values.Value(key))
            instr.Comments = comment->substr(0, CommentMax);
        if (const auto label = values.Value(key + "_LB"))
            instr.CommentsPre = label->substr(0, LabelMax);
    }
    return true;
}

void SaveComments(const std::filesystem::path& File, const TInstrList& List)
{
    TNameValueList values;
    // The result is not checked: without an existing file the values simply come from the list.
    // Loading first is what keeps the entries of addresses outside this list.
    values.Load(File);
    for (int i = 1; i <= List.Count(); ++i) {
        const TInstr& instr = List.GetInstr(i);
        const std::string key = std::to_string(instr.Addr);
        values.SetValue(key, instr.Comments);
        if (!instr.CommentsPre.empty())
            values.SetValue(key + "_LB", instr.CommentsPre);
    }
    values.Save(File);
}

std::optional<int32_t> ReadNumberField(std::string_view Text)
{
    const std::string text = asmtext::Trim(Text);
    // All four readings of the text as typed come before any reading with "H", so the suffix
    // matters only for text that is no number by itself.
    for (const std::string& candidate : {text, text + "H"}) {
        if (auto v = asmsyntax::HexLiteral(candidate))
            return v;
        if (auto v = asmsyntax::BinaryLiteral(candidate))
            return v;
        if (auto v = asmsyntax::OctalLiteral(candidate))
            return v;
        if (auto v = asmsyntax::DecimalLiteral(candidate))
            return v;
    }
    return std::nullopt;
}

std::string ListingLine(const TInstr& Instr)
{
    std::string bytes;
    std::string chars;
    // Room for two digits, the blank and the closing null.
    char hex[4];
    for (int b = 0; b < Instr.Nob; ++b) {
        std::snprintf(hex, sizeof hex, "%02X ", Instr.Bytes[static_cast<size_t>(b)]);
        bytes += hex;
        const uint8_t byte = Instr.Bytes[static_cast<size_t>(b)];
        // Control codes would break the line, so bytes below 32 are shown as a dot; other bytes
        // are copied unchanged.
        chars += byte < 32 ? '.' : static_cast<char>(byte);
    }
    // Six bytes at three characters each fill the 18. With nothing over its width, the semicolon
    // stands at column 61 (4 + 1 + 18 + 6 + 10 + 1 + 21).
    return asmtext::Hex4(Instr.Addr) + " " + PadRight(bytes, 18) + PadRight(chars, 6) +
           PadRight(Instr.CommentsPre, 10) + " " + PadRight(Instr.Instr, 21) + "; " + Instr.Comments;
}

std::vector<std::string> ListingHeaderLines(std::string_view AddressText, int32_t Address, int TotalInstr,
                                            std::string_view BytesText, int32_t Bytes)
{
    // Text and number are not compared, so the caller must pass matching pairs. AddressText is
    // shown as the hexadecimal form, but BytesText as the decimal one.
    return {"Starting Address : $" + std::string(AddressText) + "  (" + std::to_string(Address) + ")",
            "Length Instruct. : $" + asmtext::Hex4(TotalInstr) + "  (" + std::to_string(TotalInstr) + ")",
            "Length Bytes     : $" + asmtext::Hex4(Bytes) + "  (" + std::string(BytesText) + ")"};
}

std::string DisAsmPrintText(const std::string& Now, const std::vector<std::string>& HeaderLines,
                            const TInstrList& List)
{
    std::string text;
    const auto line = [&text](const std::string& Line) { text += Line + "\r\n"; };
    line(Now);
    line("");
    for (const std::string& header : HeaderLines)
        line(header);
    line("");
    line(ListingColumnHeader);
    line("");
    for (int i = 1; i <= List.Count(); ++i) {
        line(ListingLine(List.GetInstr(i)));
        // Counts instructions, not output lines; a list of exactly 40 therefore ends with a
        // repeated column header.
        if (i % 40 == 0) {
            line("");
            line("");
            line(ListingColumnHeader);
            line("");
        }
    }
    return text;
}

int PrintLinesPerPage(int Asked, int PageHeight, int Pitch)
{
    // With height 1040 and pitch 20 this gives 1000 / 20 - 1 = 49: position 49 starts at y 1020
    // and ends at 1040. A pitch of zero or less skips the division. The minimum of 2 leaves room
    // for the column header and one instruction on a following page.
    const int fits = Pitch > 0 ? (PageHeight - 40) / Pitch - 1 : Asked;
    return std::max(2, std::min(Asked, fits));
}

std::vector<TPrintPage> PrintLayout(const std::string& Title, const std::vector<std::string>& HeaderLines,
                                    const TInstrList& List, int LinesPerPage)
{
    std::vector<TPrintPage> pages(1);
    pages.back().push_back({1, Title, false});
    // Position 7 is fixed for the column header, so at most four header lines (3 to 6) fit above
    // it.
    int position = 3;
    for (const std::string& header : HeaderLines)
        pages.back().push_back({position++, header, false});
    pages.back().push_back({7, ListingColumnHeader, true});
    position = 8;
    for (int i = 1; i <= List.Count(); ++i) {
        pages.back().push_back({position, ListingLine(List.GetInstr(i)), false});
        // The second condition avoids a last page holding nothing but the column header. With
        // LinesPerPage 49 the first page takes 42 instructions (8 to 49) and each full page after
        // it 48 (2 to 49).
        if (position >= LinesPerPage && i < List.Count()) {
            pages.emplace_back();
            pages.back().push_back({1, ListingColumnHeader, true});
            position = 2;
        } else {
            ++position;
        }
    }
    return pages;
}

}  // namespace nb
