// Character sets: CharSet2.chr as the machine loads it at its start, then a frame drawn with it,
// and as the character designer loads it.
#include "EmulatorHome.h"

#include "display/CharDesigner.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    auto& shared = nbfuzz::Shared();
    nbfuzz::WriteFile(shared.Home / "CharSet2.chr", std::string_view(reinterpret_cast<const char*>(Data), Size));
    if (shared.Start())
        shared.Emulator.Machine()->Screen().PaintVideo(true);
    nb::TCharSet set{};
    int current = 0;
    nb::TCharDesigner designer(set, current);
    std::string error;
    for (bool tenRows : {true, false}) {
        designer.SetTenRows(tenRows);
        (void)designer.Load(shared.Home / "CharSet2.chr", error);
    }
    return 0;
}
