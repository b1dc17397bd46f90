// Tapes and cassette files: the input is a tape's _Dir.txt, a NUL, then the bytes of a cassette
// file. The tape is loaded, its files read through the COP's trap as the OS reads them, then the
// bytes are saved as a program, which names a host file after the name block they hold.
#include "EmulatorHome.h"

#include "cop/Cop420.h"
#include "cop/TapeInfo.h"

namespace {

// Runs the trap for one CPU read of Addr.
void Read(nb::TCop420& Cop, uint16_t Addr)
{
    (void)Cop.CheckReady(Addr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    auto& shared = nbfuzz::Shared();
    const auto parts = nbfuzz::Split(Data, Size, 2);
    const auto tape = shared.Home / "Basic" / "T";
    nbfuzz::fs::remove_all(shared.Home / "Basic");
    nbfuzz::WriteFile(tape / "_Dir.txt", parts[0]);
    nbfuzz::WriteFile(tape / "A.bas", parts[1]);
    if (!shared.Start())
        return 0;
    nb::TNBMachine& machine = *shared.Emulator.Machine();
    nb::TCop420& cop = machine.Cop();
    nb::TNBMemory& memory = machine.Memory();
    machine.Tape().LoadTape("T");

    // Two reads through the tape, each to the end of its file or 4 KB.
    for (int file = 0; file < 2; ++file) {
        memory.SetRom(nb::TCop420::COPCTL, nb::TCop420::ReadCommand);
        for (size_t i = 0; i < parts[1].size() + 16 && i < 4096 && cop.Loading; ++i)
            Read(cop, nb::TCop420::COPBF);
        memory.SetRom(nb::TCop420::COPCTL, nb::TCop420::NULLCOM);
        Read(cop, 0);
    }

    // The same bytes saved as a program.
    memory.SetRom(nb::TCop420::COPCTL, nb::TCop420::WriteCommand);
    Read(cop, 0);
    for (const char c : parts[1]) {
        const auto b = static_cast<uint8_t>(c);
        memory.SetRom(nb::TCop420::COPBF, b);
        cop.rom3d = b;
        Read(cop, nb::TCop420::COPBF);
        Read(cop, 0);
    }
    memory.SetRom(nb::TCop420::COPCTL, nb::TCop420::NULLCOM);
    Read(cop, 0);
    nbfuzz::CheckNothingOutsideHome();
    return 0;
}
