// chipaudit's command line: with file names it prints their header tables as
// the window shows them, and opens no window.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace nb {

// Args: the arguments after the program name. Returns the exit status:
// 0 when every file was listed, 1 when a file failed, 2 on a bad option.
int ChipAuditCommandLine(const std::vector<std::string>& Args, std::ostream& Out, std::ostream& Err);

}  // namespace nb
