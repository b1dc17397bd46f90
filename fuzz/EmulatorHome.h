// One emulator for the whole fuzzing run, on a program folder of its own; each input writes
// its file there and starts the machine afresh, as a user's restart does.
#pragma once

#include "FuzzSupport.h"

#include "foundation/HostClock.h"
#include "machine/Emulator.h"

namespace nbfuzz {

struct TEmulatorHome {
    TEmulatorHome()
    {
        Emulator.Config.Home = Home;
        Emulator.Status.OnMessage = [](const std::string&) {};
    }
    // Starts the machine; false when the configuration refuses to start (an intended error).
    bool Start()
    {
        try {
            Emulator.Start();
            return true;
        } catch (const nb::TMemoryLoadError&) {
            return false;
        }
    }

    fs::path Home = MakeHome();
    nb::TSystemClock Clock;
    nb::TEmulator Emulator{Clock};
};

inline TEmulatorHome& Shared()
{
    static TEmulatorHome home;
    return home;
}

}  // namespace nbfuzz
