#include "cli/Program.h"

#include "cli/ManPage.h"
#include "foundation/HostFiles.h"

#include <algorithm>
#include <memory>
#include <ostream>
#include <stdexcept>

namespace nb::cli {

namespace {

// The help starts with the program's own usage lines instead of CLI11's
// generic "Usage: NAME [OPTIONS]".
class THelpFormatter : public CLI::Formatter {
public:
    explicit THelpFormatter(const TProgram& Program)
        : FProgram(Program)
    {
        column_width(32);
        label("Positionals", "Arguments");
    }

    std::string make_usage(const CLI::App*, std::string) const override
    {
        return FProgram.Usage() + "\n" + FProgram.Summary + "\n";
    }
    std::string make_description(const CLI::App*) const override { return {}; }
    // The value's name only; the rules between options are in the descriptions.
    std::string make_option_opts(const CLI::Option* Option) const override
    {
        const std::string name = ValueName(*Option);
        return name.empty() ? "" : " " + name;
    }

private:
    const TProgram& FProgram;
};

// Thrown once the manual page is written: the program ends as after --help.
class TManPageWritten : public CLI::Success {
public:
    TManPageWritten()
        : CLI::Success("manual page written", 0) {}
};

}  // namespace

std::string ValueName(const CLI::Option& Option)
{
    const std::string name = Option.get_type_name();
    return name.substr(0, name.find(':'));
}

const char* SuiteVersion()
{
    return NB_SUITE_VERSION;
}

TProgram::TProgram(std::string Name_, std::string Summary_)
    : Name(std::move(Name_)), Summary(std::move(Summary_)), App(Summary, Name)
{
    App.formatter(std::make_shared<THelpFormatter>(*this));
    App.footer("The manual page has the details: man " + Name);
    // As the programs always did: an option given twice keeps its last value.
    App.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    App.set_help_flag("-h,--help", "print this help and exit");
    App.set_version_flag("--version", Name + " " + SuiteVersion(), "print the version and exit");
    // Hidden: the build writes the manual page with it. Its callback runs before
    // any check for required arguments, so it needs none of them.
    App.add_option_function<std::string>(
           "--man-page",
           [this](const std::string& File) {
               FManPageFile = File;
               throw TManPageWritten();
           })
        ->group("");
}

std::string TProgram::Usage() const
{
    std::string usage;
    for (const std::string& line : Synopsis)
        usage += "usage: " + Name + (line.empty() ? "" : " " + line) + "\n";
    return usage;
}

std::optional<int> TProgram::Parse(int Argc, const char* const* Argv, std::ostream& Out, std::ostream& Err)
{
    return Parse(std::vector<std::string>(Argv + std::min(Argc, 1), Argv + Argc), Out, Err);
}

std::optional<int> TProgram::Parse(const std::vector<std::string>& Args, std::ostream& Out, std::ostream& Err)
{
    try {
        // CLI11 takes the arguments last first.
        App.parse(std::vector<std::string>(Args.rbegin(), Args.rend()));
    } catch (const CLI::CallForHelp&) {
        Out << App.help();
        return 0;
    } catch (const CLI::CallForVersion& e) {
        Out << e.what() << "\n";
        return 0;
    } catch (const TManPageWritten&) {
        try {
            nb::WriteFileAtomically(FManPageFile, ManPage(*this));
        } catch (const std::runtime_error& e) {
            Err << Name << ": " << e.what() << "\n";
            return 1;
        }
        return 0;
    } catch (const CLI::ParseError& e) {
        // An argument nobody takes is named first: it often explains what else went wrong.
        const std::vector<std::string> unknown = App.remaining();
        const std::string problem = unknown.empty() ? e.what() : "unknown argument '" + unknown.front() + "'";
        Err << Name << ": " << problem << "\n"
            << Usage() << "Try '" << Name << " --help' for more information.\n";
        return ExitUsage;
    }
    return std::nullopt;
}

}  // namespace nb::cli
