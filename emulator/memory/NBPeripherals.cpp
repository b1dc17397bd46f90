/*
 * Holds the page numbers and ROM names of the two plug-in modules and carries the names to and
 * from a text file. The file has no page numbers, so these stay as the tables have them, and
 * LoadFile lays the names it finds over the present rows.
 */
#include "memory/NBPeripherals.h"

#include "foundation/HostFiles.h"

#include <sstream>
#include <stdexcept>

namespace nb {

TPerifTables::TPerifTables()
{
    ResetToDefaults();
}

void TPerifTables::ResetToDefaults()
{
    FDataPack = {{{118, "\\DataPack\\DP3#3101.rom"},
                  {116, "\\DataPack\\DIRIIDP.ROM"},
                  {114, "\\DataPack\\CHESS2DP.ROM"},
                  {112, "RAM"}}};
    FMicroPage = {{{118, "\\MicroPage\\DEVPAC3.ROM"},
                   {116, "\\MicroPage\\TYPIST.ROM"},
                   {114, "\\MicroPage\\MICROTER.ROM"},
                   {112, "RAM"}}};
}

// Anything but MicroPage, pNone included, gets the DataPack table.
TPerifTable& TPerifTables::Table(TPerif Perif)
{
    return Perif == TPerif::MicroPage ? FMicroPage : FDataPack;
}

const TPerifTable& TPerifTables::Table(TPerif Perif) const
{
    return Perif == TPerif::MicroPage ? FMicroPage : FDataPack;
}

void TPerifTables::GetRom(TPerif Perif, int SlotNo, int& PageNo, std::string& RomName) const
{
    // at() throws std::out_of_range for a slot outside 0..3; a negative number becomes a huge
    // size_t and is refused too.
    const TPerifRow& row = Table(Perif).at(static_cast<size_t>(SlotNo));
    PageNo = row.Page;
    RomName = row.RomName;
}

void TPerifTables::LoadFile(const std::filesystem::path& Path)
{
    const std::optional<std::string> text = ReadTextIfPresent(Path);
    if (!text)
        return;
    std::istringstream in(*text);
    std::string line;
    auto next = [&]() {
        if (!std::getline(in, line))
            return false;
        // Drops the carriage return of a CR LF line ending, which would otherwise spoil the
        // section match and the ROM names.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        return true;
    };
    while (next()) {
        TPerifTable* table = nullptr;
        if (SameTextIgnoringCase(line, "[DataPack]"))
            table = &FDataPack;
        else if (SameTextIgnoringCase(line, "[MicroPage]"))
            table = &FMicroPage;
        else
            return;
        // The next four lines are taken as names unread, even an empty one. If the file ends
        // early, the remaining rows keep their names.
        for (TPerifRow& row : *table) {
            if (!next())
                return;
            row.RomName = line;
        }
    }
}

void TPerifTables::SaveFile(const std::filesystem::path& Path) const
{
    std::string text = "[DATAPACK]\n";
    for (const TPerifRow& row : FDataPack)
        text += row.RomName + "\n";
    text += "[MICROPAGE]\n";
    for (const TPerifRow& row : FMicroPage)
        text += row.RomName + "\n";
    WriteFileAtomically(Path, text);
}

}  // namespace nb
