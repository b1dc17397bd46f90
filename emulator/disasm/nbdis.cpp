// nbdis: lists a binary file as Z80 code, one listing line per instruction.
//
//   nbdis FILE [--org ADDRESS]
//
// ADDRESS (default 0) is the address of the file's first byte: "$E000", "0xE000", "0E000H" or
// decimal. Characters of the byte columns above 127 are written as their Latin-1 characters in
// UTF-8. A file larger than the 64 KB address space is refused; where the addresses of a file
// run past FFFF and wrap to 0000, standard error says so. Exit status: 0, or 2 when the file
// cannot be read, is too large, or the command line is wrong.
#include "AsmFiles.h"
#include "AsmSyntax.h"
#include "Z80Disassembler.h"

#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

namespace {

std::optional<int32_t> ParseAddress(const std::string& Text) {
    std::optional<int32_t> Value;
    if (Text.size() > 2 && Text[0] == '0' && (Text[1] == 'x' || Text[1] == 'X')) {
        std::string Dollar(1, '$');
        Dollar += Text.substr(2);
        Value = asmsyntax::HexLiteral(Dollar);
    } else {
        Value = asmsyntax::HexLiteral(Text);
    }
    if (!Value) Value = asmsyntax::DecimalLiteral(Text);
    if (!Value || *Value < 0 || *Value > 0xFFFF) return std::nullopt;
    return Value;
}

std::string Latin1ToUtf8(std::string_view Text) {
    std::string Result;
    for (char C : Text) {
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

int Usage() {
    std::cerr << "usage: nbdis FILE [--org ADDRESS]\n";
    return 2;
}

}  // namespace

int main(int Argc, char** Argv) {
    std::optional<std::string> File;
    int32_t Origin = 0;
    for (int I = 1; I < Argc; ++I) {
        const std::string Arg = Argv[I];
        if (Arg == "--org") {
            if (I + 1 >= Argc) return Usage();
            auto Value = ParseAddress(Argv[++I]);
            if (!Value) {
                std::cerr << "nbdis: not an address from 0 to FFFF: " << Argv[I] << "\n";
                return 2;
            }
            Origin = *Value;
        } else if (File || (!Arg.empty() && Arg[0] == '-')) {
            return Usage();
        } else {
            File = Arg;
        }
    }
    if (!File) return Usage();

    constexpr uintmax_t AddressSpace = 0x10000;
    std::error_code SizeError;
    const uintmax_t Size = std::filesystem::file_size(*File, SizeError);
    if (!SizeError && Size > AddressSpace) {
        std::cerr << "nbdis: " << *File << " holds " << Size << " bytes, more than the 65536 of the address space\n";
        return 2;
    }
    std::optional<std::string> Data = asmfiles::ReadTextFile(*File);
    if (!Data) {
        std::cerr << "nbdis: cannot read " << *File << "\n";
        return 2;
    }
    if (Origin + Data->size() > AddressSpace)
        std::cerr << "nbdis: addresses wrap from FFFF to 0000 after " << AddressSpace - Origin << " bytes\n";
    const std::span<const uint8_t> Bytes(reinterpret_cast<const uint8_t*>(Data->data()), Data->size());
    TZ80Disassembler Engine;
    Engine.Disasm(Bytes, 0, static_cast<int>(Bytes.size()), Origin);
    std::string Out;
    for (const TString16& Line : Engine.oStrings) Out += Latin1ToUtf8(Line.Text()) + "\n";
    std::cout << Out;
    return 0;
}
