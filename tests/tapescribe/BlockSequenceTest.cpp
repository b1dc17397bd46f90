// The judgement of decoded blocks as a cassette file needs them: a table of
// byte sequences as decoders hand them over, and what goes into the file.
#include "BlockSequence.h"
#include "RecordingMaker.h"

#include <gtest/gtest.h>

namespace nb::scribe {
namespace {

std::vector<TBlockByte> Decoded(const std::vector<uint8_t>& Bytes)
{
    std::vector<TBlockByte> decoded;
    for (uint8_t value : Bytes)
        decoded.push_back({value, true});
    return decoded;
}

TEST(ScribeBlockSequence, OnlyWholeBlocksGoIntoTheFile)
{
    const auto blocks = nbtest::SampleProgram();
    const std::vector<uint8_t> name = blocks[0];
    auto cut = [](std::vector<uint8_t> Bytes, size_t Less) {
        Bytes.resize(Bytes.size() - Less);
        return Bytes;
    };
    auto with = [](std::vector<uint8_t> Bytes, size_t At, uint8_t Value) {
        if (At < Bytes.size())
            Bytes[At] = Value;
        else
            Bytes.push_back(Value);
        return Bytes;
    };
    const struct {
        const char* Name;
        std::vector<uint8_t> Bytes;
        bool Good;
        const char* Problem;  // a part of the problem text, "" for none
    } cases[] = {
        {"whole", name, true, ""},
        // A recording that ends inside the closing zeros: the block still checks.
        {"closing zeros cut", cut(name, 6), true, ""},
        {"stray byte", with(name, name.size(), 0x5A), true, "1 stray byte(s) behind its end"},
        {"closing byte not zero", with(name, name.size() - 2, 0x40), true, "not all zeros"},
        {"checksum wrong", with(name, name.size() - 10, 0x00), false, "checksum"},
        {"ends before its length", cut(name, 12), false, "ends before its length"},
    };
    for (const auto& c : cases) {
        TBlockSequence sequence;
        const std::vector<TBlockByte> decoded = Decoded(c.Bytes);
        const TBlockVerdict verdict = sequence.Add(decoded, false);
        EXPECT_EQ(verdict.Good, c.Good) << c.Name;
        EXPECT_NE(verdict.Problem.find(c.Problem), std::string::npos) << c.Name << ": " << verdict.Problem;
        EXPECT_EQ(verdict.Problem.empty(), std::string(c.Problem).empty()) << c.Name << ": " << verdict.Problem;
        if (verdict.Good) {
            std::vector<uint8_t> file;
            AppendBlock(decoded, verdict, file);
            EXPECT_EQ(file, name) << c.Name;
        }
    }
}

TEST(ScribeBlockSequence, AProgramMissingItsLastBlockIsNamed)
{
    const auto blocks = nbtest::SampleProgram();
    TBlockSequence sequence;
    EXPECT_TRUE(sequence.Add(Decoded(blocks[0]), false).Problem.empty());
    EXPECT_TRUE(sequence.Add(Decoded(blocks[1]), false).Problem.empty());
    EXPECT_NE(sequence.Missing().find("flag 0x01"), std::string::npos) << sequence.Missing();
    // A new program's first block shows the old one incomplete.
    EXPECT_NE(sequence.Add(Decoded(blocks[0]), false).Problem.find("lacks its last block"), std::string::npos);
    sequence.Add(Decoded(blocks[1]), false);
    sequence.Add(Decoded(blocks[2]), false);
    EXPECT_EQ(sequence.Missing(), "");
    // A block whose decoding failed is bad whatever its bytes.
    EXPECT_FALSE(sequence.Add(Decoded(blocks[0]), true).Good);
}

}  // namespace
}  // namespace nb::scribe
