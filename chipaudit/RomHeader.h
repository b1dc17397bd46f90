// The header table at the start of a NewBrain ROM image: the subroutines, system
// calls, device drivers, user programs and libraries the image declares, one
// line per entry as chipaudit shows them.
//
// A table is a run of entries, each a type byte and the bytes its type takes;
// words are low byte first. User programs and libraries name themselves: the
// name sits at an offset of the same image, one character per byte, the last
// with bit 7 set. The scan never reads outside the image: a table that runs off
// its end or a name that does stops the scan with a message.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace nb {

struct TRomHeaderScan {
    std::vector<std::string> Lines;  // one per entry, in table order
    std::string Error;               // empty when the table ended as it should
};

TRomHeaderScan ScanRomHeader(std::span<const uint8_t> Image);

// Files larger than this are not looked at: no ROM image comes near it.
inline constexpr std::uintmax_t MaxRomFileBytes = 1024 * 1024;

// The lines chipaudit shows for one file: a frame with Title, then the
// entries. Error is set (and the closing line left out) when the file cannot
// be read or its table is broken.
struct TRomReport {
    std::vector<std::string> Lines;
    std::string Error;
};

TRomReport ReportRomFile(const std::filesystem::path& File, const std::string& Title);

// The reports of the files in order, each titled with its file name; a file
// that fails ends the report (later files are not scanned).
TRomReport ReportRomFiles(const std::vector<std::filesystem::path>& Files);

}  // namespace nb
