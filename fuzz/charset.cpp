// Character sets: CharSet2.chr as the machine loads it at its start, then a frame drawn with it.
#include "EmulatorHome.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    auto& shared = nbfuzz::Shared();
    nbfuzz::WriteFile(shared.Home / "CharSet2.chr", std::string_view(reinterpret_cast<const char*>(Data), Size));
    if (shared.Start())
        shared.Emulator.Machine()->Screen().PaintVideo(true);
    return 0;
}
