// Assembler sources: both passes, the listing and the object image.
#include "AsmContext.h"
#include "CompiledList.h"
#include "ObjectImage.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    TAsmContext context;
    TCompiledList list(context);
    list.MakeAbsolute(0);
    list.Compile2(std::string_view(reinterpret_cast<const char*>(Data), Size));
    (void)list.getcompilationastext();
    TObjectImage image;
    std::string error;
    if (BuildObjectImage(list, image, error) && image.Bytes.size() > 0x10000)
        __builtin_trap();  // an object larger than the address space
    return 0;
}
