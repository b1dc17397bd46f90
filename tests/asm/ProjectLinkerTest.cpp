/*
 * Checks linking of several sources into one program. DoLink takes a comma-separated list and a
 * folder, compiles the sources in order so that one without an origin continues where the previous
 * ended, and then makes a linking pass that fills in names exported by other files. The tests read
 * the outcome from the final compiler's records, the global table and the errors gathered by the
 * fixture, while files that cannot be used end the call with an exception.
 */
#include "AsmTestSupport.h"
#include "ProjectLinker.h"

#include <gtest/gtest.h>

namespace {

struct TLinked {
    std::vector<int32_t> Addresses;
    std::vector<uint8_t> Bytes;
};

// Flattens the records into addresses and bytes. Only the first ByteCnt bytes of a record belong
// to it. The result is a copy, so it can still be compared after another DoLink.
TLinked Records(const TCompiledList& List) {
    TLinked Result;
    for (const TCmpInst* Rec : List.Items()) {
        Result.Addresses.push_back(Rec->Addr);
        Result.Bytes.insert(Result.Bytes.end(), Rec->Bytes.begin(), Rec->Bytes.begin() + Rec->ByteCnt);
    }
    return Result;
}

class ProjectLinkerTest : public ::testing::Test {
protected:
    ProjectLinkerTest() : Linker(Context) {
        Linker.OnLinkMessage = [&](TCompiledList& Sender, const std::string& Mes) {
            // Messages arrive for other reasons too; only those sent while the sender reports an
            // error are kept.
            if (Sender.ISError()) LinkErrors.push_back(Mes);
        };
    }

    asmtest::TTempDir Dir;
    // Must stay above Linker, which takes it in its constructor.
    TAsmContext Context;
    TProjectLinker Linker;
    std::vector<std::string> LinkErrors;
};

TEST_F(ProjectLinkerTest, FilesFollowEachOtherAndGlobalsResolveInTheLinkingPass) {
    // A: ORG 8000h and ten bytes of code that call B's exported SUB1.
    asmtest::WriteFile(Dir.Path / "a.asm", " ORG 8000h\n CALL SUB1\n LD HL,SUB1\n NOP\n NOP\n NOP\n NOP\n");
    asmtest::WriteFile(Dir.Path / "b.asm", " GLOBAL SUB1\nSUB1: LD A,1\n RET\n NOP\n");
    std::vector<std::string> Order;
    Linker.OnBeforeCompile = [&](TAsmFile*, const std::string& Name) { Order.push_back(Name); };
    Linker.DoLink("a.asm,b.asm", Dir.Path);

    // The linking pass announces itself through the same callback, under a name of its own after
    // the last file.
    EXPECT_EQ(Order, (std::vector<std::string>{"a.asm", "b.asm", "---LINKING----"}));
    ASSERT_EQ(Linker.AsmFiles.size(), 2u);
    // Two instructions of three bytes and four NOPs fill 8000h to 8009h. The four bytes of b.asm
    // then move the counter from 800Ah to 800Eh.
    EXPECT_EQ(Linker.AsmFiles[1]->Compiler.Items()[0]->Addr, 0x800A);
    EXPECT_EQ(Linker.FinalCompiler->GetDollar(), 0x800E);
    EXPECT_EQ(Context.GlobalTable.GetLabel("SUB1"), 0x800A);
    const TLinked Linked = Records(*Linker.FinalCompiler);
    EXPECT_EQ(Linked.Bytes, (std::vector<uint8_t>{0xCD, 0x0A, 0x80, 0x21, 0x0A, 0x80, 0, 0, 0, 0, 0x3E, 1, 0xC9, 0}));
    EXPECT_TRUE(LinkErrors.empty());
    EXPECT_EQ(Linker.FinalCompiler->Errors(), 0);

    // Linking again gives the same records.
    Linker.DoLink("a.asm,b.asm", Dir.Path);
    // A second run on the same linker must start afresh; leftover files or records would lengthen
    // the result.
    const TLinked Again = Records(*Linker.FinalCompiler);
    EXPECT_EQ(Again.Bytes, Linked.Bytes);
    EXPECT_EQ(Again.Addresses, Linked.Addresses);
}

TEST_F(ProjectLinkerTest, AGlobalInsideAnExpressionIsNotFoundWhenLinking) {
    asmtest::WriteFile(Dir.Path / "a.asm", " ORG 8000h\n CALL SUB1+1\n");
    asmtest::WriteFile(Dir.Path / "b.asm", " GLOBAL SUB1\nSUB1: RET\n");
    Linker.DoLink("a.asm,b.asm", Dir.Path);
    // An exported name is filled in only when it is the whole operand, as in CALL SUB1. With +1
    // attached, the lookup fails and is reported once.
    ASSERT_EQ(LinkErrors.size(), 1u);
    EXPECT_NE(LinkErrors[0].find("PASS 3 [LINKING]:Expression [SUB1+1] not found!!!!"), std::string::npos);
}

TEST_F(ProjectLinkerTest, FirstFileWithoutOriginIsCompletedWhenLinking) {
    asmtest::WriteFile(Dir.Path / "main.asm", " JP START\n GLOBAL START\nSTART: JP LIBFN\n");
    asmtest::WriteFile(Dir.Path / "lib.asm", " GLOBAL LIBFN\nLIBFN: RET\n");
    Linker.DoLink("main.asm,lib.asm", Dir.Path);
    EXPECT_TRUE(Linker.AsmFiles[0]->Compiler.IsRelative);
    // Without an origin the code starts at 0: the first jump takes three bytes, so START is 3, and
    // the second ends at 5, so LIBFN is 6.
    EXPECT_EQ(Records(*Linker.FinalCompiler).Bytes,
              (std::vector<uint8_t>{0xC3, 0x03, 0x00, 0xC3, 0x06, 0x00, 0xC9}));
    EXPECT_TRUE(LinkErrors.empty());
}

TEST_F(ProjectLinkerTest, SymbolFilesSupplyNamesAndTheFirstListedWins) {
    asmtest::WriteFile(Dir.Path / "rom.GSYM", "PRINT=1234\n");
    asmtest::WriteFile(Dir.Path / "old.GSYM", "PRINT=9999\n");
    asmtest::WriteFile(Dir.Path / "a.asm", " ORG 100h\n CALL PRINT\n");
    Linker.DoLink("rom.GSYM, a.asm, old.GSYM", Dir.Path);
    // 1234 is decimal, 04D2h, stored as D2 04. Had the later file won, 9999 would give 0F 27.
    EXPECT_EQ(Records(*Linker.FinalCompiler).Bytes, (std::vector<uint8_t>{0xCD, 0xD2, 0x04}));
    // Symbol files supply names but are not compiled, so they do not appear among the sources; the
    // blanks after the commas are dropped.
    EXPECT_EQ(Linker.Files, (std::vector<std::string>{"a.asm"}));
}

TEST_F(ProjectLinkerTest, UnreadableOrEscapingFilesEndTheLink) {
    EXPECT_THROW(Linker.DoLink("missing.asm", Dir.Path), TLinkError);
    EXPECT_THROW(Linker.DoLink("../outside.asm", Dir.Path), TLinkError);
    // A symbol file that cannot be read ends the link just as a source does.
    EXPECT_THROW(Linker.DoLink("x.GSYM", Dir.Path), TLinkError);
}

}  // namespace
