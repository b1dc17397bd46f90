// TProjectLinker: assembles the files of a project one after another, each starting where the
// previous one ended, collects the labels exported with GLOBAL and runs a linking pass over the
// records of all files. A project list holds source names relative to its folder; an entry
// holding ".GSYM" names a symbol file ("name=value" lines) whose symbols the sources may use.
#pragma once

#include "AsmLabels.h"
#include "CompiledList.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// A project file or symbol file that cannot be read, or whose name would leave the project's
// folder; it ends the link.
class TLinkError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One source file of a project, with its own assembly and the label tables as they stood after it.
class TAsmFile {
public:
    explicit TAsmFile(TAsmContext& Context);

    TCompiledList Compiler;
    TLabelTable AsmLabels;
    TLabelTable GlobalLabels;
    std::filesystem::path FileName;
};

class TProjectLinker {
public:
    // Sender is the file concerned; nullptr for the linking pass ("---LINKING----").
    using TCompileEvent = std::function<void(TAsmFile* Sender, const std::string& FileName)>;

    explicit TProjectLinker(TAsmContext& Context);

    // lnkFiles: the project's entries separated by commas; APath: the folder they are relative
    // to. Throws TLinkError when a file cannot be read. The result has no meaning (always true).
    bool DoLink(const std::string& lnkFiles, const std::filesystem::path& APath);
    std::string GetLinkResult() const { return Errors; }

    TCompileEvent OnBeforeCompile;
    TCompileEvent OnAfterCompile;

    int32_t LastDollar = -1;
    std::filesystem::path SourcePath;
    std::vector<std::string> Files;
    std::vector<std::unique_ptr<TAsmFile>> AsmFiles;
    std::string Errors;
    // The records of the whole program after the link, owned by the files' compilers.
    std::unique_ptr<TCompiledList> FinalCompiler;
    // Given to FinalCompiler at each link, so that a caller can see the linking pass's messages.
    TCompiledList::TMessageEvent OnLinkMessage;

private:
    void CompileFile(TAsmFile& File, const std::string& Name);
    std::filesystem::path ProjectFile(const std::string& Name) const;

    TAsmContext& FContext;
};
