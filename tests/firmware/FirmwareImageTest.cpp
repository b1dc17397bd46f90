// The ROM images as the build leaves them: names, sizes, and the bytes the start sequence
// relies on or patches; and the sources' labels, which the assembler tells apart by their
// first six characters only.
#include "FirmwareSupport.h"

#include <cctype>
#include <map>

namespace fwtest {
namespace {

TEST(FirmwareImages, EveryImageFitsOnePage)
{
    for (const char* name : ImageNames) {
        SCOPED_TRACE(name);
        const auto bytes = ReadBytes(ImageDir / name);
        EXPECT_GT(bytes.size(), 0u);
        EXPECT_LE(bytes.size(), 8192u);
    }
    EXPECT_EQ(ReadBytes(ImageDir / "Aben191.rom"), ReadBytes(ImageDir / "ZRT20AB.rom"));
}

TEST(FirmwareImages, ResetLeavesTheRamCopyForTheRom)
{
    const auto ef = ReadBytes(ImageDir / "ef1x.rom");
    ASSERT_GE(ef.size(), 0x2E2u);
    EXPECT_EQ(ef[0], 0xF3);  // DI
    EXPECT_EQ(ef[1], 0xC3);  // JP into E000h-FFFFh
    EXPECT_GE(ef[3], 0xE0);
    EXPECT_EQ(ef[0x38], 0xC3);  // the IM 1 vector jumps into the ROM too
    EXPECT_GE(ef[0x3A], 0xE0);
}

TEST(FirmwareImages, PatchedBytesAlreadyHoldJr)
{
    const auto ef = ReadBytes(ImageDir / "ef1x.rom");
    ASSERT_GE(ef.size(), 0x2E2u);
    for (size_t at : {0x160u, 0x2E0u}) {
        SCOPED_TRACE(at);
        EXPECT_EQ(ef[at], 0x18);
        EXPECT_LT(ef[at + 1], 0x80u);  // a jump forward, over a table
    }
}

// The two disk systems' top files give the same names their own values (each is an assembly of
// its own), so each is checked with every other source but not with the other.
TEST(FirmwareSources, LabelsDifferInTheirFirstSixCharacters)
{
    for (const char* other : {"system64.asm", "cpm32.asm"}) {
        SCOPED_TRACE(std::string("without ") + other);
        std::map<std::string, std::string> seen;  // first six characters, upper case -> label
        int labels = 0;
        for (const auto& entry : fs::directory_iterator(FIRMWARE_SOURCE_DIR)) {
            if (entry.path().extension() != ".asm" || entry.path().filename() == other)
                continue;
            std::ifstream in(entry.path());
            for (std::string line; std::getline(in, line);) {
                // A label starts its line: a name, then a colon or a space (EQU names too).
                if (line.empty() || !std::isalpha(static_cast<unsigned char>(line[0])))
                    continue;
                const std::string label = line.substr(0, line.find_first_of(": \t"));
                std::string key = label.substr(0, 6);
                for (char& c : key)
                    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                ++labels;
                const auto [it, fresh] = seen.emplace(key, entry.path().filename().string() + ": " + label);
                EXPECT_TRUE(fresh) << label << " in " << entry.path().filename() << " is " << it->second;
            }
        }
        EXPECT_GT(labels, 200);
    }
}

}  // namespace
}  // namespace fwtest
