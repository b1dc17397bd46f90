/*
 * Turns the OS's stores to three RAM variables into cassette traffic with host files. Written is
 * the entry: a command opens a file through OpenComm, later stores move single bytes through
 * ReadComm or Writecomm, and NULLCOM ends the block. A save collects in the scratch file;
 * CloseComm looks for the last-block flag and only then renames the file to the name stored inside
 * it and lists it on a loaded tape. A read may stay open between blocks and ends in FinishRead
 * when comcnt reaches size. Loading, Saving and CommOpened steer all this, so the order in which
 * they change matters.
 */
#include "cop/Cop420.h"

#include "cop/CassetteName.h"
#include "cop/TapeInfo.h"
#include "foundation/HostFiles.h"
#include "foundation/StatusSink.h"
#include "state/StateStream.h"

#include <algorithm>
#include <charconv>
#include <system_error>
#include <utility>
#include <vector>

namespace nb {

namespace fs = std::filesystem;

namespace {

// Zero bytes that close every block; the OS stops reading before them.
constexpr int BlockTrailer = 9;
// The last block's flag sits this many bytes before the end of the file.
constexpr int FlagFromEnd = 12;
constexpr uint8_t LastBlockFlag = 0x40;
constexpr int MaxUnknownNumber = 10000;

const std::string ScratchName = "Noname";

}  // namespace

TCop420::TCop420(TNBMemory& Memory, TCopInterruptLine& IO, TTapeInfo& Tape, fs::path Home, TStatusSink& Status)
    : FMemory(Memory), FIO(IO), FTape(Tape), FHome(std::move(Home)), FStatus(Status), FFilename("NoName")
{
    DeleteScratchFiles();
}

TCop420::~TCop420()
{
    try {
        CloseComm();
    } catch (...) {
        // The end of emulation goes on; the file is closed by its destructor.
    }
}

fs::path TCop420::Root() const
{
    if (FTape.TapeLoaded())
        return FTape.Directory();
    return ScratchFolder();
}

fs::path TCop420::ScratchFolder() const
{
    return ResolveInFolder(FHome, "Basic").value();
}

std::optional<fs::path> TCop420::CurrentFilePath() const
{
    // The comparison ignores case, so the "NoName" set by the constructor and by CloseComm means
    // the scratch file too.
    if (SameTextIgnoringCase(FFilename, ScratchName))
        return ResolveInFolder(ScratchFolder(), ScratchName + CurrentExt());
    return FilePath(FFilename);
}

std::optional<fs::path> TCop420::FilePath(const std::string& Name) const
{
    return ResolveInFolder(Root(), Name + CurrentExt());
}

bool TCop420::FileExists(const std::string& Name) const
{
    std::error_code ec;
    const auto path = FilePath(Name);
    return path && fs::is_regular_file(*path, ec);
}

void TCop420::SetFilename(const std::string& Value)
{
    std::string name = Value;
    // The cut is at the first match anywhere in the text: "GAME.BIN" gives "GAME" and binary. A
    // text with neither extension leaves FileIsBinary as it was, so the bare scratch name that
    // OpenComm passes for a save keeps the current extension.
    if (const size_t at = LowerCase(name).find(".bin"); at != std::string::npos) {
        FileIsBinary = true;
        name.resize(at);
    }
    if (const size_t at = LowerCase(name).find(".bas"); at != std::string::npos) {
        FileIsBinary = false;
        name.resize(at);
    }
    SetName(name);
}

void TCop420::SetName(const std::string& Name)
{
    if (Name == FFilename)
        return;
    FFilename = Name;
    FStatus.SetPanel(0, FFilename + CurrentExt());
}

bool TCop420::SelectFile(const fs::path& File)
{
    const std::string ext = File.extension().string();
    if (!SameTextIgnoringCase(ext, ".bin") && !SameTextIgnoringCase(ext, ".bas"))
        return false;
    FileIsBinary = SameTextIgnoringCase(ext, ".bin");
    // The user's own name, whole: "my.binder.bas" is not "my.bin".
    SetName(File.stem().string());
    FOffTape = FTape.TapeLoaded() && !FTape.SelectFile(File.filename().string());
    return true;
}

void TCop420::FollowTape()
{
    FOffTape = false;
    if (FTape.TapeLoaded())
        SetFilename(FTape.GetNextFileName());
}

void TCop420::Written(uint16_t Addr)
{
    const uint8_t command = FMemory.GetRom(COPCTL);
    if (!Loading && !Saving && command != ReadCommand && command != WriteCommand) {
        // Idle: the ready flag stays up.
        SetCopFlag();
        return;
    }
    bool started = false;
    if (!Loading && command == ReadCommand) {
        Loading = true;
        started = true;
        OpenComm(true);
        Device = TNBDevice::NBTape1;
    }
    if (!Saving && command == WriteCommand) {
        // Must come before Saving is set, since AbandonRead returns at once during a save, and
        // before OpenComm, which would otherwise keep the file of the read.
        AbandonRead();
        Saving = true;
        started = true;
        Device = TNBDevice::NBTape1;
        OpenComm(false);
        Writecomm(0);  // the sync byte the cassette controller sends first
    }
    if (Saving && command == NULLCOM) {
        // Saving must still be set here: CloseComm names and lists the finished file only while it
        // is.
        CloseComm();
        Saving = false;
    } else if (Loading && command == NULLCOM) {
        // The trailer is skipped here so that the next read command starts at the following block.
        // If the file ends inside the loop, the remaining calls find it closed and change nothing
        // more.
        for (int i = 0; i < BlockTrailer; ++i)
            ReadComm();
        CheckLoadEnd();
        Loading = false;
    }

    if (KBEnabled()) {
        SetCopFlag();
    } else if (Saving) {
        // The COP takes each byte the OS stores, then is ready for the next.
        if (Addr == COPBF && !started)
            Writecomm(FMemory.GetRom(COPBF));
        if (started || Addr == COPBF)
            SetCopFlag();
    } else if (Addr == COPST && !(FMemory.GetRom(COPST) & ReadyFlag)) {
        // The OS took the ready flag down: the next byte waits in COPBF.
        FMemory.SetRom(COPBF, ReadComm());
        // ReadComm clears Loading when it hands out the last byte; the ready flag then still goes
        // up, but bit 4 stays as it is.
        if (Loading)
            RaiseReadFlag();
        else
            SetCopFlag();
    } else if (started) {
        RaiseReadFlag();
    }
}

void TCop420::RaiseReadFlag()
{
    SetCopFlag();
    FMemory.SetRom(COPST, FMemory.GetRom(COPST) & ~0x10);
}

void TCop420::OpenComm(bool ToRead)
{
    // A read left open between two blocks goes on: the next read command keeps the stream position
    // and comcnt.
    if (CommOpened)
        return;
    if (!ToRead)
        SetFilename(ScratchName);
    std::optional<fs::path> path;
    if (ToRead && FTape.TapeLoaded() && !FOffTape) {
        if (const fs::path onTape = FTape.GetFileName(); !onTape.empty())
            path = onTape;
    } else {
        path = CurrentFilePath();
    }
    std::error_code ec;
    // The folder plays the tape only while the scratch name is current and no scratch file exists;
    // an unfinished save under that name is read instead.
    if (ToRead && !FTape.TapeLoaded() && SameTextIgnoringCase(FFilename, ScratchName) && !(path && fs::is_regular_file(*path, ec))) {
        if (const auto next = NextFolderFile()) {
            SetFilename(next->filename().string());
            path = next;
        }
    }
    if (ToRead && !FTape.TapeLoaded() && path && fs::is_regular_file(*path, ec))
        FLastFolderFile = LowerCase(path->filename().string());  // a chosen file, too: the round goes on after it
    if (ToRead && !(path && fs::is_regular_file(*path, ec))) {
        SetFilename("NotFound");
        path = FilePath(FFilename);
    }
    // Set even when the host file does not open, so that the transfer still ends through
    // CloseComm. Until then ReadComm gives EndOfFileByte and Writecomm drops its bytes.
    CommOpened = true;
    if (ToRead) {
        if (path && fs::is_regular_file(*path, ec))
            cf.open(*path, std::ios::in | std::ios::binary);
        size = cf.is_open() ? static_cast<int64_t>(fs::file_size(*path, ec)) : 0;
        if (!cf.is_open())
            FStatus.SetPanel(1, "Cannot open cassette file " + FFilename + CurrentExt());
        return;
    }
    size = 0;
    if (path) {
        fs::create_directories(path->parent_path(), ec);
        if (fs::is_regular_file(*path, ec)) {
            // An unfinished save: its next blocks are appended.
            cf.open(*path, std::ios::in | std::ios::out | std::ios::binary);
            size = static_cast<int64_t>(fs::file_size(*path, ec));
            cf.seekp(0, std::ios::end);
        } else if (!fs::exists(fs::symlink_status(*path, ec))) {
            // A new file; whatever else has the name (a FIFO, a folder) is left alone.
            cf.open(*path, std::ios::out | std::ios::binary | std::ios::trunc);
        }
    }
    if (!cf.is_open())
        FStatus.SetPanel(1, "Cannot write cassette file " + FFilename + CurrentExt());
}

uint8_t TCop420::ReadComm()
{
    if (!cf.is_open() || cf.peek() == std::char_traits<char>::eof()) {
        FinishRead();
        return EndOfFileByte;
    }
    const auto b = static_cast<uint8_t>(cf.get());
    ++comcnt;
    char count[24];
    const auto [end, ec] = std::to_chars(count, count + sizeof count, comcnt);
    FStatus.SetPanel(1, std::string_view(count, static_cast<size_t>(end - count)));
    // Checked as soon as the byte is counted, so the file closes with its last byte: with a size
    // of 300, the 300th call runs FinishRead and still returns the byte it read.
    CheckLoadEnd();
    return b;
}

void TCop420::FinishRead()
{
    // This can run again after the read has ended, and every CloseComm may step the tape on by one
    // file; the test keeps that to one step for each read.
    if (CommOpened)
        CloseComm();
    comcnt = 0;
    size = 0;
    Loading = false;
    if (!FTape.TapeLoaded())
        SetFilename(ScratchName);
}

void TCop420::CheckLoadEnd()
{
    // Both counters are 0 once a read has ended, so a further check passes as well and FinishRead
    // runs again without a close.
    if (comcnt == size)
        FinishRead();
}

void TCop420::AbandonRead()
{
    if (!CommOpened || Saving)
        return;
    // Closed by hand, since CloseComm would move a loaded tape to its next file.
    cf.close();
    cf.clear();
    CommOpened = false;
    comcnt = 0;
    size = 0;
    Loading = false;
}

void TCop420::Writecomm(uint8_t b)
{
    if (cf.is_open())
        cf.put(static_cast<char>(b));
}

void TCop420::CloseComm()
{
    if (CommOpened) {
        // Closing first puts the buffered bytes into the file, which SavedFileComplete and
        // NameFromFile then open for themselves. The clear drops the end-of-file state that peek
        // leaves after a read.
        cf.close();
        cf.clear();
        // A save of several blocks comes here after each one. Until the last-block flag is found
        // nothing is renamed and Saving stays set, which also keeps the tape from moving below;
        // the next write command appends to the same scratch file.
        if (Device == TNBDevice::NBTape1 && Saving && SavedFileComplete()) {
            std::string name = NameFromFile();
            bool named = SameTextIgnoringCase(name, FFilename) || NBRenameFile(name);
            if (!named && SameTextIgnoringCase(FFilename, ScratchName)) {
                // The scratch file takes the next save and goes at the next
                // start: the program must not stay in it.
                name = UniqueUnknownName();
                named = NBRenameFile(name);
            }
            if (FTape.TapeLoaded()) {
                if (named) {
                    // The program already has its final name here, so a tape list that cannot be
                    // written is only reported and the close goes on.
                    try {
                        FTape.AddFile(name + CurrentExt());
                    } catch (const std::exception& e) {
                        FStatus.SetPanel(1, e.what());
                    }
                }
                // NextFile below goes on from this position and wraps to the first file: with five
                // files, index 4 becomes (4 + 1) % 5 = 0. While FOffTape is set that step is left
                // out.
                FTape.Lastfile();
            }
            // The empty string sorts before any file name, so NextFolderFile starts again at the
            // first file.
            FLastFolderFile.clear();
            SetFilename("NoName");
            Saving = false;
        }
    }
    if (FTape.TapeLoaded() && !Saving) {
        // A file read off the tape leaves the tape where it stood.
        if (!FOffTape)
            FTape.NextFile();
        FOffTape = false;
        SetFilename(FTape.GetNextFileName());
    }
    CommOpened = false;
    FIO.SetCopInt(false);
}

std::optional<fs::path> TCop420::NextFolderFile()
{
    std::vector<std::pair<std::string, fs::path>> files;
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(ScratchFolder(), ec)) {
        const std::string name = LowerCase(entry.path().filename().string());
        const std::string stem = LowerCase(entry.path().stem().string());
        const std::string ext = LowerCase(entry.path().extension().string());
        if ((ext == ".bas" || ext == ".bin") && stem != LowerCase(ScratchName) && entry.is_regular_file(ec))
            files.emplace_back(name, entry.path());
    }
    if (files.empty())
        return std::nullopt;
    std::ranges::sort(files);
    // With a.bas, b.bas and c.bas, a last file of "b.bas" gives c.bas, and "c.bas" finds nothing
    // greater and wraps to a.bas. The last file need not exist any more, since only its name is
    // compared.
    const auto after = std::ranges::find_if(files, [this](const auto& File) { return File.first > FLastFolderFile; });
    return after != files.end() ? after->second : files.front().second;
}

