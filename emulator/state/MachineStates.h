// TMachineStates: saving and restoring the whole running machine, as ".nbs"
// files, as the rewind ring of the last minute and as the debugger's step back.
//
// Owned by TEmulator beside the machine it captures. The window and the
// headless runner call it between ticks; nothing here runs inside a slice.
//
// A state holds the configuration, the machine (processor and devices), the
// loop's interrupt schedule, the breakpoints and the host channels' settings.
// Not in it: the PC keys held now, open host connections and the development
// file's channels (port 33).
#pragma once

#include "state/RewindRing.h"
#include "state/StateFile.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace nb {

class TEmulator;

// A state of another configuration than the running machine's; nothing was changed.
class TOtherMachine : public TStateError {
public:
    using TStateError::TStateError;
};

class TMachineStates {
public:
    explicit TMachineStates(TEmulator& Emulator);

    // The running machine's state as bytes. Throws TStateError (no machine, or
    // a cassette save under way).
    std::vector<uint8_t> Capture();
    // Puts State into the running machine, which must be of the state's
    // configuration. Settings: the breakpoints and host channel settings from
    // the state too (a file's load); without, those of now stay (rewinding).
    void Restore(std::span<const uint8_t> State, bool Settings);

    // The ".nbs" file of the running machine, with a picture of its screen.
    void SaveFile(const std::filesystem::path& Path);
    // Reads the file whole and checks it before anything changes; then starts
    // a fresh machine of the file's configuration and puts the state into it.
    // Throws TStateError saying why a file is refused (damaged, cut short, of a
    // newer version, made with other ROMs).
    void LoadFile(const std::filesystem::path& Path);

    // After each tick: a state into the ring every emulated second while the
    // machine runs (not while stepping).
    void AfterTick();
    // One ring state further back than the machine is; false when there is none.
    bool Rewind();
    // The debugger's "Back": the machine as it was before the instruction last
    // run, in stepping mode. Steps made in stepping mode are undone from their
    // own states; earlier, the newest ring state before it is restored and the
    // run replayed, breakpoints paused. False, and nothing changed, when no
    // state is old enough.
    bool StepBack();

    // A new machine starts: the states of the one before are no part of its run.
    void Forget();

    TRewindRing& Ring() { return FRing; }

    // Emulated cycles between two ring states: one second.
    static constexpr int64_t RingPeriod = 4000000;
    static constexpr size_t StepStates = 256;

private:
    void BeforeStep();
    void EnterStepping();

    TEmulator& FEmulator;
    TRewindRing FRing;
    // The states before each step of stepping mode, newest last.
    TRewindRing FSteps{StepStates};
    int64_t FNextRingCycles = 0;
    size_t FLastStateBytes = 0;  // the size the next capture reserves
};

}  // namespace nb
