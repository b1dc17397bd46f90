// TEmulator: the program-wide owner of the emulated machine and everything
// that outlives it: the configuration the menus mirror, the keyboard, the host
// channels and the loop. A window or the headless runner drives it: Start and
// Reset build a fresh machine; the loop's Tick runs it.
#pragma once

#include "machine/EmulationLoop.h"
#include "machine/NBMachine.h"
#include "hostports/OptionsSettings.h"
#include "hostports/HostChannels.h"
#include "foundation/StatusSink.h"
#include "display/CharSet.h"
#include "display/FrameBuffer.h"
#include "keyboard/NbKeyBoard.h"
#include "memory/MachineConfig.h"
#include "state/MachineStates.h"

#include <memory>
#include <string>

namespace nb {

class THostClock;

class TEmulator {
public:
    explicit TEmulator(THostClock& Clock);

    // The start sequence: frees the previous machine, builds a new one from
    // the configuration as it is now, and resumes the loop. Throws
    // TMemoryLoadError (no machine is left then).
    void Start();
    // "Reset": suspends, then starts again.
    void Reset();

    // The running machine, or null before the first start.
    TNBMachine* Machine() { return FMachine.get(); }

    // "Save Memory Map": writes the memory map file of the configuration from a
    // fresh set-up on a short-lived memory object; returns the message to show.
    std::string SaveMemoryMap() const;
    // "Save Memory to Disk": the 11000 bytes at CPU addresses 642..11641 into
    // "nbscreen.bin" in the program folder. False when no machine runs.
    bool SaveMemoryToDisk();
    // "Import From TextFile" and the headless --type: types Text with the
    // keyboard's Import, running the loop's ticks itself (the window stops its
    // timer meanwhile). False when typing stopped early.
    bool Import(const std::string& Text);

    TMachineConfig Config;
    TStatusSink Status;
    // The screen's colours for set and clear pixels (0xRRGGBB), given to each
    // new screen; the options' foreground and background.
    uint32_t WhiteColor = 0xFFFFFF;
    uint32_t BlackColor = 0x000000;
    // Given to each new screen: paint every frame the OS writes, or leave it
    // due for the front end (TNBScreen::PaintOnVideoWrites).
    bool PaintOnVideoWrites = true;
    TCharSet CharSet{};
    TFrameBuffer Surface;
    TNbKeyBoard Keyboard;
    TEmulationLoop Loop;
    // The options window's settings, read by the host channels when they open.
    TOptionsSettings Options;
    THostChannels Comms;
    // The debugger outlives machines; each new machine checks its breakpoints.
    TDebugger Debugger{Loop.Values()};
    // Save states, the rewind ring and the step back of this machine.
    TMachineStates States{*this};

private:
    THostClock& FClock;
    std::unique_ptr<TNBMachine> FMachine;
};

}  // namespace nb
