// Tapes and cassette files: the input is a tape's _Dir.txt, a NUL, then the bytes of a cassette
// file. The tape is loaded, its files read through the COP's trap as the OS reads them, then the
// bytes are saved as a program, which names a host file after the name block they hold. The
// trap runs as the machine's write hook runs it, after each of the OS's stores.
#include "EmulatorHome.h"

#include "cop/Cop420.h"
#include "cop/TapeInfo.h"

namespace {

// The OS stores Value at Addr (COPCTL, COPST or COPBF) and the trap sees the store.
void Store(nb::TNBMemory& Memory, nb::TCop420& Cop, uint16_t Addr, uint8_t Value)
{
    Memory.SetRom(Addr, Value);
    Cop.Written(Addr);
}

// The OS takes the ready flag down: while reading, the next byte arrives in COPBF.
void LowerFlag(nb::TNBMemory& Memory, nb::TCop420& Cop)
{
    Store(Memory, Cop, nb::TCop420::COPST, 0x10);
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
        Store(memory, cop, nb::TCop420::COPCTL, nb::TCop420::ReadCommand);
        for (size_t i = 0; i < parts[1].size() + 16 && i < 4096 && cop.Loading; ++i)
            LowerFlag(memory, cop);
        Store(memory, cop, nb::TCop420::COPCTL, nb::TCop420::NULLCOM);
    }

    // The same bytes saved as a program.
    Store(memory, cop, nb::TCop420::COPCTL, nb::TCop420::WriteCommand);
    for (const char c : parts[1]) {
        Store(memory, cop, nb::TCop420::COPBF, static_cast<uint8_t>(c));
        Store(memory, cop, nb::TCop420::COPST, 0);
    }
    Store(memory, cop, nb::TCop420::COPCTL, nb::TCop420::NULLCOM);
    nbfuzz::CheckNothingOutsideHome();
    return 0;
}
