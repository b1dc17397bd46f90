// TCop420: the COP420's cassette work. The emulator runs no COP420 code; this
// class watches the OS variables COPCTL (59), COPST (60) and COPBF (61) while
// the CPU runs and, when the OS starts a cassette read (0x8C) or write (0x88),
// moves bytes between COPBF and a host file until the OS gives NULLCOM (0xD0).
// It also names that file: the current name (status panel 0) and extension,
// the folder (the loaded tape's, or "Basic" under the program folder), the
// renaming of a completed save to the program's name, and the ".bak" backup of
// a file the save replaces.
//
// One object per start of emulation, owned by the machine; memory, I/O
// support, tape and status sink are owned elsewhere and outlive it.
//
// The machine's read hook calls CheckReady on every CPU data read once the OS
// has booted; its idle path reads COPCTL once and sets bit 5 of COPST, and
// allocates nothing. The write hook stores every byte written to COPBF into
// rom3d.
//
// Choices where the OS's protocol leaves a gap:
// - a read past the end of the file gives the CPU EndOfFileByte (0, as the
//   zero bytes that close every block on tape) and ends the read;
// - a write that starts while an unfinished read still holds its file open
//   first gives that file up (the tape stays on it, so the next read starts it
//   afresh) and never writes into it;
// - a program name is made a safe host name (SafeCassetteName); a name the
//   host cannot use at all saves as "UnKnown" + n, and a program called like
//   the scratch file gets a trailing "_" so the next save cannot append to it;
// - the scratch file lies in the "Basic" folder even while a tape is loaded, so
//   a tape's own "Noname.bas" stays the user's file and a save never lands in it;
// - a missing "NotFound" file ends the read at once and says so in panel 1.
#pragma once

#include "cop/CopInterruptLine.h"
#include "memory/NBMemory.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace nb {

class TTapeInfo;
class TStatusSink;

enum class TNBDevice : uint8_t { NBUnknown, NBTape1, NBTape2, NBPrn, NBComm };

class TCop420 {
public:
    // Sets the name "NoName" and deletes the scratch files "Noname.bas" and
    // "Noname.bin" from the "Basic" folder.
    TCop420(TNBMemory& Memory, TCopInterruptLine& IO, TTapeInfo& Tape, std::filesystem::path Home,
            TStatusSink& Status);
    // Closes the cassette file as the end of emulation does.
    ~TCop420();
    TCop420(const TCop420&) = delete;
    TCop420& operator=(const TCop420&) = delete;

    // The trap, for the address of every CPU data read after boot. True when
    // it has just replaced the byte at COPBF, which the hook must read again.
    bool CheckReady(uint16_t Addr)
    {
        // The idle path, inline: no transfer runs and none is to start.
        if (!Loading && !Saving) {
            const uint8_t command = FMemory.GetRom(COPCTL);
            if (command != ReadCommand && command != WriteCommand) {
                SetCopFlag();
                return false;
            }
        }
        return CheckTransfer(Addr);
    }
    bool KBEnabled() const { return !Loading && !Saving; }

    const std::string& Filename() const { return FFilename; }
    // Cuts the value before ".bin" (binary) or ".bas" (BASIC) found in it; a
    // new name shows in status panel 0 with its extension.
    void SetFilename(const std::string& Value);
    std::string CurrentExt() const { return FileIsBinary ? ".bin" : ".bas"; }
    // The folder cassette files are read from and written to.
    std::filesystem::path Root() const;
    // "Select File For Loading...": the next read loads File (its folder is
    // ignored: cassette files live in Root), its name taken whole. False, and
    // nothing changes, when File is no ".bas" or ".bin" file.
    bool SelectFile(const std::filesystem::path& File);

    void OpenComm(bool ToRead);
    uint8_t ReadComm();
    void Writecomm(uint8_t b);
    void CloseComm();
    // Gives the current file (CurrentFilePath) the name Fname in Root,
    // first moving a file of that name to Fname + ".bak". False, with the
    // reason in panel 1, when the host refuses either step.
    bool NBRenameFile(const std::string& Fname);

    static constexpr uint16_t COPCTL = 59;
    static constexpr uint16_t COPST = 60;
    static constexpr uint16_t COPBF = 61;
    static constexpr uint8_t EndOfFileByte = 0x00;
    // COPCTL commands.
    static constexpr uint8_t ReadCommand = 0x8C;
    static constexpr uint8_t WriteCommand = 0x88;
    static constexpr uint8_t NULLCOM = 0xD0;

    bool FileIsBinary = false;
    bool Loading = false;
    bool Saving = false;
    TNBDevice Device = TNBDevice::NBUnknown;
    bool CommOpened = false;
    bool bithasset = false;
    int64_t size = 0;
    int64_t comcnt = 0;
    int rom3d = -1;  // last byte the CPU stored into COPBF; -1 = none pending

private:
    std::optional<std::filesystem::path> FilePath(const std::string& Name) const;
    // The "Basic" folder: the root without a tape, and always the scratch file's.
    std::filesystem::path ScratchFolder() const;
    // The file Filename stands for: the scratch file, or Root + Filename + CurrentExt.
    std::optional<std::filesystem::path> CurrentFilePath() const;
    bool FileExists(const std::string& Name) const;
    bool CheckTransfer(uint16_t Addr);
    void SetName(const std::string& Name);
    // Raises bit 5 of COPST, writing only when it is down.
    void SetCopFlag()
    {
        const uint8_t status = FMemory.GetRom(COPST);
        if (!(status & 0x20))
            FMemory.SetRom(COPST, static_cast<uint8_t>(status | 0x20));
    }
    void CheckLoadEnd();
    void FinishRead();
    void AbandonRead();
    bool SavedFileComplete();
    std::string NameFromFile();
    std::string UniqueUnknownName();
    void DeleteScratchFiles();

    TNBMemory& FMemory;
    TCopInterruptLine& FIO;
    TTapeInfo& FTape;
    std::filesystem::path FHome;
    TStatusSink& FStatus;
    std::string FFilename;
    std::fstream cf;
};

}  // namespace nb
