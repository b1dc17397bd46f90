/*
 * Builds the parser that turns command-line arguments into a TEmulatorOptions. A helper per topic
 * declares a group of options and binds them to fields by reference, so the options object must
 * outlive the returned program. Values are checked, and some converted, while parsing, so a bad
 * version or port is refused before a machine exists. EmulatorCommandLine declares the options
 * usable with a window first and then makes the later ones depend on --headless, which is why the
 * order of declaration matters.
 */
#include "machine/EmulatorOptions.h"

#include "cli/Checks.h"
#include "cli/Program.h"
#include "memory/MachineConfig.h"

#include <limits>
#include <vector>

namespace nb {

namespace {

// Gives 0 to 15 for a hexadecimal digit of either case, so 'b' and 'B' are both 11. The -1 for
// other characters is how TypedText tells a real \x escape from plain text.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The text of --type: "\r" is the Enter key, "\\" a backslash, "\xHH" the character of
// hexadecimal code HH ("\x1a" Ctrl+Z). Any other backslash is itself.
std::string TypedText(const std::string& Text)
{
    std::string typed;
    for (size_t i = 0; i < Text.size(); ++i) {
        // At the last character next becomes '\0', which matches no escape, so a backslash ending
        // the text is kept as it is.
        const char next = i + 1 < Text.size() ? Text[i + 1] : '\0';
        if (Text[i] != '\\') {
            typed += Text[i];
        } else if (next == 'r' || next == '\\') {
            typed += next == 'r' ? '\r' : '\\';
            // Steps over the second character of the pair. Without this, a doubled backslash
            // followed by r would have its second backslash read again, as the start of an Enter.
            ++i;
        } else if (next == 'x' && i + 3 < Text.size() && HexDigit(Text[i + 2]) >= 0 && HexDigit(Text[i + 3]) >= 0) {
            // For \x1a the digits are 1 and 10, giving 1 * 16 + 10 = 26. The length test in the
            // condition keeps both digit reads inside the text; a cut-off or malformed escape such
            // as \x1 falls through and is copied literally.
            typed += static_cast<char>(HexDigit(Text[i + 2]) * 16 + HexDigit(Text[i + 3]));
            // The x and two digits are passed here, and the loop's own step passes the backslash.
            i += 3;
        } else {
            typed += Text[i];
        }
    }
    return typed;
}

// "1.40|1.90|...", the versions --rom-version takes.
std::string RomVersionTexts()
{
    std::string texts;
    for (const TRomVersionItem& item : RomVersionItems) {
        // A scratch configuration does the formatting, so the help shows versions in the same
        // spelling that RomVersionText gives elsewhere.
        TMachineConfig config;
        config.RomMajor = item.Major;
        config.RomMinor = item.Minor;
        // The separator is empty for the first item only, so the list has no leading bar.
        texts += (texts.empty() ? "" : "|") + config.RomVersionText();
    }
    return texts;
}

// A validator returns an empty string to accept and an error text to refuse. This one tries the
// text on a throwaway configuration with the same SetRomVersionText that the headless run calls
// later, so the two cannot disagree about what is a known version.
const CLI::Validator RomVersionCheck(
    [](std::string& Text) -> std::string {
        TMachineConfig config;
        return config.SetRomVersionText(Text) ? "" : "unknown version '" + Text + "'";
    },
    "");

// Both --cycles and --seconds end up in Options.Cycles, so they exclude each other; otherwise one
// would silently overwrite the other. With neither given, the field keeps its default of one
// emulated second.
void DeclareRunOptions(CLI::App& App, TEmulatorOptions& Options)
{
    const std::string group = "Headless run";
    auto* cycles = App.add_option("--cycles", Options.Cycles, "run N cycles of the 4 MHz clock (default: one second)")
                       ->type_name("N")
                       ->check(CLI::NonNegativeNumber)
                       ->group(group);
    // Beyond this many seconds the cycle count would not fit its integer.
    const double maxSeconds = 9.0e18 / RealHz;
    // The product is cut to whole cycles: 3 seconds become 3 * 4000000 = 12000000. The largest
    // value accepted is 2.25e12 seconds, which gives 9.0e18 cycles and still fits below the
    // int64_t maximum of about 9.22e18.
    App.add_option_function<double>(
           "--seconds", [&Options](double s) { Options.Cycles = static_cast<int64_t>(s * RealHz); },
           "run S emulated seconds")
        ->type_name("S")
        ->check(cli::FiniteNumber(0, maxSeconds))
        ->excludes(cycles)
        ->group(group);
    App.add_option("--speed", Options.Speed, "hold the machine at X times the real 4 MHz (default 1)")
        ->type_name("X")
        ->check(cli::FiniteNumber(0, std::numeric_limits<double>::max(), false))
        ->group(group);
    App.add_flag("--unthrottled", Options.Unthrottled, "run as fast as the host allows")->group(group);
}

// Returns the --cpm flag so that DeclareDiskOptions can make its options depend on it.
CLI::Option* DeclareMachineOptions(CLI::App& App, TEmulatorOptions& Options)
{
    const std::string group = "Machine (headless)";
    // The field stays empty when the option is absent, which tells the run to keep the version
    // read from the settings.
    App.add_option("--rom-version", Options.RomVersion, "the ROM version to run (default: the one in Config.Ini)")
        ->type_name(RomVersionTexts())
        ->check(RomVersionCheck)
        ->group(group);
    App.add_flag("--exp", Options.Exp, "with the expansion interface module")->group(group);
    CLI::Option* cpm = App.add_flag("--cpm", Options.Cpm, "with the disk controller (CP/M)")->group(group);
    App.add_flag("--pibox", Options.Pibox, "with the PIBOX")->group(group);
    App.add_option_function<std::string>(
           "--module",
           [&Options](const std::string& m) {
               // The transform below runs before this callback and replaces the input with the
               // listed spelling, so "DataPack" arrives as "datapack". Only the two listed names
               // get this far, so a single comparison is enough.
               Options.Module = m == "datapack" ? TPerif::DataPack : TPerif::MicroPage;
           },
           "the plug-in module")
        ->type_name("datapack|micropage")
        ->transform(CLI::IsMember({"datapack", "micropage"}, CLI::ignore_case))
        ->group(group);
    return cpm;
}

void DeclareInputOptions(CLI::App& App, TEmulatorOptions& Options)
{
    const std::string group = "Input (headless)";
    App.add_option("--tape", Options.Tape, "load the tape NAME (a folder under Basic with its _Dir.txt)")
        ->type_name("NAME")
        ->group(group);
    App.add_option("--load", Options.Load,
                   "the next cassette read loads FILE (.bas or .bin) from the cassette folder; a recording "
                   "(.wav) is decoded into a new cassette file there first")
        ->type_name("FILE")
        ->group(group);
    App.add_option("--load-state", Options.LoadState,
                   "start from the machine saved in the state file FILE (.nbs) instead of booting; its "
                   "configuration replaces the one of the command line")
        ->type_name("FILE")
        ->group(group);
    // The escapes are resolved during parsing, so Options.Type already holds the characters to
    // type and must not go through TypedText again.
    App.add_option_function<std::string>(
           "--type", [&Options](const std::string& t) { Options.Type = TypedText(t); },
           "after the run, type TEXT (\\r is Enter, \\xHH the character HH: \\x1a is Ctrl+Z), then run as long again")
        ->type_name("TEXT")
        ->group(group);
}

// These options only record what is wanted. RunHeadless produces the outputs after the run in an
// order of its own, whatever their order on the command line.
void DeclareOutputOptions(CLI::App& App, TEmulatorOptions& Options)
{
    const std::string group = "Output (headless)";
    App.add_flag("--print-screen", Options.PrintScreen,
                 "print the screen's text rows, then \"VF: \" and the VF display")
        ->group(group);
    App.add_option("--screenshot", Options.Screenshot, "save the screen as a PNG picture")
        ->type_name("FILE.png")
        ->group(group);
    App.add_flag("--capture", Options.Capture, "write the raw screen capture ScrRaw.bin to the program folder")
        ->group(group);
    App.add_option("--save-state", Options.SaveState,
                   "at the end of the run (after --type), save the whole machine into the state file FILE (.nbs)")
        ->type_name("FILE")
        ->group(group);
    App.add_flag("--save-memory", Options.SaveMemory, "write the memory dump nbscreen.bin to the program folder")
        ->group(group);
    App.add_flag("--save-memory-map", Options.SaveMemoryMap, "write the memory map file of the configuration")
        ->group(group);
}

void DeclareDebugOptions(CLI::App& App, TEmulatorOptions& Options)
{
    const std::string group = "Debugger (headless)";
    App.add_option("--symbols", Options.Symbols,
                   "label names from FILE (as nbasm --symbols writes it) in the listing; a breakpoint may be a label")
        ->type_name("FILE")
        ->group(group);
    // Refusing extra arguments makes each --break take exactly one value; a vector option would
    // otherwise also collect the words after it. The address is not checked here, because a label
    // can be resolved only once the symbols file is loaded, which RunHeadless does.
    App.add_option("--break", Options.Breaks,
                   "stop the first time the CPU reaches ADDR (four hexadecimal digits, or a label), print the debug "
                   "screen and the listing; may be given more than once")
        ->type_name("ADDR")
        ->allow_extra_args(false)
        ->group(group);
    App.add_flag("--print-debug", Options.PrintDebug, "print the debug screen and the listing at the end of the run")
        ->group(group);
}

// Cpm must be the flag declared on this same App. The parser then refuses a disk option given
// without --cpm.
void DeclareDiskOptions(CLI::App& App, TEmulatorOptions& Options, CLI::Option* Cpm)
{
    const std::string group = "Disks (headless, with --cpm)";
    App.add_option("--disk-a", Options.DiskA, "put the disk NAME (a folder under Discs) into drive A instead of cpmmaster")
        ->type_name("NAME")
        ->needs(Cpm)
        ->group(group);
    App.add_option("--disk-b", Options.DiskB, "put the disk NAME into drive B")->type_name("NAME")->needs(Cpm)->group(group);
    App.add_option("--save-disk", Options.SaveDisk,
                   "at the end, write the image of the drive last addressed to FILE, as \"Save Disk NOW\"")
        ->type_name("FILE")
        ->needs(Cpm)
        ->group(group);
}

// A TCP port as the options keep it: 1 to 65535.
const CLI::Validator PortCheck(
    [](std::string& Text) -> std::string {
        // 0 stands for "not a port": each failure below leads to it, and the range test at the end
        // turns it into the error text.
        int port = 0;
        try {
            size_t used = 0;
            port = std::stoi(Text, &used);
            // std::stoi stops at the first character that is no digit, so "80x" would pass as 80.
            // Here used is 2 while the text has 3 characters, and the port is refused.
            if (used != Text.size())
                port = 0;
        } catch (const std::exception&) {
            // std::stoi throws for text without a leading number and for one too large for an int.
            port = 0;
        }
        return port >= 1 && port <= 65535 ? "" : "the port must be 1 to 65535, not " + Text;
    },
    "");

// --serial, --tcp and --tcp-listen are three ways to connect the same serial channel, so each pair
// of them is mutually exclusive. --printer is independent of them.
void DeclareChannelOptions(CLI::App& App, TEmulatorOptions& Options)
{
    const std::string group = "Host channels (headless)";
    auto* serial = App.add_option("--serial", Options.Serial, "the serial channel on DEVICE (/dev/ttyUSB0, a pseudo-terminal)")
                       ->type_name("DEVICE")
                       ->group(group);
    auto* tcp = App.add_option_function<std::string>(
                       "--tcp",
                       [&Options](const std::string& Peer) {
                           // Splitting at the last colon lets the host contain colons itself:
                           // "::1:5000" becomes host "::1" and port "5000". The check below has
                           // already made sure that a colon exists.
                           const size_t colon = Peer.rfind(':');
                           Options.Tcp.emplace(Peer.substr(0, colon), Peer.substr(colon + 1));
                       },
                       "the serial channel as a TCP connection to HOST")
                    ->type_name("HOST:PORT")
                    ->check(CLI::Validator(
                        [](std::string& Peer) -> std::string {
                            const size_t colon = Peer.rfind(':');
                            // Refuses a text without a colon as well as one with an empty host,
                            // such as ":5000".
                            if (colon == std::string::npos || colon == 0)
                                return "expected HOST:PORT, not '" + Peer + "'";
                            std::string port = Peer.substr(colon + 1);
                            // The port obeys the same rule as --tcp-listen, so "host:" fails too,
                            // its port being empty.
                            return PortCheck(port);
                        },
                        ""))
                    ->excludes(serial)
                    ->group(group);
    App.add_option("--tcp-listen", Options.TcpListen,
                   "the serial channel as a TCP server on PORT (loopback unless Config.Ini binds another address)")
        ->type_name("PORT")
        ->check(PortCheck)
        ->excludes(serial)
        ->excludes(tcp)
        ->group(group);
    App.add_option("--printer", Options.Printer, "append what the machine prints to FILE")->type_name("FILE")->group(group);
}

}  // namespace

std::unique_ptr<cli::TProgram> EmulatorCommandLine(TEmulatorOptions& Options, const std::string& Name)
{
    auto program = std::make_unique<cli::TProgram>(Name, "the NewBrain emulator");
    program->Synopsis = {"[--home DIR] [--start]", "--headless [OPTIONS]"};
    program->Description =
        "Opens the emulator's window; \"Start Emulation\" (F5) boots the machine.\n\n"
        "With --headless the same machine runs without a window for N cycles or S emulated seconds (one second by "
        "default), then prints \"cycles=N emulated_s=E wall_s=W speed=X\", where speed is emulated time over wall "
        "time. The options marked headless need --headless.\n\n"
        "Installed, the program is called newbrain; in a build tree it is build/bin/emulator. Both are the same "
        "program.";
    // The examples are built from Name, so the manual page shows the command as the user has to
    // call it.
    program->ManSections = {
        {"Files",
         "The program folder (the emulator's own folder unless --home names another) holds roms/ (the ROM images), "
         "Basic/ (cassette files and tapes), the key maps Keymap.txt and Keymap1.txt, the character sets "
         "CharSet2.chr and CharSet4.chr, Config.Ini, Peripherals.ini and the memory map files NewBrain*.ini."},
        {"Exit status",
         "0 done; 1 the machine could not be built or a file could not be written; 2 a wrong command line."},
        {"Examples",
         "  " + Name + " --start\n  " + Name + " --headless --seconds 3 --print-screen\n  " + Name +
             " --headless --type 'PRINT HELLO\\r' --print-screen"},
    };
    CLI::App& app = program->App;
    // Declared before the headless options, so it works with or without a window.
    app.add_option("--home", Options.Home, "the program folder (roms/, Basic/, Config.Ini, key maps)")
        ->type_name("DIR");
    CLI::Option* start = app.add_flag("--start", Options.Start, "start emulation at once")->group("Window");
    // --start belongs to the window, so giving both is an error of the command line.
    CLI::Option* headless =
        app.add_flag("--headless", Options.Headless, "run without a window, then print the speed reached")
            ->group("Headless run")
            ->excludes(start);
    // Every option declared from here on belongs to the headless run and needs --headless.
    const size_t windowOptions = app.get_options().size();
    DeclareRunOptions(app, Options);
    CLI::Option* cpm = DeclareMachineOptions(app, Options);
    DeclareInputOptions(app, Options);
    DeclareOutputOptions(app, Options);
    DeclareDebugOptions(app, Options);
    DeclareDiskOptions(app, Options, cpm);
    DeclareChannelOptions(app, Options);
    // The options come back in the order they were declared. Those below windowOptions include
    // --home, --start and --headless itself, which must not get the dependency. An option added to
    // one of the helpers above gets it without further work.
    const std::vector<CLI::Option*> options = app.get_options();
    for (size_t i = windowOptions; i < options.size(); ++i)
        options[i]->needs(headless);
    return program;
}

}  // namespace nb
