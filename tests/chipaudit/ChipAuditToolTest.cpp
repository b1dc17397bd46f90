// The chipaudit program on the command line: the open firmware's header tables
// (checked against the assembler's listing), a broken file, and its options.
#include "../TestFiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

// Status stays -1 for a run that did not exit by itself, for example one ended by a signal, so it
// matches no exit code.
struct TRun {
    int Status = -1;
    std::string Out;
    std::string Err;
};

// Arguments goes to the shell unquoted, so spaces separate the operands and one call can pass
// several files.
TRun RunChipAudit(const std::string& Arguments)
{
    // One folder per test: ctest runs the tests of this file side by side.
    const fs::path dir =
        fs::temp_directory_path() / "nb-chipaudit-tool" / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Has to come before the command runs: the shell does not create the folder of a redirected
    // output.
    fs::create_directories(dir);
    const std::string command = std::string(CHIPAUDIT_PATH) + " " + Arguments + " >" + (dir / "out").string() +
                                " 2>" + (dir / "err").string();
    TRun run;
    const int status = std::system(command.c_str());
    // std::system returns a wait status and not the exit code itself. On Linux an exit with 2
    // comes back as 512, from which WEXITSTATUS takes the 2.
    run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.Out = nbtest::ReadText(dir / "out");
    run.Err = nbtest::ReadText(dir / "err");
    return run;
}

// A label's address as the firmware's listing gives it ("123)   A006 3E 08   PICOPN: ...").
unsigned LabelAddress(const std::string& Label)
{
    std::ifstream listing(FIRMWARE_LISTING);
    // The pattern wants a line number with its bracket, then four hex digits, which are captured,
    // and later the label with its colon. The white space required before the label keeps PLOT
    // from matching inside a longer name that ends in PLOT. Label becomes part of the expression,
    // so it must hold no regex signs.
    const std::regex line("^\\s*\\d+\\)\\s+([0-9A-F]{4})\\s.*\\s" + Label + ":");
    std::string text;
    std::smatch match;
    while (std::getline(listing, text))
        if (std::regex_search(text, match, line))
            return static_cast<unsigned>(std::stoul(match[1].str(), nullptr, 16));
    // Marks the test failed but goes on, because the fatal ASSERT macros cannot be used in a
    // function that returns a value.
    ADD_FAILURE() << Label << " is not in " << FIRMWARE_LISTING;
    return 0;
}

std::string Framed(const std::string& Name, const std::string& Entries)
{
    // The closing rule is one sign longer than the two above it, 30 against 29. Entries must bring
    // its own line ends; when empty, the closing rule follows the dashes directly.
    return std::string(29, '=') + "\n" + Name + "\n" + std::string(29, '-') + "\n" + Entries + std::string(30, '=') + "\n";
}

TEST(ChipAuditTool, ListsTheOpenFirmwaresHeaderTables)
{
    const fs::path images = FIRMWARE_IMAGE_DIR;
    const TRun run = RunChipAudit((images / "Aben191.rom").string() + " " + (images / "cd.rom").string() + " " +
                                  (images / "ef1x.rom").string());
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Err, "");
    // The addresses come from the listing, so the expected text follows the firmware when its code
    // moves. The tool prints decimal: a label at A006 appears as 40966. Subroutines are given
    // relative to the page at A000, so a label at A123 would appear as 291.
    const std::string graphics =
        "User Program at Offs : " + std::to_string(LabelAddress("GRNAME")) + " (GRAPH)\n" +
        "Device Driver No : 11 Addr:" + std::to_string(LabelAddress("PICOPN")) + "\n" +
        "Subroutine at Slot 5 Offset : " + std::to_string(LabelAddress("PLOT") - 0xA000) + "\n" +
        "Subroutine at Slot 5 Offset : " + std::to_string(LabelAddress("DRLINE") - 0xA000) + "\n" +
        "End Header.Next Page.\n";
    const std::string monitor =
        "User Program at Offs : " + std::to_string(LabelAddress("MNNAME")) + " (MONITOR)\nEnd Header.Next Page.\n";
    // The kernel's page starts with the reset code, whose first byte ends the table at once.
    EXPECT_EQ(run.Out, Framed("Aben191.rom", graphics) + Framed("cd.rom", monitor) + Framed("ef1x.rom", ""));
}

