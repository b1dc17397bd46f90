/*
 * Looks up, reads and saves the files the assembler works with. ResolveInFolder builds a path
 * below a folder and does not open it; ReadTextFile and WriteFileAtomically take a path as it is,
 * and the latter turns the runtime errors of the shared writer into false.
 */
#include "AsmFiles.h"

#include "AsmText.h"

#include "foundation/HostFiles.h"

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace fs = std::filesystem;

namespace asmfiles {

std::optional<fs::path> ResolveInFolder(const fs::path& Folder, std::string_view Name) {
    std::string Clean = asmtext::Trim(Name);
    for (char& C : Clean)
        if (C == '\\') C = '/';
    if (Clean.empty() || Clean.front() == '/' || fs::path(Clean).has_root_name()) return std::nullopt;

    fs::path Result = Folder;
    std::error_code Error;
    // Each part is matched in the folder found so far, so "SRC\MACROS.ASM" can end as
    // src/macros.asm. If nothing fits, the part is kept as written.
    for (const fs::path& Part : fs::path(Clean)) {
        std::string Piece = Part.string();
        if (Piece.empty() || Piece == ".") continue;
        if (Piece == "..") return std::nullopt;
        fs::path Exact = Result / Piece;
        if (!fs::exists(Exact, Error) && fs::is_directory(Result, Error)) {
            for (const fs::directory_entry& Entry : fs::directory_iterator(Result, Error)) {
                if (asmtext::EqualNoCase(Entry.path().filename().string(), Piece)) {
                    Exact = Entry.path();
                    break;
                }
            }
        }
        Result = Exact;
    }
    // A name made only of "." parts adds nothing: it means the folder itself, not a file.
    if (Result == Folder) return std::nullopt;
    return Result;
}

std::optional<std::string> ReadTextFile(const fs::path& File) {
    std::error_code Error;
    if (!fs::is_regular_file(File, Error)) return std::nullopt;
    std::ifstream In(File, std::ios::binary);
    if (!In) return std::nullopt;
    std::ostringstream Text;
    Text << In.rdbuf();
    if (In.bad()) return std::nullopt;
    return Text.str();
}

bool WriteFileAtomically(const fs::path& File, std::string_view Data) {
    try {
        nb::WriteFileAtomically(File, Data);
        return true;
    } catch (const std::runtime_error&) {
        return false;
    }
}

}  // namespace asmfiles
