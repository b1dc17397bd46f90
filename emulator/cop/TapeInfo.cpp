/*
 * Keeps the ordered file list of one tape folder and an index into it that stands for the tape's
 * position. LoadTape fills two lists from "_Dir.txt": the usable names, which the index refers to,
 * and the non-blank lines as they stood, which AddFile needs to write the list back without losing
 * any. An index of -1 means no current file, and both getters test for it first. FDirectory alone
 * decides whether a tape counts as loaded.
 */
#include "cop/TapeInfo.h"

#include "cop/CassetteName.h"
#include "foundation/HostFiles.h"
#include "foundation/StatusSink.h"
#include "state/StateStream.h"

#include <algorithm>
#include <fstream>
#include <system_error>

namespace nb {

namespace fs = std::filesystem;

namespace {

constexpr const char* DirFileName = "_Dir.txt";

}  // namespace

TTapeInfo::TTapeInfo(fs::path Home, TStatusSink& Status)
    : FHome(std::move(Home)), FStatus(Status)
{
}

void TTapeInfo::LoadTape(const std::string& Tpnm)
{
    FFiles.clear();
    FListLines.clear();
    if (Tpnm.empty()) {
        FCurrentFile = -1;
        return;
    }
    std::error_code ec;
    // A name that fails the test gives no folder, so it ends in the same message as a folder
    // without a list.
    const auto folder = IsBareFileName(Tpnm) ? ResolveInFolder(FHome, "Basic/" + Tpnm) : std::nullopt;
    const auto list = folder ? ResolveInFolder(*folder, DirFileName) : std::nullopt;
    if (!list || !fs::is_regular_file(*list, ec)) {
        FDirectory.clear();
        FCurrentFile = -1;
        FStatus.Message("Invalid Tape Directory");
        return;
    }
    FDirectory = *folder;
    std::ifstream in(*list, std::ios::binary);
    std::string line;
    int skipped = 0;
    while (std::getline(in, line)) {
        // Binary mode can leave the '\r' of a Windows line end in place, so it is cut here; lists
        // with a plain '\n' work too.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        // Names that would leave the folder are not files of the tape, but
        // they stay in the list as they were: the next save rewrites it.
        FListLines.push_back(line);
        if (IsBareFileName(line))
            FFiles.push_back(line);
        else
            ++skipped;
    }
    FCurrentFile = FFiles.empty() ? -1 : 0;
    if (skipped > 0)
        FStatus.SetPanel(1, std::string(DirFileName) + ": " + std::to_string(skipped) +
                                (skipped == 1 ? " line" : " lines") + " skipped (not plain file names)");
    FStatus.SetPanel(2, Tpnm);
    FStatus.SetPanel(0, GetNextFileName());
}

void TTapeInfo::Eject()
{
    LoadTape("");
    // This makes TapeLoaded false; the call above empties only the lists and the position.
    FDirectory.clear();
    FStatus.SetPanel(2, "No Tape");
}

void TTapeInfo::FirstFile()
{
    if (!FFiles.empty())
        FCurrentFile = 0;
}

void TTapeInfo::NextFile()
{
    // From the last of three files, (2 + 1) % 3 = 0 goes round to the first; from -1 the result is
    // 0 as well.
    if (!FFiles.empty())
        FCurrentFile = (FCurrentFile + 1) % static_cast<int>(FFiles.size());
}

void TTapeInfo::PrevFile()
{
    if (FFiles.empty())
        return;
    FCurrentFile = FCurrentFile <= 0 ? static_cast<int>(FFiles.size()) - 1 : FCurrentFile - 1;
}

void TTapeInfo::Lastfile()
{
    // An empty list gives -1, the value for no current file.
    FCurrentFile = static_cast<int>(FFiles.size()) - 1;
}

bool TTapeInfo::SelectFile(const std::string& Name)
{
    const auto at = std::ranges::find_if(FFiles, [&](const std::string& f) { return SameTextIgnoringCase(f, Name); });
    if (at == FFiles.end())
        return false;
    FCurrentFile = static_cast<int>(at - FFiles.begin());
    return true;
}

fs::path TTapeInfo::GetFileName() const
{
    if (FCurrentFile < 0)
        return {};
    return ResolveInFolder(FDirectory, FFiles[static_cast<size_t>(FCurrentFile)]).value_or(fs::path());
}

std::string TTapeInfo::GetNextFileName() const
{
    return FCurrentFile < 0 ? "Noname" : FFiles[static_cast<size_t>(FCurrentFile)];
}

void TTapeInfo::AddFile(const std::string& fn)
{
    if (!TapeLoaded())
        return;
    const std::string name = fs::path(fn).filename().string();
    const bool listed = std::ranges::any_of(FFiles, [&](const std::string& f) { return SameTextIgnoringCase(f, name); });
    if (listed)
        return;
    // Both lists grow before the file is written, so the tape still holds the name in memory when
    // the write throws.
    FFiles.push_back(name);
    FListLines.push_back(name);
    std::string text;
    for (const std::string& line : FListLines)
        text += line + "\r\n";
    const auto list = ResolveInFolder(FDirectory, DirFileName);
    WriteFileAtomically(list.value(), text);
}

void TTapeInfo::SaveState(TStateWriter& W) const
{
    W.Part("TAPE");
    // Only the folder's own name is stored; LoadTape looks it up under FHome again.
    W.Text(TapeLoaded() ? FDirectory.filename().string() : "");
    W.I32(FCurrentFile);
}

void TTapeInfo::LoadState(TStateReader& R)
{
    R.Part("TAPE");
    const std::string name = R.Text();
    const int current = R.I32();
    if (name.empty())
        Eject();
    else
        LoadTape(name);
    // The list may be shorter than when the state was saved: an index of 7 with three files
    // becomes 2, and with no files it becomes -1.
    if (TapeLoaded())
        FCurrentFile = std::clamp(current, -1, static_cast<int>(FFiles.size()) - 1);
}

}  // namespace nb
