/*
 * Builds a manual page as one string of roff, from the program's texts and from the options
 * registered on its CLI11 App. ManPage writes the sections in order; Body lays out running text
 * and OptionItem a single option. Plain text has to pass through Escaped exactly once on its way
 * in, while the roff requests around it are added unescaped.
 */
#include "cli/ManPage.h"

#include "cli/Program.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace nb::cli {

namespace {

// Text as roff prints it: backslashes and minus signs kept, and no line that
// roff would take for a request.
std::string Escaped(const std::string& Text)
{
    std::string out;
    bool lineStart = true;
    // A dot or quote matters to roff only at the start of a line, so lineStart follows the
    // newlines: ".PRJ" there becomes "\&.PRJ", but "a .PRJ" keeps its dot.
    for (char c : Text) {
        if (lineStart && (c == '.' || c == '\''))
            out += "\\&";
        if (c == '\\')
            out += "\\e";
        else if (c == '-')
            out += "\\-";
        else
            out += c;
        lineStart = c == '\n';
    }
    return out;
}

// Cuts at each pair of newlines. Four newlines in a row leave an empty piece, which the end >
// start test drops.
std::vector<std::string> Paragraphs(const std::string& Text)
{
    std::vector<std::string> paragraphs;
    size_t start = 0;
    while (start < Text.size()) {
        size_t end = Text.find("\n\n", start);
        if (end == std::string::npos)
            end = Text.size();
        if (end > start)
            paragraphs.push_back(Text.substr(start, end - start));
        start = end + 2;
    }
    return paragraphs;
}

// Paragraphs of running text; a paragraph whose lines are indented is shown
// as it stands (examples, lists of files).
std::string Body(const std::string& Text)
{
    std::string out;
    for (const std::string& paragraph : Paragraphs(Text)) {
        if (paragraph.starts_with("  ")) {
            std::string lines;
            std::istringstream in(paragraph);
            // Takes off at most two spaces, the mark of an indented paragraph; a line indented by
            // four keeps two, so the layout inside an example survives.
            for (std::string line; std::getline(in, line);)
                lines += line.substr(std::min<size_t>(2, line.find_first_not_of(' '))) + "\n";
            // Escaped gets all the lines together, so that it checks each line start; .nf and .fi
            // keep roff from joining them.
            out += ".PP\n.RS 4\n.nf\n" + Escaped(lines) + ".fi\n.RE\n";
        } else {
            out += ".PP\n" + Escaped(paragraph) + "\n";
        }
    }
    return out;
}

// The cast to unsigned char is needed because toupper is undefined for negative values.
std::string Upper(std::string Text)
{
    std::ranges::transform(Text, Text.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return Text;
}

std::string OptionItem(const CLI::Option& Option)
{
    std::string names = Option.get_positional() ? Option.get_name(true) : Option.get_name(false, true);
    // "-o,--out" becomes "-o, --out"; the search goes on two characters later, past the comma just
    // written.
    for (size_t comma = names.find(','); comma != std::string::npos; comma = names.find(',', comma + 2))
        names.replace(comma, 1, ", ");
    std::string item = ".TP\n.B " + Escaped(names) + "\n";
    // .BI sets its arguments in bold and italic by turns, so the value's name stands out. The
    // quotes keep the space after the names.
    if (!Option.get_positional() && !ValueName(Option).empty())
        item = ".TP\n.BI \"" + Escaped(names) + " \" " + Escaped(ValueName(Option)) + "\n";
    return item + Escaped(Option.get_description()) + "\n";
}

}  // namespace

std::string ManPage(const TProgram& Program)
{
    const CLI::App& app = Program.App;
    std::string page = ".TH " + Upper(Program.Name) + " 1 \"\" \"NewBrain suite " + SuiteVersion() +
                       "\" \"NewBrain suite\"\n";
    page += ".SH NAME\n" + Escaped(Program.Name) + " \\- " + Escaped(Program.Summary) + "\n";
    page += ".SH SYNOPSIS\n";
    for (const std::string& line : Program.Synopsis)
        page += ".B " + Escaped(Program.Name) + "\n" + Escaped(line) + "\n.br\n";
    page += ".SH DESCRIPTION\n" + Body(Program.Description.empty() ? Program.Summary : Program.Description);

    page += ".SH OPTIONS\n";
    // An empty group marks an option as hidden; such positionals are left out here, and the loop
    // over the groups skips hidden options such as --man-page.
    const auto positionals =
        app.get_options([](const CLI::Option* o) { return o->get_positional() && !o->get_group().empty(); });
    if (!positionals.empty()) {
        page += ".SS Arguments\n";
        for (const CLI::Option* option : positionals)
            page += OptionItem(*option);
    }
    for (const std::string& group : app.get_groups()) {
        const auto options = app.get_options(
            [&group](const CLI::Option* o) { return o->get_group() == group && o->nonpositional(); });
        if (group.empty() || options.empty())
            continue;
        page += ".SS \"" + Escaped(group) + "\"\n";
        for (const CLI::Option* option : options)
            page += OptionItem(*option);
    }
    for (const TManSection& section : Program.ManSections)
        page += ".SH \"" + Escaped(Upper(section.Title)) + "\"\n" + Body(section.Text);
    return page;
}

}  // namespace nb::cli
