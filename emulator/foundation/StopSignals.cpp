#include "foundation/StopSignals.h"

#include <csignal>

namespace nb {

namespace {

volatile std::sig_atomic_t Stop = 0;

extern "C" void OnStopSignal(int)
{
    Stop = 1;
}

}  // namespace

void CatchStopSignals()
{
    std::signal(SIGTERM, OnStopSignal);
#ifdef SIGHUP
    std::signal(SIGHUP, OnStopSignal);
#endif
}

bool StopRequested()
{
    return Stop != 0;
}

}  // namespace nb
