#include "machine/EmulationLoop.h"

#include "foundation/HostClock.h"
#include "machine/NBMachine.h"
#include "keyboard/NbKeyBoard.h"
#include "raze.h"

#include <cmath>
#include <cstdlib>
#include <utility>

namespace nb {

namespace {

constexpr double RealHz = 4000000.0;
constexpr int StepSleepMs = 10;
constexpr int SteppingThrottleMs = 12;


}  // namespace

TEmulationLoop::TEmulationLoop(THostClock& Clock, TNbKeyBoard& Keyboard) : FClock(Clock), FKeyboard(Keyboard)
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
}

void TEmulationLoop::Tick()
{
    if (FValues.TickEnabled)
        RunTick();
}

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
            if (FValues.DoOne) {
                FValues.DoOne = false;
                RunSlice();
            }
            FClock.Sleep(StepSleepMs);
        } else {
            RunSlice();
        }
    }
    if (++FTickCount > 5) {
        if (FValues.Debugging && FValues.StepRun)
            FValues.DoOne = true;
        if (FValues.Debugging || !FValues.TickEnabled)
            FValues.ThrottleMs = SteppingThrottleMs;
        else if (Throttled)
            FClock.Sleep(FValues.ThrottleMs);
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
        raze::_z80_emulate(FSliceCycles);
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

void TEmulationLoop::ControlSpeed()
{
    const uint32_t now = FClock.Milliseconds();
    if (now - FLastSpeedTick <= 1000)
        return;
    FValues.Emuls = static_cast<double>(FCycleTotal) / RealHz;
    const double diff = FValues.MHz - FValues.Emuls;
    int step = std::abs(static_cast<int>(std::trunc(diff * 10)) / 2);
    if (step == 0)
        step = 1;
    int& throttle = FValues.ThrottleMs;
    if (throttle == 0 && step > 1) {
        FValues.FrameSkip += 1;
        throttle += 3;
    }
    if (std::abs(diff) > 0.09) {
        if (FValues.Emuls < FValues.MHz) {
            if (throttle - step > 0)
                throttle -= step;
            else if (throttle > 0)
                throttle -= 1;
        } else if (FValues.Emuls > FValues.MHz) {
            throttle += step;
        }
    }
    FCycleTotal = 0;
    FLastSpeedTick = now;
}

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

}  // namespace nb
