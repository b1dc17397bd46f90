// nbdis: lists a binary file as Z80 code, one listing line per instruction. Its
// command line is declared in CommandLine below (and shown by --help and its
// manual page).
#include "AsmFiles.h"
#include "AsmSyntax.h"
#include "Z80Disassembler.h"
#include "cli/Program.h"

#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

namespace {

// An "0x" prefix is rewritten to "$", so HexLiteral handles every hexadecimal form: "0xE000"
// becomes "$E000" and gives 57344. Decimal is tried when HexLiteral finds nothing, and a value
// outside 0 to FFFFh yields nullopt, as unreadable text does.
std::optional<int32_t> ParseAddress(const std::string& Text)
{
    std::optional<int32_t> Value;
    if (Text.size() > 2 && Text[0] == '0' && (Text[1] == 'x' || Text[1] == 'X')) {
        std::string Dollar(1, '$');
        Dollar += Text.substr(2);
        Value = asmsyntax::HexLiteral(Dollar);
    } else {
        Value = asmsyntax::HexLiteral(Text);
    }
    if (!Value)
        Value = asmsyntax::DecimalLiteral(Text);
    if (!Value || *Value < 0 || *Value > 0xFFFF)
        return std::nullopt;
    return Value;
}

// Latin-1 codes equal the first 256 Unicode code points, so a byte from 80h up becomes two UTF-8
// bytes holding its top two and low six bits: E9h gives C3h A9h. Smaller bytes are the same in
// both encodings.
std::string Latin1ToUtf8(std::string_view Text)
{
    std::string Result;
    for (char C : Text) {
        // Plain char may be signed; without the cast a byte above 7Fh could be negative, pass the
        // test below and go out as it is.
        const auto Byte = static_cast<unsigned char>(C);
        if (Byte < 0x80) {
            Result += C;
        } else {
            Result += static_cast<char>(0xC0 | (Byte >> 6));
            Result += static_cast<char>(0x80 | (Byte & 0x3F));
        }
    }
    return Result;
}

// The command line, filling File and Origin as it parses.
std::unique_ptr<nb::cli::TProgram> CommandLine(std::string& File, int32_t& Origin)
{
    auto Program = std::make_unique<nb::cli::TProgram>("nbdis", "list a binary file as Z80 code");
    Program->Synopsis = {"FILE [--org ADDRESS]"};
    Program->Description =
        "Lists FILE as Z80 code on standard output, one line per instruction: address, bytes, the bytes as "
        "characters and the instruction. Characters above 127 are written as their Latin-1 characters in UTF-8. Where the addresses "
        "of the file run past FFFF and wrap to 0000, standard error says so.";
    Program->ManSections = {{"Exit status", "0; 2 when the file cannot be read, is larger than the 64 KB address space, or the command line "
                                            "is wrong."}};
    CLI::App& App = Program->App;
    App.add_option("FILE", File, "the binary file")->type_name("")->required();
    // The address is checked and turned into decimal before it reaches Origin.
    const CLI::Validator Address(
        [](std::string& Text) -> std::string {
            const auto Value = ParseAddress(Text);
            if (!Value)
                return "not an address from 0 to FFFF: " + Text;
            Text = std::to_string(*Value);
            // An empty string tells CLI11 that the value is accepted; other text is the error it
            // reports.
            return {};
        },
        "");
    App.add_option("--org", Origin,
                   "the address of the file's first byte (default 0): $E000, 0xE000, 0E000H or decimal")
        ->type_name("ADDRESS")
        ->transform(Address);
    return Program;
}

}  // namespace

int main(int Argc, char** Argv)
{
    std::string File;
    int32_t Origin = 0;
    // The options keep references to File and Origin, so both must live at least as long as
    // Program.
    const auto Program = CommandLine(File, Origin);
    if (const auto Status = Program->Parse(Argc, Argv, std::cout, std::cerr))
        return *Status;

    constexpr uintmax_t AddressSpace = 0x10000;
    std::error_code SizeError;
    const uintmax_t Size = std::filesystem::file_size(File, SizeError);
    // When file_size fails it returns the largest uintmax_t, so without the SizeError test a
    // missing file would be reported as too large. The failure is left to the read below.
    if (!SizeError && Size > AddressSpace) {
        std::cerr << "nbdis: " << File << " holds " << Size << " bytes, more than the 65536 of the address space\n";
        return 2;
    }
    std::optional<std::string> Data = asmfiles::ReadTextFile(File);
    if (!Data) {
        std::cerr << "nbdis: cannot read " << File << "\n";
        return 2;
    }
    // This is a notice and the listing still goes ahead. With origin E000h and 10000 bytes the sum
    // is 67344, so the message gives 65536 - 57344 = 8192 bytes before the wrap.
    if (Origin + Data->size() > AddressSpace)
        std::cerr << "nbdis: addresses wrap from FFFF to 0000 after " << AddressSpace - Origin << " bytes\n";
    // The span refers to the bytes inside Data without copying them, so Data must stay unchanged
    // while Disasm runs.
    const std::span<const uint8_t> Bytes(reinterpret_cast<const uint8_t*>(Data->data()), Data->size());
    TZ80Disassembler Engine;
    Engine.Disasm(Bytes, 0, static_cast<int>(Bytes.size()), Origin);
    std::string Out;
    for (const TString16& Line : Engine.oStrings)
        Out += Latin1ToUtf8(Line.Text()) + "\n";
    std::cout << Out;
    return 0;
}
