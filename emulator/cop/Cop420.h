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
// The trap works on the OS's stores, so that data reads need no handler: the
// machine's write hook calls Written after every CPU store to COPCTL, COPST or
// COPBF once the OS has booted, and the loop calls Poll at each slice start
// (the boot, or a map change, can bring a command no store announced). The OS
// sees the flags in the order of the handshake: a command raises the ready flag
// (bit 5 of COPST); while writing, each byte stored into COPBF is taken and
// raises it again; while reading, each time the OS takes the flag down the
// next byte is put into COPBF and the flag goes up again (bit 4 cleared).
// While idle the flag stays up. The idle path reads COPCTL and COPST once and
// allocates nothing.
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
// - a missing "NotFound" file ends the read at once and says so in panel 1;
// - with no tape loaded and no file chosen, the "Basic" folder plays the tape:
//   each read takes its next cassette file in name order (round the end to the
//   first), so LOAD with a name finds a program that SAVE put there, as the OS
//   reads on through a tape; a completed save starts the round again.
#pragma once

#include "cop/CopInterruptLine.h"
#include "memory/NBMemory.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace nb {

class TStateReader;
class TStateWriter;
class TTapeInfo;
class TStatusSink;

enum class TNBDevice : uint8_t { NBUnknown,
                                 NBTape1,
                                 NBTape2,
                                 NBPrn,
                                 NBComm };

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

    // The trap, after a CPU store to Addr (COPCTL, COPST or COPBF) once booted.
    void Written(uint16_t Addr);
    // The trap without a store: starts or ends a transfer the command asks
    // for, keeps the ready flag up while idle; moves no byte.
    void Poll() { Written(COPCTL); }
    static bool IsTrapAddress(uint16_t Addr) { return Addr >= COPCTL && Addr <= COPBF; }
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
    // nothing changes, when File is no ".bas" or ".bin" file. With a tape
    // loaded, a file on the tape becomes its current file; any other is read
    // once, and the tape then goes on from where it stood.
    bool SelectFile(const std::filesystem::path& File);
    // The next read loads the tape's current file again (a tape button was
    // pressed, a tape was loaded), whatever was selected before.
    void FollowTape();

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
    static constexpr uint8_t ReadyFlag = 0x20;  // COPST bit 5
    static constexpr uint8_t EndOfFileByte = 0x00;
    // COPCTL commands.
    static constexpr uint8_t ReadCommand = 0x8C;
    static constexpr uint8_t WriteCommand = 0x88;
    static constexpr uint8_t NULLCOM = 0xD0;

    // The state file's part: the transfer flags, the name and, during a
    // cassette read, how far into its file it is (the file is opened again
    // there on loading). During a cassette save SaveState throws
    // TStateError: the half-written file is the user's, not the state's.
    void SaveState(TStateWriter& W);
    void LoadState(TStateReader& R);

    bool FileIsBinary = false;
    bool Loading = false;
    bool Saving = false;
    TNBDevice Device = TNBDevice::NBUnknown;
    bool CommOpened = false;
    int64_t size = 0;
    int64_t comcnt = 0;

private:
    std::optional<std::filesystem::path> FilePath(const std::string& Name) const;
    // The "Basic" folder: the root without a tape, and always the scratch file's.
    std::filesystem::path ScratchFolder() const;
    // The file Filename stands for: the scratch file, or Root + Filename + CurrentExt.
    std::optional<std::filesystem::path> CurrentFilePath() const;
    bool FileExists(const std::string& Name) const;
    // While reading: the ready flag up, bit 4 of COPST down.
    void RaiseReadFlag();
    void SetName(const std::string& Name);
    // Raises bit 5 of COPST, writing only when it is down.
    void SetCopFlag()
    {
        const uint8_t status = FMemory.GetRom(COPST);
        if (!(status & ReadyFlag))
            FMemory.SetRom(COPST, static_cast<uint8_t>(status | ReadyFlag));
    }
    void CheckLoadEnd();
    void FinishRead();
    void AbandonRead();
    bool SavedFileComplete();
    std::string NameFromFile();
    std::string UniqueUnknownName();
    void DeleteScratchFiles();
    // The "Basic" folder's cassette file after the one read last, in name order
    // (the first after the last); none when the folder holds none.
    std::optional<std::filesystem::path> NextFolderFile();

    TNBMemory& FMemory;
    TCopInterruptLine& FIO;
    TTapeInfo& FTape;
    std::filesystem::path FHome;
    TStatusSink& FStatus;
    std::string FFilename;
    // The selected file is read instead of the tape's current file, until its read ends.
    bool FOffTape = false;
    std::fstream cf;
    std::string FLastFolderFile;  // lower-cased name of the "Basic" file read last as the tape
};

}  // namespace nb
