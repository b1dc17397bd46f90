// Peripherals.ini: the ROM tables of the DataPack and MicroPage modules, then a start with each.
#include "EmulatorHome.h"

#include "memory/NBPeripherals.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    auto& shared = nbfuzz::Shared();
    nb::TMachineConfig& config = shared.Emulator.Config;
    nbfuzz::WriteFile(shared.Home / "Peripherals.ini", std::string_view(reinterpret_cast<const char*>(Data), Size));
    config.Perif = nb::TPerifTables();
    try {
        config.Perif.LoadFile(shared.Home / "Peripherals.ini");
    } catch (const std::runtime_error&) {
        return 0;  // an unreadable file is reported to the user
    }
    for (nb::TPerif module : {nb::TPerif::DataPack, nb::TPerif::MicroPage}) {
        config.Module = module;
        shared.Start();
    }
    config.Module = nb::TPerif::pNone;
    nbfuzz::CheckNothingOutsideHome();
    return 0;
}
