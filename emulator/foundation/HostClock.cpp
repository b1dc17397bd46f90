/*
 * Implements the clock on the standard steady clock, so setting the system's time of day does not
 * disturb tick differences.
 */
#include "foundation/HostClock.h"

#include <chrono>
#include <thread>

namespace nb {

uint32_t TSystemClock::Milliseconds()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

void TSystemClock::Sleep(int Ms)
{
    if (Ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(Ms));
}

}  // namespace nb
