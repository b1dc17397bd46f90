// The host's millisecond tick counter and sleep, as the loop and the ports use
// them. The program uses TSystemClock; a test may drive time itself.
#pragma once

#include <cstdint>

namespace nb {

class THostClock {
public:
    virtual ~THostClock() = default;
    // Milliseconds since an arbitrary start, wrapping at 2^32; compare by
    // unsigned difference.
    virtual uint32_t Milliseconds() = 0;
    virtual void Sleep(int Ms) = 0;
};

class TSystemClock final : public THostClock {
public:
    uint32_t Milliseconds() override;
    void Sleep(int Ms) override;
};

}  // namespace nb
