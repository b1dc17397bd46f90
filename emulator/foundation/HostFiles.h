// Host file helpers shared by the machine's loaders and savers.
//
// Names that come from user-edited files (memory map files, "Peripherals.ini")
// may be written with backslashes and any letter case, as they were on the
// original Windows program; they are resolved here and never leave their folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace nb {

// Compares two names ignoring ASCII letter case.
bool SameTextIgnoringCase(const std::string& a, const std::string& b);
// Text with its ASCII letters in lower case.
std::string LowerCase(std::string_view Text);

// The folder of the running program (Argv0 when the system cannot tell).
std::filesystem::path ExecutableFolder(const char* Argv0);

// Resolves Name (folders separated by '\' or '/') inside Folder, matching each
// part without regard to case. Returns the exact path when it exists, the path
// as written when nothing matches, and nullopt when Name has a drive letter or
// climbs out of Folder with "..". A leading separator stays inside Folder.
std::optional<std::filesystem::path> ResolveInFolder(const std::filesystem::path& Folder,
                                                     const std::string& Name);

// The first bytes of a regular file and the size of the whole file.
struct TFileStart {
    std::vector<uint8_t> Bytes;
    uintmax_t Size = 0;
};

// Reads at most Limit bytes from the start of the regular file Path. A folder, a
// FIFO or a device is refused without waiting for it to open. Throws
// std::runtime_error naming the file when it is no regular file or cannot be read.
TFileStart ReadFileStart(const std::filesystem::path& Path, size_t Limit);

// Throws what ReadFileStart throws when Path is no plain file that can be
// opened, for readers that stream a file rather than read it at once.
void RequirePlainFile(const std::filesystem::path& Path);

// The whole regular file Path, refused (std::runtime_error naming the file and
// Limit) when it holds more than Limit bytes.
std::vector<uint8_t> ReadWholeFile(const std::filesystem::path& Path, size_t Limit);
std::string ReadWholeText(const std::filesystem::path& Path, size_t Limit);

// The most a file the user edits by hand (settings, key maps, lists) may hold.
inline constexpr size_t MaxSettingsFileBytes = 4 << 20;

// ReadWholeText for a file that may be missing: nullopt when there is none.
std::optional<std::string> ReadTextIfPresent(const std::filesystem::path& Path, size_t Limit = MaxSettingsFileBytes);

// Saves Bytes as Path so that at every moment Path holds either its old or its
// new content. The bytes go to a temporary file of a fresh name in the same
// folder, created exclusively (an existing file or symlink of that name is never
// opened), flushed to the disk and renamed over Path; the folder is flushed too.
// On failure the temporary file is removed, Path is left as it was and
// std::runtime_error names the file. A symlink at Path is replaced, not followed.
void WriteFileAtomically(const std::filesystem::path& Path, std::span<const uint8_t> Bytes);
void WriteFileAtomically(const std::filesystem::path& Path, std::string_view Text);

// True for a name WriteFileAtomically gives its temporary files: one left behind
// by a program killed while saving is no user file.
bool IsSaveTemporaryName(const std::string& FileName);

}  // namespace nb
