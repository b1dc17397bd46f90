// The plug-in interface modules (DataPack, MicroPage): which one is enabled
// and, for each, what its four module pages hold. The peripheral window edits
// these tables; the configuration set-up loads the pages and port 128 pages
// them in. Stored by hand-editable "Peripherals.ini" in the program folder.
#pragma once

#include <array>
#include <filesystem>
#include <string>

namespace nb {

enum class TPerif : unsigned char { pNone,
                                    MicroPage,
                                    DataPack };

// One module's table: row r is module slot r, with a fixed page number and
// "RAM" or a ROM image path relative to the ROM folder.
struct TPerifRow {
    int Page;
    std::string RomName;
};
using TPerifTable = std::array<TPerifRow, 4>;

class TPerifTables {
public:
    TPerifTables();  // both tables at their defaults

    void ResetToDefaults();
    // Reads the peripherals file when it exists: a section line ("[DataPack]" or
    // "[MicroPage]", any case) followed by up to four lines for rows 1..4;
    // any other line where a section line is expected ends the reading.
    // Throws std::runtime_error when an existing file cannot be read.
    void LoadFile(const std::filesystem::path& Path);
    // Replaces the file with both tables ("[DATAPACK]", 4 lines, "[MICROPAGE]", 4 lines).
    void SaveFile(const std::filesystem::path& Path) const;

    // PageNo and RomName of module slot SlotNo (0..3) of module Perif.
    void GetRom(TPerif Perif, int SlotNo, int& PageNo, std::string& RomName) const;

    TPerifTable& Table(TPerif Perif);
    const TPerifTable& Table(TPerif Perif) const;

private:
    TPerifTable FDataPack;
    TPerifTable FMicroPage;
};

}  // namespace nb
