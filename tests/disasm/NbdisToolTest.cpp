#include "AsmTestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(NbdisTool, ListsABinaryFileAtItsOrigin) {
    asmtest::TTempDir Dir;
    asmtest::WriteFile(Dir.Path / "code.bin", std::string("\x3E\x05\xC3\x00\xE0\xE9", 6));
    const std::string Command = std::string(NBDIS_PATH) + ' ' + asmtest::ShellQuote(Dir.Path / "code.bin") + " --org \\$E000";
    ASSERT_EQ(asmtest::Run(Command, Dir.Path / "out.txt", Dir.Path / "err.txt"), 0);
    EXPECT_EQ(asmtest::ReadFile(Dir.Path / "out.txt"),
              "E000 3E 05          >.   LD A,05\n"
              "E002 C3 00 E0       \xC3\x83.\xC3\xA0  JP E000\n"
              "E005 E9             \xC3\xA9    JP (HL)\n");
}

TEST(NbdisTool, RefusesBadArguments) {
    asmtest::TTempDir Dir;
    asmtest::WriteFile(Dir.Path / "code.bin", "x");
    const std::string Tool = std::string(NBDIS_PATH) + " ";
    const std::string File = asmtest::ShellQuote(Dir.Path / "code.bin");
    for (const std::string& Arguments : {std::string(""), asmtest::ShellQuote(Dir.Path / "missing.bin"),
                                         File + " --org 10000H", File + " --org", File + " --org zz"})
        EXPECT_EQ(asmtest::Run(Tool + Arguments, Dir.Path / "out.txt", Dir.Path / "err.txt"), 2) << Arguments;
}

}  // namespace
