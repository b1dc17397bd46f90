#include "hostports/PrinterFile.h"

#include "foundation/HostFiles.h"

#include <ctime>
#include <iomanip>
#include <locale>
#include <sstream>
#include <stdexcept>

namespace nb {

namespace {

// The date and time as the user's locale writes them.
std::string LocalDateTime()
{
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
#ifdef _WIN32
    localtime_s(&parts, &now);
#else
    localtime_r(&now, &parts);
#endif
    std::ostringstream text;
    try {
        text.imbue(std::locale(""));
    } catch (const std::runtime_error&) {
        // An unknown locale in the environment: the classic one writes it.
    }
    text << std::put_time(&parts, "%c");
    return text.str();
}

}  // namespace

TFilePrinter::TFilePrinter(const std::filesystem::path& Path, TKind Kind)
    : FPath(Path)
{
    std::error_code ec;
    const auto status = std::filesystem::status(Path, ec);
    if (Kind == TKind::Device && !std::filesystem::exists(status))
        throw std::runtime_error("this computer has no printer device " + Path.string());
    std::string header;
    if (Kind == TKind::File) {
        // Only a plain file takes the printout: a FIFO would hold the machine until someone reads it.
        if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
            throw std::runtime_error(Path.string() + " is not a plain file");
        header = "=====================\nNewbrain Printer File\n" + LocalDateTime() + "\n=====================\n";
        if (!std::filesystem::exists(status)) {
            // A new file is whole from the start; the printout is appended to it.
            WriteFileAtomically(Path, header);
            header.clear();
        }
    }
    FOut.open(Path, std::ios::binary | std::ios::app);
    if (!FOut.is_open())
        throw std::runtime_error("cannot open " + Path.string() + " for printing");
    if (!header.empty()) {
        FOut << header;
        FOut.flush();
        if (!FOut)
            throw std::runtime_error("cannot write to " + Path.string());
    }
}

void TFilePrinter::Write(uint8_t Byte)
{
    FOut.put(static_cast<char>(Byte));
    FOut.flush();
    if (!FOut)
        throw std::runtime_error("cannot write to " + FPath.string());
}

std::filesystem::path LptDevice(int Index)
{
#ifdef _WIN32
    return "LPT" + std::to_string(Index);
#else
    return "/dev/lp" + std::to_string(Index - 1);
#endif
}

}  // namespace nb
