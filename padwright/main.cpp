// padwright: edits the emulator's key maps. The emulator starts it with its
// tools folder as the current folder; the key maps are in the folder above.
#include "PadwrightWindow.h"
#include "cli/Program.h"
#include "foundation/HostFiles.h"
#include "foundation/ProgramHome.h"

#include <QApplication>

#include <filesystem>
#include <iostream>
#include <stdexcept>

int main(int argc, char** argv)
{
    nb::cli::TProgram program("padwright", "edit the emulator's key maps");
    program.Synopsis = {""};
    program.Description =
        "Opens the key map editor on the key maps in the folder above the current folder; the emulator starts it "
        "in its tools folder. It takes no arguments.";
    if (const auto status = program.Parse(argc, argv, std::cout, std::cerr))
        return *status;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("padwright"));
    try {
        // Installed, started from the desktop's menu too, it works on the user's key maps.
        const std::filesystem::path exe = nb::ExecutableFolder(argv[0]);
        const std::filesystem::path tools = nb::ToolsFolder(exe);
        // A key map that is no plain file, or far too large, is not edited (nor replaced).
        nb::TPadwrightWindow window(tools == exe ? std::filesystem::current_path() : tools);
        window.show();
        return QApplication::exec();
    } catch (const std::runtime_error& e) {
        std::cerr << "padwright: " << e.what() << "\n";
        return 1;
    }
}
