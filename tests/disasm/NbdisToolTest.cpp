/*
 * Runs the nbdis program through a shell command on small binary files and checks what a user
 * would see. Each test writes its input into a temporary directory of its own, sends the output to
 * out.txt and err.txt there, and compares exit status and text. Status 0 means a listing was made,
 * and 2 means the arguments or the file were refused. A later run in the same test reuses both
 * output files, so they must be read before it.
 */
#include "AsmTestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(NbdisTool, ListsABinaryFileAtItsOrigin)
{
    asmtest::TTempDir Dir;
    // The explicit length 6 keeps the zero byte: a plain C string would end after C3.
    asmtest::WriteFile(Dir.Path / "code.bin", std::string("\x3E\x05\xC3\x00\xE0\xE9", 6));
    // The backslash reaches the shell and stops it from expanding $E000 as a variable.
    const std::string Command = std::string(NBDIS_PATH) + ' ' + asmtest::ShellQuote(Dir.Path / "code.bin") + " --org \\$E000";
    ASSERT_EQ(asmtest::Run(Command, Dir.Path / "out.txt", Dir.Path / "err.txt"), 0);
    EXPECT_EQ(asmtest::ReadFile(Dir.Path / "out.txt"),
              "E000 3E 05          >.   LD A,05\n"
              "E002 C3 00 E0       \xC3\x83.\xC3\xA0  JP E000\n"
              "E005 E9             \xC3\xA9    JP (HL)\n");
}

TEST(NbdisTool, RefusesBadArguments)
{
    asmtest::TTempDir Dir;
    asmtest::WriteFile(Dir.Path / "code.bin", "x");
    const std::string Tool = std::string(NBDIS_PATH) + " ";
    const std::string File = asmtest::ShellQuote(Dir.Path / "code.bin");
    // In order: no file, a file that does not exist, an origin of 65536, an option without its
    // value, and an origin that is no number.
    for (const std::string& Arguments : {std::string(""), asmtest::ShellQuote(Dir.Path / "missing.bin"),
                                         File + " --org 10000H", File + " --org", File + " --org zz"})
        EXPECT_EQ(asmtest::Run(Tool + Arguments, Dir.Path / "out.txt", Dir.Path / "err.txt"), 2) << Arguments;
}

// A file larger than the address space is refused before it is read into listing lines.
TEST(NbdisTool, RefusesFilesLargerThanTheAddressSpace)
{
    asmtest::TTempDir Dir;
    // One byte too many, next to a file that fills the 65536 addresses exactly and must pass.
    asmtest::WriteFile(Dir.Path / "big.bin", std::string(65537, '\0'));
    asmtest::WriteFile(Dir.Path / "full.bin", std::string(65536, '\0'));
    const std::string Tool = std::string(NBDIS_PATH) + " ";
    EXPECT_EQ(asmtest::Run(Tool + asmtest::ShellQuote(Dir.Path / "big.bin"), Dir.Path / "out.txt", Dir.Path / "err.txt"), 2);
    EXPECT_EQ(asmtest::ReadFile(Dir.Path / "out.txt"), "");
    EXPECT_NE(asmtest::ReadFile(Dir.Path / "err.txt").find("65537 bytes"), std::string::npos);
    EXPECT_EQ(asmtest::Run(Tool + asmtest::ShellQuote(Dir.Path / "full.bin"), Dir.Path / "out.txt", Dir.Path / "err.txt"), 0);
    EXPECT_EQ(asmtest::ReadFile(Dir.Path / "err.txt"), "");
}

TEST(NbdisTool, SaysWhereAddressesWrap)
{
    asmtest::TTempDir Dir;
    // The four bytes fall at FFFE, FFFF, 0000 and 0001. Wrapping only brings a message; the exit
    // status stays 0.
    asmtest::WriteFile(Dir.Path / "code.bin", std::string(4, '\0'));
    const std::string Command = std::string(NBDIS_PATH) + ' ' + asmtest::ShellQuote(Dir.Path / "code.bin") + " --org 0FFFEH";
    ASSERT_EQ(asmtest::Run(Command, Dir.Path / "out.txt", Dir.Path / "err.txt"), 0);
    EXPECT_NE(asmtest::ReadFile(Dir.Path / "out.txt").find("0000 00"), std::string::npos);
    EXPECT_NE(asmtest::ReadFile(Dir.Path / "err.txt").find("addresses wrap from FFFF to 0000 after 2 bytes"),
              std::string::npos)
        << asmtest::ReadFile(Dir.Path / "err.txt");
}

}  // namespace
