// Projects: the list (first part of the input, NUL-separated) names files of a folder that holds
// the next parts as a.asm, b.asm and s.GSYM; INCLUDE reads from the same folder.
#include "FuzzSupport.h"

#include "AsmContext.h"
#include "ProjectLinker.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const auto parts = nbfuzz::Split(Data, Size, 4);
    const auto folder = nbfuzz::WorkDir() / "home" / "project";
    nbfuzz::WriteFile(folder / "a.asm", parts[1]);
    nbfuzz::WriteFile(folder / "b.asm", parts[2]);
    nbfuzz::WriteFile(folder / "s.GSYM", parts[3]);
    TAsmContext context;
    context.AsmFolder = folder;
    TProjectLinker linker(context);
    try {
        linker.DoLink(parts[0], folder);
        (void)linker.FinalCompiler->getcompilationastext();
    } catch (const TLinkError&) {
        // A file that cannot be read or leaves the folder ends the link, as intended.
    }
    nbfuzz::CheckNothingOutsideHome();
    return 0;
}
