// Memory map files (NewBrain.ini): each page RAM or a ROM image named by the file.
#include "EmulatorHome.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    auto& shared = nbfuzz::Shared();
    const auto file = shared.Home / shared.Emulator.Config.MemoryMapFileName();
    nbfuzz::WriteFile(file, std::string_view(reinterpret_cast<const char*>(Data), Size));
    shared.Start();
    nbfuzz::fs::remove(file);
    nbfuzz::CheckNothingOutsideHome();
    return 0;
}