TEST(ChipAuditTool, ABrokenFileStopsTheListWithAMessage)
{
    const fs::path dir = fs::temp_directory_path() / "nb-chipaudit-broken";
    fs::remove_all(dir);
    // The first three bytes are a complete driver entry, number 2 at address 0100h, which is 256.
    // The type byte 1 that follows needs two address bytes and finds only one.
    nbtest::WriteFile(dir / "cut.rom", {0x03, 0x02, 0x00, 0x01, 0x05});
    nbtest::WriteFile(dir / "fine.rom", {0xFF});
    const TRun run = RunChipAudit((dir / "cut.rom").string() + " " + (dir / "fine.rom").string());
    EXPECT_EQ(run.Status, 1);
    // The complete entry is still printed, but neither the closing rule nor anything of fine.rom
    // follows it.
    EXPECT_EQ(run.Out, std::string(29, '=') + "\ncut.rom\n" + std::string(29, '-') + "\nDevice Driver No : 2 Addr:256\n");
    EXPECT_NE(run.Err.find("the file ends inside the header table"), std::string::npos) << run.Err;
    fs::remove_all(dir);
}

// Operands that are no ROM image: one message each, nothing waited on or read whole.
TEST(ChipAuditTool, RefusesOperandsThatAreNoRomImage)
{
    const fs::path dir = fs::temp_directory_path() / "nb-chipaudit-operands";
    fs::remove_all(dir);
    fs::create_directories(dir / "folder.rom");
    // Opening a FIFO for reading waits until a writer comes, and none does here, so the program
    // must look at the kind of file before it opens it.
    ASSERT_EQ(mkfifo((dir / "fifo.rom").c_str(), 0644), 0);
    {
        // The unnamed stream closes at the end of the statement and leaves an empty file, which
        // resize_file needs to find.
        std::ofstream(dir / "huge.rom");
    }
    // The cast comes before the shift because 3 << 30 is 3221225472, more than a 32-bit int holds.
    fs::resize_file(dir / "huge.rom", uintmax_t(3) << 30);
    const struct {
        std::string Operand;
        std::string Error;
    } cases[] = {{(dir / "folder.rom").string(), "folder.rom is a folder, not a file"},
                 {(dir / "fifo.rom").string(), "fifo.rom is not a plain file"},
                 {"/dev/zero", "/dev/zero is not a plain file"},
                 {(dir / "huge.rom").string(), "huge.rom is larger than 1 MB"},
                 {(dir / "absent.rom").string(), "absent.rom: No such file"}};
    // Each operand gets a run of its own, since the first failure would end a shared one before
    // the later operands were reached.
    for (const auto& c : cases) {
        const TRun run = RunChipAudit(c.Operand);
        EXPECT_EQ(run.Status, 1) << c.Operand;
        EXPECT_NE(run.Err.find(c.Error), std::string::npos) << c.Operand << ": " << run.Err;
    }
    fs::remove_all(dir);
}

TEST(ChipAuditTool, Options)
{
    const TRun help = RunChipAudit("--help");
    EXPECT_EQ(help.Status, 0);
    EXPECT_NE(help.Out.find("usage: chipaudit"), std::string::npos);
    const TRun version = RunChipAudit("--version");
    EXPECT_EQ(version.Status, 0);
    // regex_match must cover the whole output, and the dot does not match a line end, so exactly
    // one line is accepted.
    EXPECT_TRUE(std::regex_match(version.Out, std::regex("chipaudit [0-9]+\\.[0-9]+.*\n"))) << version.Out;
    const TRun bad = RunChipAudit("--frobnicate");
    // Wrong usage exits with 2, which a caller can tell from the 1 given for a file that cannot be
    // scanned.
    EXPECT_EQ(bad.Status, 2);
    EXPECT_NE(bad.Err.find("unknown argument '--frobnicate'"), std::string::npos) << bad.Err;
    EXPECT_EQ(bad.Out, "");
}

}  // namespace
