#include "foundation/StopSignals.h"

#include <csignal>

namespace nb {

namespace {

volatile std::sig_atomic_t Stop = 0;

extern "C" void OnStopSignal(int)
{
    Stop = 1;
}

// A signal the program was started with ignored (nohup, a script's background job) stays ignored.
void Catch(int Signal)
{
    if (std::signal(Signal, OnStopSignal) == SIG_IGN)
        std::signal(Signal, SIG_IGN);
}

}  // namespace

void CatchStopSignals()
{
    Catch(SIGTERM);
    Catch(SIGINT);
#ifdef SIGHUP
    Catch(SIGHUP);
#endif
}

bool StopRequested()
{
    return Stop != 0;
}

}  // namespace nb
