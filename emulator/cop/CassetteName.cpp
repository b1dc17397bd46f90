/*
 * Turns tape names into host file names and judges names meant to be used unchanged.
 * SafeCassetteName replaces, cuts, trims and then prefixes; FreeCassetteName starts from its
 * result and tries numbered names until one is not present. IsBareFileName stands apart: it alters
 * nothing and only accepts or refuses.
 */
#include "cop/CassetteName.h"

#include "foundation/HostFiles.h"

#include <array>
#include <string_view>

namespace nb {

namespace {

bool IsReservedDeviceName(const std::string& Name)
{
    const std::string base = Name.substr(0, Name.find('.'));
    static constexpr std::array<std::string_view, 4> Plain = {"CON", "PRN", "AUX", "NUL"};
    for (std::string_view r : Plain)
        if (SameTextIgnoringCase(base, std::string(r)))
            return true;
    if (base.size() == 4 && base[3] >= '1' && base[3] <= '9')
        return SameTextIgnoringCase(base.substr(0, 3), "COM") || SameTextIgnoringCase(base.substr(0, 3), "LPT");
    return false;
}

}  // namespace

std::string SafeCassetteName(const std::string& TapeName)
{
    static constexpr std::string_view Forbidden = "/\\:*?\"<>|";
    std::string name;
    for (char c : TapeName) {
        const auto b = static_cast<unsigned char>(c);
        const bool usable = b >= 32 && b < 127 && Forbidden.find(c) == std::string_view::npos;
        name.push_back(usable ? c : '_');
    }
    // Cut before trimming, so that a space or dot left at the end by the cut is dropped too.
    if (name.size() > MaxCassetteNameLength)
        name.resize(MaxCassetteNameLength);
    const size_t first = name.find_first_not_of(" .");
    if (first == std::string::npos)
        return {};
    // For " ..A.B. " the first kept index is 3 and the last 5, giving "A.B"; inner dots stay.
    name = name.substr(first, name.find_last_not_of(" .") - first + 1);
    // Tested after trimming, because " nul." matches only once it has become "nul".
    if (IsReservedDeviceName(name))
        name.insert(name.begin(), '_');
    return name;
}

std::string FreeCassetteName(const std::filesystem::path& Folder, const std::string& Base, const std::string& Extension)
{
    std::string base = SafeCassetteName(Base);
    if (base.empty())
        base = "Tape";
    // No file is created here: until the caller writes one, the same call gives the same name.
    for (int n = 1;; ++n) {
        std::string name = base;
        if (n > 1)
            name.append("-").append(std::to_string(n));
        name.append(Extension);
        std::error_code ec;
        const auto present = ResolveInFolder(Folder, name);
        if (present && !std::filesystem::exists(*present, ec))
            return name;
    }
}

bool IsBareFileName(const std::string& Name)
{
    if (Name.empty() || Name == "." || Name == "..")
        return false;
    if (Name.size() > 1 && Name[1] == ':')
        return false;
    for (char c : Name) {
        // Unsigned, so that bytes from 128 up are not taken for negative values below 32; they are
        // accepted.
        const auto b = static_cast<unsigned char>(c);
        if (b < 32 || b == 127 || c == '/' || c == '\\')
            return false;
    }
    return true;
}

}  // namespace nb
