// nbasm: the assembler for build scripts. Its command line and exit statuses
// are declared in CommandLine below (and shown by --help and its manual page).
#include "AsmContext.h"
#include "AsmFiles.h"
#include "AsmText.h"
#include "CompiledList.h"
#include "ObjectImage.h"
#include "ProjectLinker.h"
#include "cli/Program.h"

#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr int ExitOk = 0;
constexpr int ExitErrors = 1;
constexpr int ExitUnreadable = 2;

struct TOptions {
    fs::path Source;
    std::optional<fs::path> Object;
    std::optional<fs::path> Listing;
    std::optional<fs::path> Symbols;
    std::optional<fs::path> Home;
    bool Verbose = false;
};

// The command line, filling Options as it parses.
std::unique_ptr<nb::cli::TProgram> CommandLine(TOptions& Options) {
    auto Program = std::make_unique<nb::cli::TProgram>("nbasm", "the Z80 assembler for build scripts");
    Program->Synopsis = {"SOURCE [-o OBJECT] [-l LISTING] [--symbols FILE.GSYM] [--home DIR] [--verbose]"};
    Program->Description =
        "Assembles SOURCE, a source file or a .PRJ project (one file name per line, relative to the project's "
        "folder). Errors go to standard error. The object and the symbol file are written only when there are "
        "no errors.";
    Program->ManSections = {
        {"Exit status", "0 no errors; 1 errors; 2 a file that cannot be read or a wrong command line."}};
    CLI::App& App = Program->App;
    App.add_option("SOURCE", Options.Source, "the source file or .PRJ project")->type_name("")->required();
    App.add_option("-o", Options.Object, "write the object (binary image) to OBJECT")->type_name("OBJECT");
    App.add_option("-l", Options.Listing, "write the listing to LISTING")->type_name("LISTING");
    App.add_option("--symbols", Options.Symbols, "write the global symbols to FILE.GSYM")->type_name("FILE.GSYM");
    App.add_option("--home", Options.Home, "INCLUDE reads from DIR/ASM (default: the folder of SOURCE)")
        ->type_name("DIR");
    App.add_flag("--verbose", Options.Verbose, "print every message, not only the errors");
    return Program;
}

// The ASM folder under the program folder, found without regard to case.
fs::path AsmFolderOf(const fs::path& Home) {
    auto Found = asmfiles::ResolveInFolder(Home, "ASM");
    return Found ? *Found : Home / "ASM";
}

bool Write(const fs::path& File, std::string_view Data) {
    if (asmfiles::WriteFileAtomically(File, Data)) return true;
    std::cerr << "nbasm: cannot write " << File.string() << "\n";
    return false;
}

class TMessagePrinter {
public:
    explicit TMessagePrinter(bool Verbose) : FVerbose(Verbose) {}
    std::string Prefix;

    TCompiledList::TMessageEvent Event() {
        return [this](TCompiledList& Sender, const std::string& Mes) {
            if (FVerbose || Sender.ISError()) std::cerr << Prefix << Mes << "\n";
        };
    }

private:
    bool FVerbose;
};

}  // namespace

int main(int Argc, char** Argv) {
    TOptions Options;
    const auto Program = CommandLine(Options);
    if (const auto Status = Program->Parse(Argc, Argv, std::cout, std::cerr)) return *Status;
    const fs::path SourceFolder = Options.Source.parent_path().empty() ? fs::path(".") : Options.Source.parent_path();

    TAsmContext Context;
    Context.AsmFolder = Options.Home ? AsmFolderOf(*Options.Home) : SourceFolder;
    TMessagePrinter Printer(Options.Verbose);

    std::optional<std::string> Text = asmfiles::ReadTextFile(Options.Source);
    if (!Text) {
        std::cerr << "nbasm: cannot read " << Options.Source.string() << "\n";
        return ExitUnreadable;
    }

    // A single file is assembled by its own list; a project by the linker, whose final list
    // views the records of all files.
    std::optional<TCompiledList> Single;
    std::optional<TProjectLinker> Linker;
    const TCompiledList* Result = nullptr;
    int Errors = 0;
    if (asmtext::EqualNoCase(Options.Source.extension().string(), ".PRJ")) {
        Linker.emplace(Context);
        Linker->OnBeforeCompile = [&](TAsmFile* File, const std::string& Name) {
            Printer.Prefix = Name + ": ";
            if (File) {
                File->Compiler.ReportInfo = Options.Verbose;
                File->Compiler.OnCompileMessage = Printer.Event();
            }
        };
        Linker->OnLinkMessage = Printer.Event();
        std::string Entries;
        for (const std::string& Line : asmtext::SplitLines(*Text)) Entries += Line + ",";
        try {
            Linker->DoLink(Entries, SourceFolder);
        } catch (const TLinkError& Error) {
            std::cerr << "nbasm: " << Error.what() << "\n";
            return ExitUnreadable;
        }
        Linker->FinalCompiler->ReportInfo = Options.Verbose;
        Result = Linker->FinalCompiler.get();
        Errors = Result->Errors();
    } else {
        Single.emplace(Context);
        Single->ReportInfo = Options.Verbose;
        Printer.Prefix = Options.Source.filename().string() + ": ";
        Single->OnCompileMessage = Printer.Event();
        Single->MakeAbsolute(0);
        Single->Compile2(*Text);
        Result = &*Single;
        Errors = Result->Errors();
    }

    bool Ok = true;
    if (Options.Listing) Ok = Write(*Options.Listing, Result->getcompilationastext() + "\n") && Ok;

    TObjectImage Image;
    std::string ImageError;
    if (Errors == 0 && Options.Object && !BuildObjectImage(*Result, Image, ImageError)) {
        std::cerr << "nbasm: " << ImageError << "\n";
        Ok = false;
    } else if (Errors == 0 && Options.Object) {
        Ok = Write(*Options.Object, std::string_view(reinterpret_cast<const char*>(Image.Bytes.data()), Image.Bytes.size())) && Ok;
    }
    if (Errors == 0 && Options.Symbols) Ok = Write(*Options.Symbols, Context.GlobalTable.Text()) && Ok;

    if (Errors > 0) std::cerr << "nbasm: " << Errors << (Errors == 1 ? " error\n" : " errors\n");
    return Errors == 0 && Ok ? ExitOk : ExitErrors;
}