bool TCop420::SavedFileComplete()
{
    const auto path = CurrentFilePath();
    if (!path)
        return false;
    std::error_code ec;
    if (!fs::is_regular_file(*path, ec))
        return false;
    std::ifstream in(*path, std::ios::binary);
    const auto length = static_cast<int64_t>(fs::file_size(*path, ec));
    // The length test keeps the seek below from going negative. In a file of 100 bytes the flag is
    // read at offset 88.
    if (!in || ec || length < FlagFromEnd)
        return false;
    in.seekg(length - FlagFromEnd);
    const int flag = in.get();
    return flag != std::char_traits<char>::eof() && (flag & LastBlockFlag) != 0;
}

std::string TCop420::NameFromFile()
{
    std::string tapeName;
    std::error_code ec;
    if (const auto path = CurrentFilePath(); path && fs::is_regular_file(*path, ec)) {
        std::ifstream in(*path, std::ios::binary);
        // Offset 0 holds the sync byte that Written puts first. The length of the name follows,
        // low byte first: the bytes 2C 01 mean 300 characters.
        in.seekg(1);
        const int lo = in.get();
        const int hi = in.get();
        if (lo != std::char_traits<char>::eof() && hi != std::char_traits<char>::eof()) {
            // A file that ends early gives the part of the name it holds.
            for (int n = lo | hi << 8, c; n > 0 && (c = in.get()) != std::char_traits<char>::eof(); --n)
                tapeName.push_back(static_cast<char>(c));
        }
    }
    std::string name = SafeCassetteName(tapeName);
    // The test ignores case, so "NONAME" becomes "NONAME_"; without the change CurrentFilePath
    // would take the new name for the scratch file.
    if (SameTextIgnoringCase(name, ScratchName))
        name += '_';
    if (!name.empty())
        return name;
    return SameTextIgnoringCase(FFilename, ScratchName) ? UniqueUnknownName() : FFilename;
}

