#include "machine/EmulationLoop.h"

#include "foundation/HostClock.h"
#include "machine/NBMachine.h"
#include "keyboard/NbKeyBoard.h"
#include "raze.h"
#include "state/StateStream.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace nb {

namespace {

constexpr double RealHz = 4000000.0;
constexpr int StepSleepMs = 10;
constexpr double MaxLagMs = 100;    // the most wall time the pacing catches up
constexpr uint32_t MaxTickMs = 20;  // the most wall time one tick works
constexpr int MaxWaitMs = 10;       // the longest wait MsUntilDue advises

}  // namespace

TEmulationLoop::TEmulationLoop(THostClock& Clock, TNbKeyBoard& Keyboard)
    : FClock(Clock), FKeyboard(Keyboard)
{
}

void TEmulationLoop::SuspendEmul()
{
    FSuspended = true;
    FValues.TickEnabled = false;
}

void TEmulationLoop::ResumeEmul()
{
    FSuspended = false;
    FValues.TickEnabled = true;
    FPace.reset();  // the time suspended is not made up
}

void TEmulationLoop::Tick()
{
    if (FValues.TickEnabled)
        RunTick();
}

// TickEnabled is false during the tick so that RunTick takes its path without the throttle sleep,
// and it is put back even when the tick throws.
void TEmulationLoop::TickWhileStopped()
{
    const bool enabled = std::exchange(FValues.TickEnabled, false);
    try {
        RunTick();
    } catch (...) {
        FValues.TickEnabled = enabled;
        throw;
    }
    FValues.TickEnabled = enabled;
}

void TEmulationLoop::RunTick()
{
    if (!FValues.PendingMessage.empty()) {
        const bool enabled = std::exchange(FValues.TickEnabled, false);
        try {
            if (OnMessage)
                OnMessage(FValues.PendingMessage);
        } catch (...) {
            // Showing the message failed; the loop goes on regardless.
        }
        FValues.TickEnabled = enabled;
        FValues.PendingMessage.clear();
    }
    if (!FSuspended) {
        if (FValues.Debugging) {
            FPace.reset();
            if (FValues.DoOne) {
                FValues.DoOne = false;
                if (OnBeforeStep)
                    OnBeforeStep();
                RunSlice();
            }
            FClock.Sleep(StepSleepMs);
        } else if (Throttled && FValues.TickEnabled) {
            RunPaced();
        } else {
            FPace.reset();
            RunSlice();
        }
    }
    if (++FTickCount > 5) {
        if (FValues.Debugging && FValues.StepRun)
            FValues.DoOne = true;
        FTickCount = 0;
    }
    if (OnPaintDebug) {
        if (FDebugPaintCount > 10) {
            OnPaintDebug();
            FDebugPaintCount = 0;
        } else {
            FDebugPaintCount += 1;
        }
    }
}

void TEmulationLoop::RunSlice()
{
    if (!FMachine)
        return;
    FMachine->BeforeSlice();
    if (FValues.bootok && FMachine->Cop().KBEnabled())
        FKeyboard.FeedKey(FMachine->IO(), FMachine->Memory());

    if (!FValues.Debugging) {
        FSliceDone = 0;
        FSliceCycles = NextSlice();
        if (FValues.IntAcknowledged)
            RaiseInterrupt();
        const int ran = raze::_z80_emulate(FSliceCycles);
        if (FMachine->ReachedStop()) {
            FValues.Debugging = true;
            FValues.StepStopped = true;
        }
        // A breakpoint or the replay's stop ended the slice early: stepping
        // runs the rest of it, so the next slice and its interrupts come when
        // they would have.
        if (FValues.Debugging)
            FSliceDone = ran;
    } else {
        if (FSliceDone >= FSliceCycles) {
            FSliceCycles = NextSlice();
            if (FValues.IntAcknowledged) {
                FSliceDone = 0;
                RaiseInterrupt();
            }
        }
        // The fetch hook stops the core at the first instruction: one runs.
        FValues.StepStopped = false;
        FSliceDone += raze::_z80_emulate(FSliceCycles - FSliceDone);
    }
    FCycleTotal += FSliceCycles;
    FCyclesRun += FSliceCycles;
    ControlSpeed();
}

