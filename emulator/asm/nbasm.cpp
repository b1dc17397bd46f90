// nbasm: the assembler for build scripts. Its command line and exit statuses
// are declared in CommandLine below (and shown by --help and its manual page).
#include "AsmContext.h"
#include "AsmFiles.h"
#include "AsmText.h"
#include "CompiledList.h"
#include "ObjectImage.h"
#include "ProjectLinker.h"
#include "cli/Program.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int ExitOk = 0;
constexpr int ExitErrors = 1;
// The same number as nb::cli::ExitUsage, which Parse returns for a wrong command line, so a script
// sees one status for both cases.
constexpr int ExitUnreadable = 2;

// CommandLine binds the options to these fields by reference, so the object must outlive Parse. An
// optional that stays empty means its option was not given, and main then skips that output.
struct TOptions {
    fs::path Source;
    std::optional<fs::path> Object;
    std::optional<fs::path> Listing;
    std::optional<fs::path> Symbols;
    std::optional<fs::path> Home;
    bool Verbose = false;
    bool NoLdr = false;
};

// The command line, filling Options as it parses.
std::unique_ptr<nb::cli::TProgram> CommandLine(TOptions& Options) {
    // Made on the heap because the formatter and the --man-page callback, set up in TProgram's
    // constructor, keep the object's address; the program must not move afterwards.
    auto Program = std::make_unique<nb::cli::TProgram>("nbasm", "the Z80 assembler for build scripts");
    Program->Synopsis = {"SOURCE [-o OBJECT] [-l LISTING] [--symbols FILE.GSYM] [--home DIR] [--no-ldr] [--verbose]"};
    Program->Description =
        "Assembles SOURCE, a source file or a .PRJ project (one file name per line, relative to the project's "
        "folder). INCLUDE reads from DIR/ASM when --home is given, else from the folder of SOURCE. Errors and "
        "warnings go to standard error (every message with --verbose). The object and the symbol file are written "
        "only when there are no errors; an object named NAME.bin gets NAME.LDR beside it (its address and length, "
        "as the emulator's \"Load Binary File In Memory\" reads them) unless --no-ldr is given. No output may name "
        "a source file.";
    Program->ManSections = {
        {"Exit status", "0 no errors; 1 errors; 2 a file that cannot be read or a wrong command line."}};
    CLI::App& App = Program->App;
    App.add_option("SOURCE", Options.Source, "the source file or .PRJ project")->type_name("")->required();
    App.add_option("-o", Options.Object, "write the object (binary image) to OBJECT")->type_name("OBJECT");
    App.add_option("-l", Options.Listing, "write the listing to LISTING")->type_name("LISTING");
    App.add_option("--symbols", Options.Symbols, "write the global symbols to FILE.GSYM")->type_name("FILE.GSYM");
    App.add_option("--home", Options.Home, "INCLUDE reads from DIR/ASM (default: the folder of SOURCE)")
        ->type_name("DIR");
    App.add_flag("--no-ldr", Options.NoLdr, "write no NAME.LDR beside the object");
    App.add_flag("--verbose", Options.Verbose, "print every message, not only the errors");
    return Program;
}

// The ASM folder under the program folder, found without regard to case.
fs::path AsmFolderOf(const fs::path& Home) {
    auto Found = asmfiles::ResolveInFolder(Home, "ASM");
    return Found ? *Found : Home / "ASM";
}

// fs::equivalent recognises one file under two spellings or through a link, but needs files that
// exist. For an output not yet written the canonical paths are compared instead, so "./a.bin" and
// "a.bin" still match.
bool SameFile(const fs::path& A, const fs::path& B) {
    std::error_code Error;
    if (fs::equivalent(A, B, Error)) return true;
    return fs::weakly_canonical(A, Error) == fs::weakly_canonical(B, Error) && !Error;
}

