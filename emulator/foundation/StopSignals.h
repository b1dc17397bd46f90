// SIGTERM, SIGINT and SIGHUP (a plain kill, timeout, Ctrl-C, a closed terminal,
// a logout) end the program the way closing it does: the front end sees
// StopRequested, stops the machine and takes the disks out, so nothing CP/M
// wrote is lost. One the program was started with ignored (nohup) stays so.
#pragma once

namespace nb {

// Installs the handlers; once per program, before the machine starts.
void CatchStopSignals();
// True once one of the signals arrived.
bool StopRequested();

}  // namespace nb
