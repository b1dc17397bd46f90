// TFilePrinter: the printer as a file ("PrinterNew.Prn", or the file the user
// names) or a printer device ("LPT1", "LPT2"). Bytes are appended and flushed
// at once, so nothing printed is lost when the program ends abruptly.
#pragma once

#include "hostports/HostPorts.h"

#include <filesystem>
#include <fstream>

namespace nb {

class TFilePrinter final : public TPrinterOutput {
public:
    enum class TKind { File,
                       Device };
    // Opens Path for appending. A File is created when missing and starts with
    // the four header lines; a Device must exist (a missing printer device is
    // never made a file). Throws std::runtime_error when Path cannot be opened.
    TFilePrinter(const std::filesystem::path& Path, TKind Kind);
    void Write(uint8_t Byte) override;

private:
    std::filesystem::path FPath;
    std::ofstream FOut;
};

// The host's device for "LPT1" (Index 1) and "LPT2" (Index 2): /dev/lp0 and
// /dev/lp1 on Linux, LPT1 and LPT2 on Windows.
std::filesystem::path LptDevice(int Index);

}  // namespace nb
