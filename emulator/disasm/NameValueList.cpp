/*
 * Keeps text lines in order and treats those with "=" as name and value pairs. Value and SetValue
 * search from the top and stop at the first matching name, so a later duplicate stays hidden and
 * unchanged. Load and Save move the whole list through asmfiles, and failures there become
 * exceptions.
 */
#include "NameValueList.h"

#include "AsmFiles.h"
#include "AsmText.h"

#include <stdexcept>

namespace nb {

namespace {

std::string_view NameOf(std::string_view Line)
{
    const size_t eq = Line.find('=');
    return eq == std::string_view::npos ? std::string_view() : Line.substr(0, eq);
}

}  // namespace

void TNameValueList::SetText(std::string_view Text)
{
    FLines = asmtext::SplitLines(Text);
}

std::string TNameValueList::Text() const
{
    std::string text;
    for (const std::string& line : FLines)
        text += line + "\r\n";
    return text;
}

std::optional<std::string> TNameValueList::Value(std::string_view Name) const
{
    // The test for "=" is needed because NameOf gives an empty name both for "=x" and for a line
    // without "=". The cut is at the first "=", so "A=B=C" holds "B=C" under "A".
    for (const std::string& line : FLines)
        if (line.find('=') != std::string::npos && asmtext::EqualNoCase(NameOf(line), Name))
            return line.substr(line.find('=') + 1);
    return std::nullopt;
}

void TNameValueList::SetValue(const std::string& Name, const std::string& Value)
{
    for (std::string& line : FLines)
        if (line.find('=') != std::string::npos && asmtext::EqualNoCase(NameOf(line), Name)) {
            // The line also takes on the caller's spelling of the name.
            line = Name + "=" + Value;
            return;
        }
    FLines.push_back(Name + "=" + Value);
}

bool TNameValueList::Load(const std::filesystem::path& File)
{
    std::error_code ec;
    if (!std::filesystem::exists(File, ec))
        return false;
    const std::optional<std::string> text = asmfiles::ReadTextFile(File);
    if (!text)
        throw std::runtime_error("Cannot read " + File.string());
    // Reached after a successful read, so a missing or unreadable file leaves the old lines in
    // place.
    SetText(*text);
    return true;
}

void TNameValueList::Save(const std::filesystem::path& File) const
{
    if (!asmfiles::WriteFileAtomically(File, Text()))
        throw std::runtime_error("Cannot write " + File.string());
}

}  // namespace nb
