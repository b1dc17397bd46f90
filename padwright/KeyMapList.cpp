/*
 * Holds a key map as raw text lines and searches them from the top on each call, so there is no
 * index to keep in step. Load replaces the lines, SetValue edits them in memory, and nothing
 * reaches the disk until Save. A line without "=" matches no look-up but is still written back.
 */
#include "KeyMapList.h"

#include "foundation/HostFiles.h"

#include <algorithm>
#include <cctype>
#include <sstream>
#include <stdexcept>

namespace nb {

namespace {

bool SameId(const std::string& Line, const std::string& Id)
{
    // The size test comes first, so the index and the comparison stay inside Line. "A=12" matches
    // the ID "a" but not "A1".
    return Line.size() > Id.size() && Line[Id.size()] == '=' &&
           std::equal(Id.begin(), Id.end(), Line.begin(), [](char a, char b) {
               return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
           });
}

}  // namespace

void TKeyMapList::Load(const std::filesystem::path& File)
{
    FLines.clear();
    std::istringstream in(ReadTextIfPresent(File).value_or(""));
    std::string line;
    while (std::getline(in, line)) {
        // getline cuts at "\n" only; a "\r" left on the line would become part of the value, and
        // the exact comparison in FirstIdOf would miss it.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            FLines.push_back(line);
    }
}

bool TKeyMapList::Save(const std::filesystem::path& File, std::string& Error) const
{
    std::string text;
    for (const std::string& line : FLines)
        text += line + "\r\n";
    try {
        WriteFileAtomically(File, text);
        return true;
    } catch (const std::runtime_error& e) {
        Error = e.what();
        return false;
    }
}

std::optional<std::string> TKeyMapList::Value(const std::string& Id) const
{
    for (const std::string& line : FLines)
        if (SameId(line, Id))
            return line.substr(Id.size() + 1);
    return std::nullopt;
}

void TKeyMapList::SetValue(const std::string& Id, const std::string& Value)
{
    for (std::string& line : FLines) {
        if (SameId(line, Id)) {
            line = Id + "=" + Value;
            return;
        }
    }
    FLines.push_back(Id + "=" + Value);
}

std::optional<std::string> TKeyMapList::FirstIdOf(const std::string& Value) const
{
    for (const std::string& line : FLines) {
        const size_t eq = line.find('=');
        if (eq != std::string::npos && line.compare(eq + 1, std::string::npos, Value) == 0)
            return line.substr(0, eq);
    }
    return std::nullopt;
}

}  // namespace nb
