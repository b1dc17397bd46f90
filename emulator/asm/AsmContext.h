// The assembler's shared objects: the three label tables and the evaluator that reads them, and
// the folder that INCLUDE reads from. One owner (the program, the workbench or a command-line
// tool) holds one context and hands it to every TCompiledList and TProjectLinker it makes.
#pragma once

#include "AsmLabels.h"
#include "NBParser.h"

#include <filesystem>

struct TAsmContext {
    TLabelTable LocalLabels;   // the file being assembled, and "DOLLAR"
    TLabelTable GlobalTable;   // GLOBAL names; in a project all exported labels
    TLabelTable SymbolLabels;  // loaded from a project's symbol file
    TNBParser Parser{LocalLabels};
    std::filesystem::path AsmFolder;  // INCLUDE names are resolved inside this folder

    TAsmContext() = default;
    TAsmContext(const TAsmContext&) = delete;
    TAsmContext& operator=(const TAsmContext&) = delete;
};