// The loader description the emulator reads beside NAME.BIN; none for another extension.
std::optional<fs::path> LdrFileOf(const fs::path& Object) {
    // The extension is compared without regard to case: game.bin and GAME.BIN both get a .LDR,
    // while game.obj gets none.
    if (!asmtext::EqualNoCase(Object.extension().string(), ".BIN")) return std::nullopt;
    fs::path Ldr = Object;
    return Ldr.replace_extension(".LDR");
}

// An image of 300 bytes at C000H gives "ADDRESS=0C000H" and "LENGTH=300". Even eight hex digits
// and a twenty-digit length fit in the 64 characters.
std::string LdrText(const TObjectImage& Image) {
    char Text[64];
    // A leading 0 keeps an address such as C000H a number rather than a name.
    std::snprintf(Text, sizeof Text, "ADDRESS=0%04XH\nLENGTH=%zu\n", static_cast<unsigned>(Image.Origin), Image.Bytes.size());
    return Text;
}

// Reports its own failure, so callers only have to fold the result into their status.
bool Write(const fs::path& File, std::string_view Data) {
    if (asmfiles::WriteFileAtomically(File, Data)) return true;
    std::cerr << "nbasm: cannot write " << File.string() << "\n";
    return false;
}

// Turns assembler messages into lines on standard error. The handlers from Event() hold this
// object's address, so it must outlive the lists that call them; main declares it before Single
// and Linker for that.
class TMessagePrinter {
public:
    explicit TMessagePrinter(bool Verbose) : FVerbose(Verbose) {}
    std::string Prefix;

    TCompiledList::TMessageEvent Event() {
        // Prefix is read when a message arrives, not when the handler is made, so main can change
        // it from file to file. ISError and ISWarning are asked of the sending list at that
        // moment.
        return [this](TCompiledList& Sender, const std::string& Mes) {
            if (FVerbose || Sender.ISError() || Sender.ISWarning()) std::cerr << Prefix << Mes << "\n";
        };
    }

private:
    bool FVerbose;
};

}  // namespace

