// Program names from tape made into safe host file names.
#include "cop/CassetteName.h"

#include <gtest/gtest.h>

namespace {

TEST(CassetteNameTest, NamesStayInsideTheirFolder)
{
    // Separators and control characters become underscores, while dots and spaces at either end
    // are dropped: "../evil" loses its dots and keeps the slash as "_evil". Dots further in stay.
    // Reserved device names get an underscore in front, with or without an extension, but only as
    // the whole stem, so CONSOLE is left alone.
    const std::pair<std::string, std::string> cases[] = {
        {"HELLO", "HELLO"},
        {"My Prog 2", "My Prog 2"},
        {"../evil", "_evil"},
        {"..\\..\\evil", "_.._evil"},
        {"a/b", "a_b"},
        {"C:GAME", "C_GAME"},
        {"what?*", "what__"},
        {"..", ""},
        {" . ", ""},
        {"name. ", "name"},
        {std::string("\x01X\xFF", 3), "_X_"},
        {"CON", "_CON"},
        {"con.txt", "_con.txt"},
        {"LPT1", "_LPT1"},
        {"COM0", "COM0"},
        {"CONSOLE", "CONSOLE"},
        {std::string(100, 'A'), std::string(nb::MaxCassetteNameLength, 'A')},
    };
    for (const auto& [tape, file] : cases)
        EXPECT_EQ(nb::SafeCassetteName(tape), file) << tape;
}

TEST(CassetteNameTest, BareFileNames)
{
    // This check rewrites nothing, it only accepts or refuses. Two dots inside a name pass; alone
    // they are refused.
    const std::pair<std::string, bool> cases[] = {
        {"GAME.bas", true},
        {"a..b.bin", true},
        {"", false},
        {".", false},
        {"..", false},
        {"../x.bas", false},
        {"sub\\x", false},
        {"C:x", false},
        {"x\ty", false},
    };
    for (const auto& [name, bare] : cases)
        EXPECT_EQ(nb::IsBareFileName(name), bare) << name;
}

}  // namespace