void TEmulationLoop::RaiseInterrupt()
{
    // A level line, held until the OS acknowledges (the port side lowers it):
    // the CPU takes it whenever interrupts are enabled, at once or after an EI.
    FValues.IntAcknowledged = false;
    raze::_z80_raise_IRQ(0xFF);
}

void TEmulationLoop::RunPaced()
{
    const uint32_t now = FClock.Milliseconds();
    if (!FPace || FPace->MHz != FValues.MHz)
        FPace = TPace{now, FCyclesRun, FValues.MHz};
    // A host that falls behind (a busy host, a modal dialog) goes on from
    // here rather than racing to catch up.
    const double lag = -Lead() - MaxLagMs * CyclesPerMs();
    if (lag > 0)
        FPace->StartCycles -= static_cast<int64_t>(lag);
    // A slice runs when its middle is due, so emulated time stays within half a
    // slice of wall time; a tick gives up after MaxTickMs of work.
    while (!FSuspended && FValues.TickEnabled && !FValues.Debugging && Lead() <= 0) {
        RunSlice();
        if (FClock.Milliseconds() - now >= MaxTickMs)
            break;
    }
}

double TEmulationLoop::CyclesPerMs() const
{
    return FPace ? std::max(FPace->MHz, 0.0) * RealHz / 1000.0 : 0.0;
}

double TEmulationLoop::Lead()
{
    const double due = static_cast<double>(FClock.Milliseconds() - FPace->StartMs) * CyclesPerMs();
    return static_cast<double>(FCyclesRun - FPace->StartCycles) + PeekSlice() / 2.0 - due;
}

int TEmulationLoop::MsUntilDue()
{
    if (!Throttled || !FPace || FSuspended || FValues.Debugging)
        return 1;
    if (CyclesPerMs() <= 0)
        return MaxWaitMs;
    return static_cast<int>(std::clamp(std::ceil(Lead() / CyclesPerMs()), 1.0, static_cast<double>(MaxWaitMs)));
}

void TEmulationLoop::ControlSpeed()
{
    const uint32_t now = FClock.Milliseconds();
    if (now - FLastSpeedTick <= 1000)
        return;
    FValues.Emuls = static_cast<double>(FCycleTotal) / RealHz;
    FCycleTotal = 0;
    FLastSpeedTick = now;
}

int TEmulationLoop::PeekSlice() const
{
    return std::min(CopPeriod - FCopElapsed, ClockPeriod - FClockElapsed);
}

// Runs to whichever event is nearer and credits that time to the other one. From zero the slices
// are 52000 (COP), 28000 (clock), 24000 (COP); both fall due together after 1040000 cycles, and
// then both flags are set.
int TEmulationLoop::NextSlice()
{
    TNBInOutSupport& io = FMachine->IO();
    const int copLeft = CopPeriod - FCopElapsed;
    const int clockLeft = ClockPeriod - FClockElapsed;
    if (copLeft < clockLeft) {
        FCopElapsed = 0;
        FClockElapsed += copLeft;
        io.SetCopInt(true);
        return copLeft;
    }
    if (clockLeft < copLeft) {
        FClockElapsed = 0;
        FCopElapsed += clockLeft;
        io.SetClockInt(true);
        return clockLeft;
    }
    FCopElapsed = 0;
    FClockElapsed = 0;
    io.SetCopInt(true);
    io.SetClockInt(true);
    return copLeft;
}

void TEmulationLoop::SaveState(TStateWriter& W) const
{
    W.Part("LOOP");
    for (int value : {FCopElapsed, FClockElapsed, FSliceCycles, FSliceDone, FValues.FrameSkip})
        W.I32(value);
    W.Bool(FValues.bootok);
    W.Bool(FValues.IntAcknowledged);
}

void TEmulationLoop::LoadState(TStateReader& R)
{
    R.Part("LOOP");
    FCopElapsed = R.I32In(0, CopPeriod);
    FClockElapsed = R.I32In(0, ClockPeriod);
    FSliceCycles = R.I32In(0, ClockPeriod);
    FSliceDone = R.I32();
    FValues.FrameSkip = R.I32In(1, 1000);
    FValues.bootok = R.Bool();
    FValues.IntAcknowledged = R.Bool();
}

}  // namespace nb
