#include "foundation/HostFiles.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <random>
#include <stdexcept>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nb {

namespace fs = std::filesystem;

bool SameTextIgnoringCase(const std::string& a, const std::string& b)
{
    // The parameters are unsigned char because tolower is undefined for negative values, which a
    // plain char above 127 may have.
    return std::ranges::equal(a, b, [](unsigned char x, unsigned char y) {
        return std::tolower(x) == std::tolower(y);
    });
}

std::string LowerCase(std::string_view Text)
{
    std::string lower(Text);
    std::ranges::transform(lower, lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

namespace {

// The entry of Folder whose name equals Part ignoring case; Part itself when none does.
fs::path FindEntry(const fs::path& Folder, const std::string& Part)
{
    std::error_code ec;
    // An exact match is tried first, so it wins where two entries differ only in case.
    if (fs::exists(Folder / Part, ec))
        return Folder / Part;
    // An error, such as a missing folder, ends the search quietly and the name is returned as
    // written.
    for (fs::directory_iterator it(Folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (SameTextIgnoringCase(it->path().filename().string(), Part))
            return it->path();
    }
    return Folder / Part;
}

}  // namespace

std::optional<fs::path> ResolveInFolder(const fs::path& Folder, const std::string& Name)
{
    std::string name = Name;
    std::ranges::replace(name, '\\', '/');
    // A leading separator is relative too: the names were appended to a folder
    // path ending in a backslash. A drive letter is not.
    if (name.size() > 1 && name[1] == ':')
        return std::nullopt;
    fs::path result = Folder;
    size_t start = 0;
    // "\Tapes\a.bas" splits into an empty part, "Tapes" and "a.bas"; the empty one is skipped, so
    // the leading separator has no effect. Setting start past the end of the name finishes the
    // loop.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos)
            end = name.size();
        std::string part = name.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == ".")
            continue;
        if (part == "..")
            return std::nullopt;
        result = FindEntry(result, part);
    }
    return result;
}

namespace {

constexpr std::string_view TemporaryEnd = ".save~";

// ".<name>.<8 hex digits>.save~": hidden, and unlike any name a user gives a file.
std::string TemporaryName(const fs::path& Target)
{
    static std::mt19937 random{std::random_device{}()};
    static std::mutex guard;
    uint32_t tag;
    {
        const std::lock_guard lock(guard);
        tag = static_cast<uint32_t>(random());
    }
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08x", tag);
    // Long names are cut so that the temporary name stays within the system's limit.
    std::string name(1, '.');
    name.append(Target.filename().string(), 0, 200);
    name.append(1, '.').append(hex).append(TemporaryEnd);
    return name;
}

std::runtime_error SaveError(const fs::path& Path, int Error)
{
    return std::runtime_error("Cannot write file " + Path.string() + ": " + std::strerror(Error));
}

// Writes all of Bytes to the open file Fd and flushes them to the disk; 0 or the error.
int WriteAndFlush(int Fd, std::span<const uint8_t> Bytes)
{
    while (!Bytes.empty()) {
        const auto written = ::write(Fd, Bytes.data(), Bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        Bytes = Bytes.subspan(static_cast<size_t>(written));
    }
    return ::fsync(Fd) == 0 ? 0 : errno;
}

// Opens Path for reading when it is a plain file; its size goes to Size.
int OpenPlainFile(const fs::path& Path, uintmax_t& Size)
{
    // O_NONBLOCK: opening a FIFO would otherwise wait for a writer.
    const int fd = ::open(Path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        throw std::runtime_error("Cannot read " + Path.string() + ": " + std::strerror(errno));
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        const bool folder = S_ISDIR(info.st_mode);
        ::close(fd);
        throw std::runtime_error(Path.string() + (folder ? " is a folder, not a file" : " is not a plain file"));
    }
    Size = static_cast<uintmax_t>(info.st_size);
    return fd;
}

}  // namespace

void RequirePlainFile(const fs::path& Path)
{
    uintmax_t size = 0;
    ::close(OpenPlainFile(Path, size));
}

TFileStart ReadFileStart(const fs::path& Path, size_t Limit)
{
    TFileStart start;
    const int fd = OpenPlainFile(Path, start.Size);
    start.Bytes.resize(static_cast<size_t>(std::min<uintmax_t>(start.Size, Limit)));
    size_t done = 0;
    int error = 0;
    while (done < start.Bytes.size()) {
        const auto got = ::read(fd, start.Bytes.data() + done, start.Bytes.size() - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            error = errno;
        if (got <= 0)
            break;
        done += static_cast<size_t>(got);
    }
    ::close(fd);
    if (error != 0)
        throw std::runtime_error("Cannot read " + Path.string() + ": " + std::strerror(error));
    // A file that shrank while it was read ends where it ended.
    start.Bytes.resize(done);
    return start;
}

std::vector<uint8_t> ReadWholeFile(const fs::path& Path, size_t Limit)
{
    TFileStart start = ReadFileStart(Path, Limit);
    if (start.Size > Limit)
        throw std::runtime_error(Path.string() + " holds " + std::to_string(start.Size) +
                                 " bytes, more than the " + std::to_string(Limit) + " such a file may have");
    return std::move(start.Bytes);
}

std::string ReadWholeText(const fs::path& Path, size_t Limit)
{
    const std::vector<uint8_t> bytes = ReadWholeFile(Path, Limit);
    return {bytes.begin(), bytes.end()};
}

std::optional<std::string> ReadTextIfPresent(const fs::path& Path, size_t Limit)
{
    std::error_code ec;
    if (!fs::exists(Path, ec))
        return std::nullopt;
    return ReadWholeText(Path, Limit);
}

bool IsSaveTemporaryName(const std::string& FileName)
{
    return FileName.size() > TemporaryEnd.size() + 10 && FileName.front() == '.' &&
           FileName.ends_with(TemporaryEnd);
}

void WriteFileAtomically(const fs::path& Path, std::span<const uint8_t> Bytes)
{
    const fs::path folder = Path.has_parent_path() ? Path.parent_path() : fs::path(".");
    // A saved file keeps the permissions of the one it replaces.
    struct stat old {};
    const bool replacing = ::stat(Path.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    const mode_t mode = replacing ? (old.st_mode & 07777) : 0666;
    fs::path temp;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temp = folder / TemporaryName(Path);
        // O_EXCL: never opens what is already there, a symlink included.
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd < 0 && errno != EEXIST)
            throw SaveError(Path, errno);
    }
    if (fd < 0)
        throw SaveError(Path, EEXIST);
    int error = WriteAndFlush(fd, Bytes);
    if (error == 0 && replacing)
        error = ::fchmod(fd, mode) == 0 ? 0 : errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(temp.c_str(), Path.c_str()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(temp.c_str());
        throw SaveError(Path, error);
    }
    // The rename itself reaches the disk only with its folder.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

void WriteFileAtomically(const fs::path& Path, std::string_view Text)
{
    WriteFileAtomically(Path, std::span(reinterpret_cast<const uint8_t*>(Text.data()), Text.size()));
}

std::filesystem::path ExecutableFolder(const char* Argv0)
{
    std::error_code ec;
    const auto self = std::filesystem::canonical("/proc/self/exe", ec);
    if (!ec)
        return self.parent_path();
    return std::filesystem::absolute(Argv0, ec).parent_path();
}

}  // namespace nb
