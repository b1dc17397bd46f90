// The emulation loop's values that the port side, the debugger and the windows
// share with the loop. One instance, owned by TEmulationLoop; the I/O support and the
// CPU hooks get a reference.
#pragma once

#include <string>

namespace nb {

struct TLoopValues {
    double MHz = 1.0;             // wanted speed, a multiple of 4 MHz
    double Emuls = 0.0;           // measured speed over the last window
    int FrameSkip = 1;            // most port-9 writes between two screen paints
    bool bootok = false;          // the OS has enabled its devices
    bool Debugging = false;       // stepping mode
    bool StepStopped = false;     // the core was told to stop in this emulate call
    bool DoOne = false;           // stepping mode: run one instruction at the next tick
    bool StepRun = false;         // stepping mode runs one instruction every sixth tick
    bool IntAcknowledged = true;  // the OS acknowledged the last interrupt
    bool TickEnabled = false;     // the tick may run (off inside the fetch hook)
    std::string PendingMessage;   // text the next tick shows
};

}  // namespace nb
