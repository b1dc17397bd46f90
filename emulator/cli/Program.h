// A command line program of the suite: the one place that knows how every
// program answers --help, --version and a wrong command line, and writes its
// manual page. A program only declares its options on App, one line each:
//
//   nb::cli::TProgram program("nbdis", "list a binary file as Z80 code");
//   program.Synopsis = {"FILE [--org ADDRESS]"};
//   program.App.add_option("--org", Origin, "the address of the file's first byte")->type_name("ADDRESS");
//   if (auto status = program.Parse(argc, argv, std::cout, std::cerr))
//       return *status;
//
// Options in the same ->group("...") are listed together in the help and the
// manual page.
#pragma once

#include <CLI/CLI.hpp>

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace nb::cli {

// The suite's version, as set in the top-level CMakeLists.txt.
const char* SuiteVersion();

// The name of an option's value ("DIR"), without CLI11's notes on its checks.
std::string ValueName(const CLI::Option& Option);

// The exit status of a wrong command line.
constexpr int ExitUsage = 2;

// A section of the manual page beyond NAME, SYNOPSIS, DESCRIPTION and OPTIONS;
// Text is plain text, paragraphs separated by an empty line.
struct TManSection {
    std::string Title;
    std::string Text;
};

class TProgram {
public:
    // Name is the program's file name; Summary one line saying what it does.
    TProgram(std::string Name, std::string Summary);

    const std::string Name;
    const std::string Summary;
    // The ways to call the program, without its name ("SOURCE [-o OBJECT]").
    std::vector<std::string> Synopsis;
    // What the program does, for the manual page; plain text.
    std::string Description;
    // EXIT STATUS, FILES, EXAMPLES...: for the manual page, in this order.
    std::vector<TManSection> ManSections;
    CLI::App App;

    // Parses the arguments. Returns the exit status when the program should end
    // now: 0 after --help, --version or writing the manual page, ExitUsage after
    // a wrong command line (the error and the usage lines on Err).
    std::optional<int> Parse(int Argc, const char* const* Argv, std::ostream& Out, std::ostream& Err);
    // The same with the arguments without the program's name.
    std::optional<int> Parse(const std::vector<std::string>& Args, std::ostream& Out, std::ostream& Err);

    // The usage lines: "usage: NAME SYNOPSIS", one per synopsis.
    std::string Usage() const;

private:
    std::string FManPageFile;  // set by the hidden --man-page FILE
};

}  // namespace nb::cli
