// TEmulationLoop: drives the Z80 core in slices from a tick of about 1 ms.
//
// Slice lengths follow the interrupt schedule (a COP interrupt every 52000
// cycles, the 50 Hz clock every 80000); the flag of an event is set at the
// start of the slice that ends at its due time. Throttled, the speed is held
// at MHz times the real 4 MHz against the host's clock: a tick runs the slices
// that are due by then (emulated time stays within half a slice of wall time
// times MHz from the first tick on) and none while the machine is ahead.
// Unthrottled, every tick runs one slice and nothing is kept that a later
// throttled run would have to unwind. Emuls measures the speed once a second.
// Stepping mode (Debugging) runs one instruction per Step.
//
// The owner calls Tick from its timer (a Qt timer, or the headless runner in
// a loop). The loop state outlives machines: a start keeps the schedule and
// FrameSkip.
#pragma once

#include "foundation/LoopValues.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace nb {

class TNBMachine;
class TNbKeyBoard;
class THostClock;
class TStateReader;
class TStateWriter;

class TEmulationLoop {
public:
    TEmulationLoop(THostClock& Clock, TNbKeyBoard& Keyboard);

    TLoopValues& Values() { return FValues; }
    const TLoopValues& Values() const { return FValues; }

    // The machine the slices run on; null while none is built.
    void Attach(TNBMachine* Machine) { FMachine = Machine; }

    void Tick();  // one timer tick; nothing while the tick is disabled
    // One tick run directly while the timer is off, as Import types: no
    // waiting for the clock, and the port side paints every third
    // video-address write.
    void TickWhileStopped();
    void RunSlice();  // one slice of the core
    // Milliseconds (1 to 10) the owner's timer may wait before the next tick
    // has work: throttled and ahead of the clock, until the next slice is due.
    int MsUntilDue();
    int NextSlice();  // the next slice length; sets the interrupt flag(s) due at its end

    void SuspendEmul();
    void ResumeEmul();
    void StartEmul() { FSuspended = false; }
    void Step() { FValues.DoOne = true; }
    bool Suspended() const { return FSuspended; }

    // The state file's part: the interrupt schedule, the slice under way and
    // the flags the machine's run depends on.
    void SaveState(TStateWriter& W) const;
    void LoadState(TStateReader& R);

    // Shows a pending message (a message box in the window, stderr headless).
    std::function<void(const std::string&)> OnMessage;
    // Runs before each instruction stepping mode runs (the step back keeps a state there).
    std::function<void()> OnBeforeStep;
    // Paints the debug screen every twelfth tick while set ("Debug Screen On").
    std::function<void()> OnPaintDebug;
    // False: never wait for the host's clock (the headless runner's --unthrottled).
    bool Throttled = true;

    // Emulated cycles of all slices run since construction.
    int64_t CyclesRun() const { return FCyclesRun; }
    int SliceCycles() const { return FSliceCycles; }

    static constexpr int CopPeriod = 52000;    // 13 ms at 4 MHz
    static constexpr int ClockPeriod = 80000;  // 20 ms at 4 MHz

private:
    void RunTick();
    void RunPaced();
    void ControlSpeed();
    void RaiseInterrupt();
    int PeekSlice() const;       // the next slice's length, nothing changed
    double CyclesPerMs() const;  // of the paced stretch
    // Cycles the machine is ahead of the clock, counting the next slice's
    // first half as run; at most 0 when that slice is due.
    double Lead();

    // Throttled runs: wall time and cycles at the start of the paced stretch.
    struct TPace {
        uint32_t StartMs = 0;
        int64_t StartCycles = 0;
        double MHz = 1.0;
    };
    std::optional<TPace> FPace;

    THostClock& FClock;
    TNbKeyBoard& FKeyboard;
    TNBMachine* FMachine = nullptr;
    TLoopValues FValues;
    bool FSuspended = true;
    int FCopElapsed = 0;
    int FClockElapsed = 0;
    int FSliceCycles = 0;
    int FSliceDone = 0;
    int64_t FCycleTotal = 0;  // cycles since the last speed measurement
    uint32_t FLastSpeedTick = 0;
    int FTickCount = 0;
    int FDebugPaintCount = 0;
    int64_t FCyclesRun = 0;
};

}  // namespace nb
