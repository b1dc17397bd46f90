// The COP's interrupt request as the port logic holds it. The COP drops it when
// a cassette transfer ends; the port logic (io) implements it, so the
// dependency runs one way: io knows the COP, the COP knows only this line.
#pragma once

namespace nb {

class TCopInterruptLine {
public:
    virtual void SetCopInt(bool Value) = 0;

protected:
    ~TCopInterruptLine() = default;
};

}  // namespace nb
