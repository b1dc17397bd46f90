// The disassembler: the first two bytes are the origin, the rest the code.
#include "Z80Disassembler.h"

#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    if (Size < 2)
        return 0;
    const int32_t origin = Data[0] | Data[1] << 8;
    const std::span<const uint8_t> code(Data + 2, Size - 2);
    TZ80Disassembler engine;
    engine.Disasm(code, 0, static_cast<int>(code.size()), origin);
    for (const TString16& line : engine.oStrings)
        if (line.Text().size() > 50)
            __builtin_trap();  // a line longer than its fixed width
    return 0;
}
