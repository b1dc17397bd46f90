/*
 * Takes ADDRESS and LENGTH from a description file and copies that many bytes of the ".BIN" file
 * beside it into the machine's memory. LoadBinaryFile finishes its checks before the first SetRom,
 * so a refused load leaves memory untouched. Errors from the file readers are rethrown as
 * TLoadBinaryError, while a missing or unreadable number gives nullopt.
 */
#include "gui/BinaryLoad.h"

#include "AsmSyntax.h"
#include "foundation/HostFiles.h"
#include "memory/NBMemory.h"

#include <sstream>
#include <stdexcept>
#include <vector>

namespace nb {

namespace {

std::string Trimmed(const std::string& Text)
{
    const auto first = Text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    return Text.substr(first, Text.find_last_not_of(" \t\r") - first + 1);
}

// The value of Name in lines "name=value"; the first line with that name counts.
std::optional<std::string> Value(const std::vector<std::string>& Lines, const std::string& Name)
{
    for (const std::string& line : Lines) {
        const auto eq = line.find('=');
        if (eq != std::string::npos && SameTextIgnoringCase(Trimmed(line.substr(0, eq)), Name))
            return Trimmed(line.substr(eq + 1));
    }
    return std::nullopt;
}

}  // namespace

std::optional<int> ParseAsmNumber(const std::string& Text)
{
    const std::string t = Trimmed(Text);
    // Exactly one character may stand between the quotes: 'A' gives 65. The cast keeps characters
    // above 127 from turning negative.
    if (t.size() == 3 && t.front() == '\'' && t.back() == '\'')
        return static_cast<unsigned char>(t[1]);
    // The forms are tried in this order and the first one to return a value decides.
    for (auto parse : {asmsyntax::HexLiteral, asmsyntax::BinaryLiteral, asmsyntax::OctalLiteral,
                       asmsyntax::DecimalLiteral}) {
        if (const auto value = parse(t))
            return *value;
    }
    return std::nullopt;
}

std::optional<std::string> LoadBinaryFile(const std::filesystem::path& LdrFile, TNBMemory& Memory)
{
    std::istringstream ldr;
    try {
        ldr.str(ReadWholeText(LdrFile, MaxSettingsFileBytes));
    } catch (const std::runtime_error& e) {
        throw TLoadBinaryError(e.what());
    }
    std::vector<std::string> lines;
    for (std::string line; std::getline(ldr, line);)
        lines.push_back(line);

    const auto addressText = Value(lines, "ADDRESS");
    const auto lengthText = Value(lines, "LENGTH");
    const auto address = addressText ? ParseAsmNumber(*addressText) : std::nullopt;
    const auto length = lengthText ? ParseAsmNumber(*lengthText) : std::nullopt;
    if (!address || !length)
        return std::nullopt;
    // The check must come before the cast to size_t below, where a negative length would become a
    // huge limit.
    if (*length < 0 || *length > 0x10000)
        throw TLoadBinaryError("LENGTH " + *lengthText + " does not fit the NewBrain's 64 KB");

    const auto folder = LdrFile.parent_path();
    const auto bin = ResolveInFolder(folder, LdrFile.stem().string() + ".BIN").value_or(folder / "?");
    TFileStart start;
    try {
        // At most LENGTH bytes are read, so a longer file is accepted and its remainder ignored.
        start = ReadFileStart(bin, static_cast<size_t>(*length));
    } catch (const std::runtime_error& e) {
        throw TLoadBinaryError(e.what());
    }
    const std::vector<uint8_t>& bytes = start.Bytes;
    if (bytes.size() < static_cast<size_t>(*length))
        throw TLoadBinaryError(bin.string() + " holds fewer than " + *lengthText + " bytes");

    // The cast keeps the address to 16 bits: from FFFFH, two bytes go to FFFFH and 0.
    for (size_t i = 0; i < bytes.size(); ++i)
        Memory.SetRom(static_cast<uint16_t>(*address + static_cast<int>(i)), static_cast<uint8_t>(bytes[i]));
    return "File Loaded at Address:" + *addressText + " [" + *lengthText + " bytes]";
}

}  // namespace nb