std::string TCop420::UniqueUnknownName()
{
    std::string candidate;
    // Names are tested in Root with the current extension: beside UnKnown1.bas and UnKnown2.bas, a
    // BASIC save gets UnKnown3. If all the numbers are taken, the last one is returned and
    // NBRenameFile moves the old file to its backup.
    for (int i = 1; i <= MaxUnknownNumber; ++i) {
        candidate = "UnKnown" + std::to_string(i);
        if (!FileExists(candidate))
            break;
    }
    FStatus.SetPanel(1, "Saved as " + candidate + CurrentExt());
    return candidate;
}

bool TCop420::NBRenameFile(const std::string& Fname)
{
    const fs::path root = Root();
    const auto current = CurrentFilePath();
    const auto existing = FilePath(Fname);
    std::error_code ec;
    if (existing && fs::is_regular_file(*existing, ec)) {
        // The backup name drops the extension, so Game.bas and Game.bin share Game.bak, and a
        // newer backup takes the place of an older one.
        const fs::path backup = ResolveInFolder(root, Fname + ".bak").value_or(root / (Fname + ".bak"));
        fs::rename(*existing, backup, ec);
        if (ec) {
            // Never replace a file whose backup could not be made.
            FStatus.SetPanel(1, "Cannot back up " + Fname + CurrentExt() + "; saved as " + FFilename + CurrentExt());
            return false;
        }
        FStatus.SetPanel(1, Fname + " was replaced");
    }
    if (!current)
        return false;
    // With a tape loaded, this also moves the scratch file out of "Basic" into the tape's folder.
    fs::rename(*current, root / (Fname + CurrentExt()), ec);
    if (ec) {
        FStatus.SetPanel(1, "Cannot rename " + FFilename + CurrentExt() + " to " + Fname + CurrentExt());
        return false;
    }
    // Changed only after the rename has worked, since CurrentFilePath finds the file through this
    // name and CloseComm's fallback tests it for the scratch name.
    FFilename = Fname;
    return true;
}

