/*
 * Captures the running machine as one run of bytes and puts it back, and builds state files,
 * rewinding and stepping back on that pair. Capture and Restore must handle the same parts in the
 * same order. The rewind ring and the step states are both keyed by the machine's instruction
 * count, which tells how far back a state lies. Rewind uses the ring alone; StepBack tries the
 * step states first and otherwise replays from a ring state.
 */
#include "state/MachineStates.h"

#include "foundation/IniFile.h"
#include "machine/Emulator.h"

namespace nb {

namespace {

// Each block of 4 by 4 screen pixels becomes one thumbnail pixel.
constexpr int ThumbnailStep = 4;
// A replay never needs more slices than a ring period holds; more means it went astray.
constexpr int ReplaySliceLimit = 4 * static_cast<int>(TMachineStates::RingPeriod / TEmulationLoop::CopPeriod);

// Writes just the six fields that SameMachine compares, in the order LoadConfig reads them. A
// field added here belongs in both of those as well.
void SaveConfig(const TMachineConfig& C, TStateWriter& W)
{
    W.Part("CONF");
    W.I32(C.RomMajor);
    W.I32(C.RomMinor);
    W.Bool(C.WithExpansion);
    W.Bool(C.WithCPM);
    W.Bool(C.WithPibox);
    W.U8(static_cast<uint8_t>(C.Module));
}

// Starts from Current, so settings that are not in the state, such as folders, stay those of this
// program.
TMachineConfig LoadConfig(const TMachineConfig& Current, TStateReader& R)
{
    R.Part("CONF");
    TMachineConfig c = Current;
    c.RomMajor = R.I32();
    c.RomMinor = R.I32();
    c.WithExpansion = R.Bool();
    c.WithCPM = R.Bool();
    c.WithPibox = R.Bool();
    c.Module = static_cast<TPerif>(R.U8());
    // The byte can hold any value, so one above DataPack (2) is refused before it is used as a
    // module.
    if (c.Module > TPerif::DataPack)
        throw TStateError("the state's peripheral module is unknown");
    return c;
}

bool SameMachine(const TMachineConfig& A, const TMachineConfig& B)
{
    return A.RomMajor == B.RomMajor && A.RomMinor == B.RomMinor && A.WithExpansion == B.WithExpansion &&
           A.WithCPM == B.WithCPM && A.WithPibox == B.WithPibox && A.Module == B.Module;
}

std::string Described(const TMachineConfig& C)
{
    std::string text = "ROM " + C.RomVersionText();
    if (C.WithExpansion)
        text += ", Expansion Interface";
    if (C.WithCPM)
        text += ", disk controller";
    if (C.WithPibox)
        text += ", PIBOX";
    if (C.Module == TPerif::MicroPage)
        text += ", MicroPage";
    if (C.Module == TPerif::DataPack)
        text += ", DataPack";
    return text;
}

// The ROM set a machine of this configuration would start with, found without building one.
uint64_t RomSetOf(const TMachineConfig& Config)
{
    // A separate memory that lives only for this call, so the running machine is not touched. As
    // the map file is tried before the built-in configuration, the hash covers a customised map
    // too.
    TNBMemory memory(Config, false);
    try {
        if (!memory.LoadMem())
            memory.Init();
    } catch (const TMemoryLoadError& e) {
        throw TStateError(std::string("The state's machine cannot be built here: ") + e.what());
    }
    return memory.RomSetHash();
}

}  // namespace

TMachineStates::TMachineStates(TEmulator& Emulator)
    : FEmulator(Emulator)
{
    // The hook keeps a pointer to this object, which must therefore outlive any step the loop
    // makes.
    FEmulator.Loop.OnBeforeStep = [this] { BeforeStep(); };
}

std::vector<uint8_t> TMachineStates::Capture()
{
    TNBMachine* machine = FEmulator.Machine();
    if (!machine)
        throw TStateError("No machine runs: start the emulation first.");
    TStateWriter w;
    // Reserves the size of the previous capture, since states of one machine tend to be about
    // equally long; the first call reserves nothing.
    w.Reserve(FLastStateBytes);
    // The configuration goes first so that a reader can refuse the state before it touches the
    // machine.
    SaveConfig(FEmulator.Config, w);
    machine->SaveState(w);
    FEmulator.Loop.SaveState(w);
    FEmulator.Keyboard.SaveState(w);
    FEmulator.Comms.SaveState(w);
    FEmulator.Debugger.SaveState(w);
    w.Part("CHAN");
    TIniFile channels;
    FEmulator.Options.Save(channels);
    w.Text(channels.Text());
    FLastStateBytes = w.Data().size();
    return w.Take();
}

void TMachineStates::Restore(std::span<const uint8_t> State, bool Settings)
{
    TNBMachine* machine = FEmulator.Machine();
    if (!machine)
        throw TStateError("No machine runs: start the emulation first.");
    TStateReader r(State);
    // Nothing has changed up to here. An exception after this point can leave the machine partly
    // loaded, which LoadFile answers with a fresh start.
    if (!SameMachine(LoadConfig(FEmulator.Config, r), FEmulator.Config))
        throw TOtherMachine("the state is of another machine configuration");
    machine->LoadState(r);
    FEmulator.Loop.LoadState(r);
    FEmulator.Keyboard.LoadState(r);
    FEmulator.Comms.LoadState(r);
    // The debugger's part has to be read to reach the one behind it, and it may replace the
    // breakpoints. The present ones are set aside and put back when Settings is false.
    const std::vector<std::string> breakpoints = FEmulator.Debugger.Breakpoints();
    FEmulator.Debugger.LoadState(r);
    r.Part("CHAN");
    const std::string channels = r.Text();
    if (Settings)
        FEmulator.Options.Load(TIniFile::Parse(channels));
    else
        FEmulator.Debugger.SetBreakpoints(breakpoints);
    // Bytes left over mean that writer and reader disagree about the parts.
    if (!r.AtEnd())
        throw TStateError("the state holds more than this version knows");
}

void TMachineStates::SaveFile(const std::filesystem::path& Path)
{
    TStateFile file;
    // Throws when no machine runs, so the use of Machine() below has one to work on.
    file.State = Capture();
    file.Machine = Described(FEmulator.Config);
    file.RomSetHash = FEmulator.Machine()->RomSetHash();
    file.Thumbnail = TStateThumbnail::Shrunk(FEmulator.Surface.Pixels, TFrameBuffer::Width, TFrameBuffer::Height,
                                             ThumbnailStep);
    try {
        WriteStateFile(Path, file);
    } catch (const std::runtime_error& e) {
        throw TStateError(e.what());
    }
}

// Refuses a damaged file or different ROM images before the emulation is suspended. Only then does
// it take over the six configuration fields, start a machine of that kind and restore into it, so
// the configuration check in Restore passes.
void TMachineStates::LoadFile(const std::filesystem::path& Path)
{
    const TStateFile file = ReadStateFile(Path);
    TStateReader r(file.State);
    const TMachineConfig wanted = LoadConfig(FEmulator.Config, r);
    if (RomSetOf(wanted) != file.RomSetHash)
        throw TStateError(Path.filename().string() + ": the state was saved with other ROM images than this " +
                          "program has for its machine (" + file.Machine + "); it is not loaded.");
    FEmulator.Loop.SuspendEmul();
    FEmulator.Config.RomMajor = wanted.RomMajor;
    FEmulator.Config.RomMinor = wanted.RomMinor;
    FEmulator.Config.WithExpansion = wanted.WithExpansion;
    FEmulator.Config.WithCPM = wanted.WithCPM;
    FEmulator.Config.WithPibox = wanted.WithPibox;
    FEmulator.Config.Module = wanted.Module;
    FEmulator.Start();
    try {
        Restore(file.State, true);
    } catch (const TStateError& e) {
        // Half a state is no machine: start afresh rather than run it.
        FEmulator.Start();
        throw TStateError(Path.filename().string() + ": " + e.what());
    }
}

void TMachineStates::Forget()
{
    FRing.Clear();
    FSteps.Clear();
    // Makes the next AfterTick take a state at once instead of waiting out the old machine's
    // period.
    FNextRingCycles = FEmulator.Loop.CyclesRun();
}

void TMachineStates::AfterTick()
{
    TNBMachine* machine = FEmulator.Machine();
    if (!machine || FEmulator.Loop.Values().Debugging || FEmulator.Loop.CyclesRun() < FNextRingCycles)
        return;
    // Moved on before the capture, so a failed one is retried a full period later and not at every
    // tick. At 10,000,000 cycles the next state is due at 14,000,000.
    FNextRingCycles = FEmulator.Loop.CyclesRun() + RingPeriod;
    try {
        FRing.Push(Capture(), machine->Instructions());
    } catch (const TStateError&) {
        // A cassette save runs: this second has no state.
    }
}

bool TMachineStates::Rewind()
{
    TNBMachine* machine = FEmulator.Machine();
    if (!machine || machine->Instructions() == 0)
        return false;
    // The minus one skips a state taken at the present count, so repeated calls keep going back.
    // With states at 1000, 2000 and 3000 and the machine at 3000, the search up to 2999 finds
    // 2000. The zero check above keeps the subtraction from wrapping.
    const auto entry = FRing.NewestAtOrBefore(machine->Instructions() - 1);
    if (!entry)
        return false;
    try {
        Restore(entry->State, false);
    } catch (const TOtherMachine&) {
        // The configuration changed since: the ring's states are of another machine.
        FRing.Clear();
        return false;
    }
    // Keeps the restored state itself and drops those of the future just left; the step states
    // belong to that future and go as well.
    FRing.DropAfter(entry->Position);
    FSteps.Clear();
    FNextRingCycles = FEmulator.Loop.CyclesRun() + RingPeriod;
    return true;
}

// Stores the state under the count before the step, which is the very number StepBack looks for as
// its target.
void TMachineStates::BeforeStep()
{
    if (TNBMachine* machine = FEmulator.Machine()) {
        try {
            FSteps.Push(Capture(), machine->Instructions());
        } catch (const TStateError&) {
            // No state during a cassette save: Back stops here.
        }
    }
}

// Both ways through StepBack end here; a replay has to clear Debugging and StepStopped first to
// let the loop run.
void TMachineStates::EnterStepping()
{
    TLoopValues& values = FEmulator.Loop.Values();
    values.Debugging = true;
    values.StepStopped = true;
    values.DoOne = false;
}

// Goes back by exactly one instruction. At count 5000 the target is 4999: a step state at 4999 is
// restored directly, while a ring state at 4200 is restored and 799 instructions are run again.
bool TMachineStates::StepBack()
{
    TNBMachine* machine = FEmulator.Machine();
    if (!machine || machine->Instructions() == 0)
        return false;
    const uint64_t target = machine->Instructions() - 1;
    if (auto step = FSteps.NewestAtOrBefore(target); step && step->Position == target) {
        Restore(step->State, false);
        // Drops the used state too; the next step stores a new one at the same count.
        FSteps.DropAfter(target - 1);
        EnterStepping();
        return true;
    }
    const auto entry = FRing.NewestAtOrBefore(target);
    if (!entry)
        return false;
    FSteps.Clear();
    try {
        Restore(entry->State, false);
    } catch (const TOtherMachine&) {
        FRing.Clear();
        return false;
    }
    TLoopValues& values = FEmulator.Loop.Values();
    // A ring state exactly at the target needs no replay.
    if (entry->Position < target) {
        FEmulator.Debugger.PauseBreakpoints(true);
        values.Debugging = false;
        values.StepStopped = false;
        // Restore loads into the same machine object, so this pointer still holds. The stop at the
        // target shows as Debugging turning true, which ends the loop below; the slice limit ends
        // it if that never comes.
        machine->StopAfter(target);
        for (int n = 0; n < ReplaySliceLimit && !values.Debugging; ++n)
            FEmulator.Loop.RunSlice();
        // Breakpoints and the stop count are reset whether or not the target was reached.
        FEmulator.Debugger.PauseBreakpoints(false);
        machine->StopAfter(0);
    }
    EnterStepping();
    return machine->Instructions() == target;
}

}  // namespace nb
