// The workbench's listing outside the window: the comment file of a page, the number fields, and
// the text of a listing as printed or written to "DisAsmPrint.txt".
#pragma once

#include "InstrList.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nb {

// "NoPaging.dbg" for the whole address space (SelPage -1), "PG_<n>.dbg" for page n.
std::string CommentFileName(int SelPage);

// Takes each instruction's comment (key: its address in decimal) and label (key + "_LB") from
// the file. False when the file does not exist (the list stays without comments).
bool LoadComments(const std::filesystem::path& File, TInstrList& List);
// Reads the existing file, stores every instruction's comment and its non-empty label, and writes
// the whole file back; other addresses' entries stay.
void SaveComments(const std::filesystem::path& File, const TInstrList& List);

// "Address" and "Bytes": the assembler's number syntax ("$E000", "0E000H", "1000", "101B"), then
// the text with "H" appended (so "E000" is hexadecimal); nothing when neither reads.
std::optional<int32_t> ReadNumberField(std::string_view Text);

// One listing line as printed and written: address, bytes padded to six, characters padded to
// six, label padded to 10, a blank, instruction padded to 21, "; " and the comment.
std::string ListingLine(const TInstr& Instr);

extern const char* const ListingColumnHeader;

// The three header lines: start, instruction count, byte count.
std::vector<std::string> ListingHeaderLines(std::string_view AddressText, int32_t Address, int TotalInstr,
                                            std::string_view BytesText, int32_t Bytes);

// The whole "DisAsmPrint.txt" (lines ended by CR LF): Now, the header lines, the column header,
// the listing with the column header repeated after every 40 lines.
std::string DisAsmPrintText(const std::string& Now, const std::vector<std::string>& HeaderLines,
                            const TInstrList& List);

// A printed page: texts at line positions (x = 40, y = pitch * position + 40).
struct TPrintLine {
    int Position = 0;
    std::string Text;
    bool Inverted = false;  // white on black (the column header)
};
using TPrintPage = std::vector<TPrintLine>;

// Lines per page: the smaller of the asked count and the count the page height allows.
int PrintLinesPerPage(int Asked, int PageHeight, int Pitch);
// Title at 1, header lines at 3 to 5, column header at 7, listing from 8; after a line at or
// beyond LinesPerPage a new page starts with the column header at 1 and the listing at 2.
std::vector<TPrintPage> PrintLayout(const std::string& Title, const std::vector<std::string>& HeaderLines,
                                    const TInstrList& List, int LinesPerPage);

}  // namespace nb