void TCop420::DeleteScratchFiles()
{
    std::error_code ec;
    // A scratch file left by an earlier run would be appended to by the first save. The error code
    // is not looked at, because a missing file is the normal case.
    for (const char* ext : {".bas", ".bin"})
        if (const auto path = ResolveInFolder(ScratchFolder(), ScratchName + ext))
            fs::remove(*path, ec);
}

void TCop420::SaveState(TStateWriter& W)
{
    if (Saving)
        throw TStateError("A cassette save is running: save the state when it has ended.");
    W.Part("COP ");
    W.Bool(FileIsBinary);
    W.Bool(Loading);
    W.U8(static_cast<uint8_t>(Device));
    W.Bool(CommOpened);
    W.I64(size);
    W.I64(comcnt);
    W.Text(FFilename);
    W.Bool(FOffTape);
    W.Text(FLastFolderFile);
    // A position of -1 stands for no open file, and LoadState then does not seek. LoadState must
    // read the fields in exactly this order.
    W.I64(CommOpened && cf.is_open() ? static_cast<int64_t>(cf.tellg()) : -1);
}

void TCop420::LoadState(TStateReader& R)
{
    R.Part("COP ");
    // Needed before the OpenComm below, which returns at once while a file is open.
    CloseComm();
    FileIsBinary = R.Bool();
    Loading = R.Bool();
    Saving = false;
    Device = static_cast<TNBDevice>(R.U8());
    const bool opened = R.Bool();
    const int64_t fileSize = R.I64();
    const int64_t count = R.I64();
    FFilename = R.Text();
    FOffTape = R.Bool();
    FLastFolderFile = R.Text();
    const int64_t position = R.I64();
    if (opened) {
        // The same file the read had open: the tape's or the named one in Root.
        OpenComm(true);
        if (position >= 0 && cf.is_open())
            cf.seekg(position);
    }
    // Restored last, because OpenComm puts the host file's present length into size. comcnt has to
    // match the restored position, or CheckLoadEnd would end the read at the wrong byte.
    size = fileSize;
    comcnt = count;
}

}  // namespace nb
