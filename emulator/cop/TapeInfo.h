// TTapeInfo: the loaded tape and its current position.
//
// A tape is a folder under the program folder's "Basic" folder holding
// cassette files and the list "_Dir.txt" (one file name per line, in tape
// order). The current file is the one the next cassette read loads. One object
// per start of emulation, owned by the machine, so every start has no tape.
//
// Folder and file names are matched without regard to case (tapes copied from
// Windows); names that would leave the tape's folder are never used.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace nb {

class TStateReader;
class TStateWriter;
class TStatusSink;

class TTapeInfo {
public:
    // Home: the program folder. Status receives panels 0 and 2 and the
    // "Invalid Tape Directory" message.
    TTapeInfo(std::filesystem::path Home, TStatusSink& Status);

    // The loaded tape's folder; empty when no tape is loaded.
    const std::filesystem::path& Directory() const { return FDirectory; }
    void SetDirectory(const std::filesystem::path& Value) { FDirectory = Value; }
    bool TapeLoaded() const { return !FDirectory.empty(); }

    // Loads the tape Tpnm (a folder name under "Basic"); an empty name unloads.
    // A name that is not a bare folder name, or a folder without "_Dir.txt",
    // shows "Invalid Tape Directory" and leaves no tape loaded. Lines of the
    // list that are not bare file names are skipped (status panel 1 counts
    // them) and kept in the list when it is written again.
    void LoadTape(const std::string& Tpnm);
    void Eject();

    void FirstFile();
    void NextFile();
    void PrevFile();
    void Lastfile();
    // Makes the listed file Name (compared without regard to case) the
    // current file; false, and nothing changes, when the tape does not list it.
    bool SelectFile(const std::string& Name);

    // The full path of the current file (found without regard to case); empty
    // when the tape has no current file.
    std::filesystem::path GetFileName() const;
    // The current file's name with extension, or "Noname" when there is none.
    std::string GetNextFileName() const;
    // Appends the bare name of fn to the list and writes "_Dir.txt", unless
    // the name is listed already (the comparison ignores case) or no tape is
    // loaded. Throws std::runtime_error when the list cannot be written.
    void AddFile(const std::string& fn);

    // The state file's part: the tape's name and the file it stands at. A
    // tape that has gone from "Basic" meanwhile loads as no tape, as the user's
    // Load Tape would.
    void SaveState(TStateWriter& W) const;
    void LoadState(TStateReader& R);

    const std::vector<std::string>& Files() const { return FFiles; }
    int CurrentFile() const { return FCurrentFile; }

private:
    std::filesystem::path FHome;
    TStatusSink& FStatus;
    std::filesystem::path FDirectory;
    std::vector<std::string> FFiles;
    std::vector<std::string> FListLines;  // every line of "_Dir.txt" but blank ones, refused ones too
    int FCurrentFile = -1;
};

}  // namespace nb
