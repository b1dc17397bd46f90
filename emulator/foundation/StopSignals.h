// SIGTERM and SIGHUP (a plain kill, timeout, a closed terminal, a logout) end
// the program the way closing it does: the front end sees StopRequested, stops
// the machine and takes the disks out, so nothing CP/M wrote is lost.
#pragma once

namespace nb {

// Installs the handlers; once per program, before the machine starts.
void CatchStopSignals();
// True once one of the signals arrived.
bool StopRequested();

}  // namespace nb
