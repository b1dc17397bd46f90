// Runs every registered program as a user would: --help, --version, a wrong
// option, and its manual page through man.
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// One row drives one run of each parameterized test.
struct TProgramRow {
    std::string Name;
    fs::path Program;
    fs::path ManPage;
};

// The table the build writes: name, program and manual page, tab-separated.
std::vector<TProgramRow> Programs()
{
    std::vector<TProgramRow> rows;
    std::istringstream table(nbtest::ReadText(CLI_TABLE));
    for (std::string line; std::getline(table, line);) {
        TProgramRow row;
        // Each line is split in a stream of its own, so a row with too few tabs leaves its last
        // fields empty and does not take them from the next line.
        std::istringstream fields(line);
        std::string program, page;
        std::getline(fields, row.Name, '\t');
        std::getline(fields, program, '\t');
        std::getline(fields, page, '\t');
        rows.push_back({row.Name, program, page});
    }
    return rows;
}

// gtest finds this by the type of its argument, so it must stay in the namespace of TProgramRow.
// Without it a failing test would show the row's raw bytes.
void PrintTo(const TProgramRow& Row, std::ostream* Out)
{
    *Out << Row.Name;
}

struct TRun {
    int Status = -1;
    std::string Out;
    std::string Err;
};

std::string Quoted(const std::string& Text)
{
    std::string quoted = "'";
    // A quote cannot be escaped inside single quotes, so it closes the string, adds an escaped
    // quote and opens it again: it's becomes 'it'\''s'.
    for (char c : Text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Runs the command line through the shell, capturing both outputs.
TRun RunCommand(const std::vector<std::string>& Args, const std::string& Environment = "")
{
    // The process number keeps test processes that run side by side apart; calls within one
    // process follow each other and can share the name.
    const fs::path dir = fs::path(testing::TempDir()) / ("cli-test-" + std::to_string(getpid()));
    fs::create_directories(dir);
    // The assignments stay unquoted at the front, since the shell takes a quoted one for the name
    // of a command. The arguments after them are quoted one by one.
    std::string command = Environment;
    for (const std::string& arg : Args)
        command.append(" ").append(Quoted(arg));
    command.append(" >").append(Quoted((dir / "out").string()));
    command.append(" 2>").append(Quoted((dir / "err").string()));
    const int status = std::system(command.c_str());
    TRun run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, nbtest::ReadText(dir / "out"),
             nbtest::ReadText(dir / "err")};
    // Only after both outputs have been read into run.
    fs::remove_all(dir);
    return run;
}

// The long and short option names in Text ("--home", "-o"), each once.
std::set<std::string> OptionNames(const std::string& Text)
{
    // An option counts only at the start or after white space, a comma or an opening bracket, so
    // the hyphen inside a word such as read-only starts none. "-o, --output=FILE" gives -o and
    // --output, as the equals sign ends the name. The second group leaves out the character in
    // front.
    static const std::regex name(R"((^|[\s,\[])(--?[A-Za-z][A-Za-z0-9-]*))");
    std::set<std::string> names;
    for (auto it = std::sregex_iterator(Text.begin(), Text.end(), name); it != std::sregex_iterator(); ++it)
        names.insert((*it)[2]);
    return names;
}

// The manual page as man shows it, 100 columns wide.
TRun RenderedManPage(const TProgramRow& Row)
{
    // With cat as pager man does not wait for a key, and the fixed width and locale make the text
    // independent of the user's settings.
    return RunCommand({MAN_PROGRAM, "--warnings", "-l", Row.ManPage.string()}, "MANPAGER=cat MANWIDTH=100 LC_ALL=C.UTF-8");
}

// The lines of a section of the rendered page, its heading left out.
std::string Section(const std::string& Page, const std::string& Heading)
{
    std::istringstream lines(Page);
    std::string text;
    // Changes only at lines that start in the first column, so blank lines inside the section are
    // kept and the next heading ends it. A heading that is not on the page gives an empty text.
    bool inside = false;
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line[0] != ' ')  // a heading, or the page's header or footer
            inside = line == Heading;
        else if (inside)
            text += line + "\n";
    }
    return text;
}

class CommandLineTest : public testing::TestWithParam<TProgramRow> {};

TEST_P(CommandLineTest, HelpListsEveryOptionOfTheManualPage)
{
    const TRun help = RunCommand({GetParam().Program.string(), "--help"});
    EXPECT_EQ(help.Status, 0) << help.Err;
    EXPECT_EQ(help.Err, "");
    // "usage: NAME", then its arguments, or the line's end for a program that takes none.
    const std::string usage = "usage: " + GetParam().Name;
    // Searching backwards from position 0 can only match at the very start, so this tests for a
    // prefix.
    EXPECT_EQ(help.Out.rfind(usage, 0), 0u) << help.Out;
    // The character after the name must end it, or a longer program name with the same beginning
    // would pass. The size is tested first so that the index is valid.
    EXPECT_TRUE(help.Out.size() > usage.size() && (help.Out[usage.size()] == ' ' || help.Out[usage.size()] == '\n'))
        << help.Out;

    const TRun page = RenderedManPage(GetParam());
    const std::set<std::string> documented = OptionNames(Section(page.Out, "OPTIONS"));
    // Keeps the comparison below from passing on two empty sets, as when the OPTIONS section was
    // not found.
    EXPECT_TRUE(documented.contains("--help") && documented.contains("--version")) << page.Out;
    EXPECT_EQ(OptionNames(help.Out), documented) << help.Out << page.Out;
}

TEST_P(CommandLineTest, VersionIsTheSuites)
{
    const TRun version = RunCommand({GetParam().Program.string(), "--version"});
    EXPECT_EQ(version.Status, 0) << version.Err;
    EXPECT_EQ(version.Out, GetParam().Name + " " + SUITE_VERSION + "\n");
}

TEST_P(CommandLineTest, UnknownOptionIsNamedAndExitsWith2)
{
    const TRun wrong = RunCommand({GetParam().Program.string(), "--no-such-option"});
    EXPECT_EQ(wrong.Status, 2);
    EXPECT_EQ(wrong.Out, "");
    EXPECT_NE(wrong.Err.find("--no-such-option"), std::string::npos) << wrong.Err;
    EXPECT_NE(wrong.Err.find("usage: " + GetParam().Name), std::string::npos) << wrong.Err;
}

TEST_P(CommandLineTest, ManualPageRendersWithoutWarnings)
{
    const TRun page = RenderedManPage(GetParam());
    EXPECT_EQ(page.Status, 0) << page.Err;
    // Warnings go to the error output, so it has to be empty besides the status being 0.
    EXPECT_EQ(page.Err, "");
    // The line ends around the heading demand a line of its own with no indent, which is also what
    // Section relies on.
    for (const std::string heading : {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS"})
        EXPECT_NE(page.Out.find("\n" + heading + "\n"), std::string::npos) << heading << "\n"
                                                                           << page.Out;
    EXPECT_NE(page.Out.find(GetParam().Name + " - "), std::string::npos) << page.Out;
    EXPECT_NE(page.Out.find(std::string("NewBrain suite ") + SUITE_VERSION), std::string::npos) << page.Out;
}

// Programs() runs while gtest registers the tests, so the table must exist by then. Each name
// becomes part of a test name and so has to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Programs, CommandLineTest, testing::ValuesIn(Programs()),
                         [](const testing::TestParamInfo<TProgramRow>& Info) { return Info.param.Name; });

}  // namespace