// Checks the outputs against the sources, assembles, then writes. Nothing is written before the
// last call of RefuseOutputOver has passed, so a refused run leaves the existing files as they
// were.
int main(int Argc, char** Argv) {
    TOptions Options;
    const auto Program = CommandLine(Options);
    if (const auto Status = Program->Parse(Argc, Argv, std::cout, std::cerr)) return *Status;
    // A bare name such as "game.asm" has an empty parent path; "." then stands for the current
    // folder.
    const fs::path SourceFolder = Options.Source.parent_path().empty() ? fs::path(".") : Options.Source.parent_path();

    TAsmContext Context;
    Context.AsmFolder = Options.Home ? AsmFolderOf(*Options.Home) : SourceFolder;
    TMessagePrinter Printer(Options.Verbose);

    // Every file the run may write; none may be a source.
    std::vector<fs::path> Outputs;
    // Pointers to the optionals let one loop cover the three options; the ones not given are
    // skipped.
    for (const auto* Output : {&Options.Object, &Options.Listing, &Options.Symbols})
        if (*Output) Outputs.push_back(**Output);
    // The .LDR name is derived, not typed by the user, so it needs the check too: with -o GAME.bin
    // a source called GAME.LDR would be overwritten.
    if (Options.Object && !Options.NoLdr)
        if (auto Ldr = LdrFileOf(*Options.Object)) Outputs.push_back(*Ldr);
    // Runs first for SOURCE itself and again for each file of a project, whose names are known
    // only after the link.
    auto RefuseOutputOver = [&](const fs::path& Source) {
        for (const fs::path& Output : Outputs) {
            if (!SameFile(Output, Source)) continue;
            std::cerr << "nbasm: refusing to write " << Output.string() << ": it is the source "
                      << Source.string() << "\n";
            return true;
        }
        return false;
    };
    if (RefuseOutputOver(Options.Source)) return ExitUnreadable;

    std::optional<std::string> Text = asmfiles::ReadTextFile(Options.Source);
    if (!Text) {
        std::cerr << "nbasm: cannot read " << Options.Source.string() << "\n";
        return ExitUnreadable;
    }

    // A single file is assembled by its own list; a project by the linker, whose final list
    // views the records of all files.
    std::optional<TCompiledList> Single;
    std::optional<TProjectLinker> Linker;
    // Points into Single or Linker. Both are declared outside the branches so that the records
    // still exist when the outputs are written below.
    const TCompiledList* Result = nullptr;
    int Errors = 0;
    if (asmtext::EqualNoCase(Options.Source.extension().string(), ".PRJ")) {
        Linker.emplace(Context);
        // Called before each file and once before the linking pass, where File is nullptr: then
        // only the prefix changes, and OnLinkMessage prints the messages.
        Linker->OnBeforeCompile = [&](TAsmFile* File, const std::string& Name) {
            Printer.Prefix = Name + ": ";
            if (File) {
                File->Compiler.ReportInfo = Options.Verbose;
                File->Compiler.OnCompileMessage = Printer.Event();
            }
        };
        Linker->OnLinkMessage = Printer.Event();
        std::string Entries;
        // DoLink wants commas between the entries: the lines "A.ASM" and "B.ASM" become
        // "A.ASM,B.ASM,".
        for (const std::string& Line : asmtext::SplitLines(*Text)) Entries += Line + ",";
        try {
            Linker->DoLink(Entries, SourceFolder);
        } catch (const TLinkError& Error) {
            std::cerr << "nbasm: " << Error.what() << "\n";
            return ExitUnreadable;
        }
        // The link has only read these files so far, so an output that names one of them can still
        // be refused.
        for (const auto& File : Linker->AsmFiles)
            if (RefuseOutputOver(File->FileName)) return ExitUnreadable;
        Linker->FinalCompiler->ReportInfo = Options.Verbose;
        Result = Linker->FinalCompiler.get();
        Errors = Result->Errors();
    } else {
        Single.emplace(Context);
        Single->ReportInfo = Options.Verbose;
        Printer.Prefix = Options.Source.filename().string() + ": ";
        // The handler has to be in place before Compile2, which does the assembling, or its
        // messages would be lost.
        Single->OnCompileMessage = Printer.Event();
        Single->MakeAbsolute(0);
        Single->Compile2(*Text);
        Result = &*Single;
        Errors = Result->Errors();
    }

    bool Ok = true;
    // The listing does not depend on Errors, so it is there to look at when the assembly failed.
    // Write stands left of && here and below, so that one failed output does not keep the next
    // from being tried.
    if (Options.Listing) Ok = Write(*Options.Listing, Result->getcompilationastext() + "\n") && Ok;

    TObjectImage Image;
    std::string ImageError;
    // The image is built only without errors and when an object was asked for. If that fails,
    // neither the object nor its .LDR is written, and Ok turns the exit status to 1.
    if (Errors == 0 && Options.Object && !BuildObjectImage(*Result, Image, ImageError)) {
        std::cerr << "nbasm: " << ImageError << "\n";
        Ok = false;
    } else if (Errors == 0 && Options.Object) {
        Ok = Write(*Options.Object, std::string_view(reinterpret_cast<const char*>(Image.Bytes.data()), Image.Bytes.size())) && Ok;
        // The description takes its address and length from the same Image as the object, so the
        // two files agree.
        if (auto Ldr = LdrFileOf(*Options.Object); Ldr && !Options.NoLdr) Ok = Write(*Ldr, LdrText(Image)) && Ok;
    }
    if (Errors == 0 && Options.Symbols) Ok = Write(*Options.Symbols, Context.GlobalTable.Text()) && Ok;

    if (Errors > 0) std::cerr << "nbasm: " << Errors << (Errors == 1 ? " error\n" : " errors\n");
    // A failed write gives status 1 just as assembly errors do; status 2 is left to the early
    // returns above.
    return Errors == 0 && Ok ? ExitOk : ExitErrors;
}
