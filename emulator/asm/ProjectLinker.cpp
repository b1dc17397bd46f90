/*
 * Links a project in one sweep: DoLink splits the list, loads the symbol files, assembles the
 * sources in list order and runs a last pass over their joined records. The files share the label
 * tables in FContext, so CompileFile empties them first and keeps a copy of the outcome in its
 * TAsmFile. LastDollar carries the position from one file to the next, so the order of the entries
 * matters. A TLinkError leaves the members as filled so far.
 */
#include "ProjectLinker.h"

#include "AsmFiles.h"
#include "AsmText.h"

TAsmFile::TAsmFile(TAsmContext& Context) : Compiler(Context) { Compiler.IsProject = true; }

TProjectLinker::TProjectLinker(TAsmContext& Context)
    : FinalCompiler(std::make_unique<TCompiledList>(Context)), FContext(Context) {}

std::filesystem::path TProjectLinker::ProjectFile(const std::string& Name) const {
    auto Path = asmfiles::ResolveInFolder(SourcePath, Name);
    if (!Path) throw TLinkError("File name refused: " + Name);
    return *Path;
}

void TProjectLinker::CompileFile(TAsmFile& File, const std::string& Name) {
    if (OnBeforeCompile) OnBeforeCompile(&File, Name);
    File.Compiler.MakeAbsolute(LastDollar);
    File.FileName = ProjectFile(Name);
    // Must precede Compile2, or names from the previous file would end up in this file's copies.
    FContext.LocalLabels.Clear();
    FContext.GlobalTable.Clear();
    std::optional<std::string> Text = asmfiles::ReadTextFile(File.FileName);
    if (!Text) throw TLinkError("Cannot read " + File.FileName.string());
    File.Compiler.Compile2(*Text);
    File.AsmLabels = FContext.LocalLabels;
    File.GlobalLabels = FContext.GlobalTable;
    if (OnAfterCompile) OnAfterCompile(&File, Name);
}

bool TProjectLinker::DoLink(const std::string& lnkFiles, const std::filesystem::path& APath) {
    SourcePath = APath;
    Files.clear();
    // Blank entries (empty lines of a project list) name no file.
    std::string Rest = lnkFiles;
    std::string Entry;
    for (;;) {
        const bool More = asmtext::SplitToken(Rest, Entry, ",");
        // Without a further comma the last entry is what remains in Rest.
        if (!More) Entry = Rest;
        Entry = asmtext::Trim(Entry);
        if (!Entry.empty()) Files.push_back(Entry);
        if (!More) break;
    }
    AsmFiles.clear();
    FinalCompiler = std::make_unique<TCompiledList>(FContext);
    FinalCompiler->OnCompileMessage = OnLinkMessage;
    LastDollar = -1;

    // Symbol files, from the last entry to the first: the one listed first is loaded last.
    for (size_t I = Files.size(); I-- > 0;) {
        if (Files[I].find(".GSYM") == std::string::npos) continue;
        std::optional<std::string> Text = asmfiles::ReadTextFile(ProjectFile(Files[I]));
        if (!Text) throw TLinkError("Cannot read " + Files[I]);
        FContext.SymbolLabels.SetText(*Text);
        // Erasing shifts only later entries, which the downward loop has already visited, so none
        // is skipped.
        Files.erase(Files.begin() + static_cast<std::ptrdiff_t>(I));
    }

    for (const std::string& Name : Files) {
        auto& File = AsmFiles.emplace_back(std::make_unique<TAsmFile>(FContext));
        CompileFile(*File, Name);
        // At -2 the old value stays, and the next file gets the same start as this one.
        if (File->Compiler.RawDollar() != -2) LastDollar = File->Compiler.RawDollar();
    }

    FContext.LocalLabels.Clear();
    for (const auto& File : AsmFiles) {
        const TLabelTable& Globals = File->GlobalLabels;
        for (size_t I = 0; I < Globals.Count(); ++I) {
            const int32_t Value = Globals.Value(I);
            // An export without a value is added only while its name is absent, so it cannot
            // displace a value another file supplied.
            if (Value != LabelNotFound || !FContext.GlobalTable.LabelExists(Globals.Name(I)))
                FContext.GlobalTable.AddLabel(Globals.Name(I), Value);
        }
    }

    for (const auto& File : AsmFiles) FinalCompiler->AddRecordsOf(File->Compiler);
    if (OnBeforeCompile) OnBeforeCompile(nullptr, "---LINKING----");
    FinalCompiler->DoPass2(true);
    if (OnAfterCompile) OnAfterCompile(nullptr, "---LINKING----");
    return true;
}
