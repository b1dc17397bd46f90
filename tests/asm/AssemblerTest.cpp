/*
 * Runs the assembler over short source texts and compares what comes out: machine code, record
 * addresses, listing text, messages and the final object image. Most tests go through the fixture,
 * which builds a fresh list on one shared context, routes its messages into two collections and
 * compiles; the assertions then read the list, the label table and those collections. The
 * collections keep growing from one assembly to the next, so a test that counts messages has to
 * clear them first. Project mode and muted information need settings made before compiling, so
 * those tests build the list themselves.
 */
#include "AsmContext.h"
#include "AsmTestSupport.h"
#include "CompiledList.h"
#include "ObjectImage.h"

#include <gtest/gtest.h>

namespace {

// GoogleTest makes a new fixture for each test, so labels and messages carry over between
// assemblies within a test but not between tests.
class AssemblerTest : public ::testing::Test {
protected:
    // Assembles Source as the workbench does (origin 0 unless the source sets one).
    void Assemble(const std::string& Source) {
        // Replacing the list drops the records of the previous assembly, while Context stays the
        // same object.
        List = std::make_unique<TCompiledList>(Context);
        // The handler must be in place before Compile2, which reports while it runs. The sender's
        // error state at the time of the call decides which collection takes the text.
        List->OnCompileMessage = [&](TCompiledList& Sender, const std::string& Mes) {
            (Sender.ISError() ? Errors : Infos).push_back(Mes);
        };
        List->MakeAbsolute(0);
        List->Compile2(Source);
    }

    // Joins the records in list order, not address order, and leaves no filler for an ORG gap;
    // only the first ByteCnt bytes of a record count.
    std::vector<uint8_t> Bytes() const {
        std::vector<uint8_t> Result;
        for (const TCmpInst* Rec : List->Items()) Result.insert(Result.end(), Rec->Bytes.begin(), Rec->Bytes.begin() + Rec->ByteCnt);
        return Result;
    }

    bool HasInfo(const std::string& Part) const {
        for (const std::string& Mes : Infos)
            if (Mes.find(Part) != std::string::npos) return true;
        return false;
    }

    TAsmContext Context;
    std::unique_ptr<TCompiledList> List;
    std::vector<std::string> Errors, Infos;
};

TEST_F(AssemblerTest, EncodesTheDocumentedForms) {
    // Relative jumps show two readings. At 100h, "JR 5" gives 03h, because a plain 5 counts from
    // the instruction itself and its two bytes are taken off. "JR LOOP" at address 2 aims at 0: 0
    // - (2 + 2) = -4, or FCh.
    const struct {
        const char* Source;
        std::vector<uint8_t> Bytes;
    } Cases[] = {
        {"START: LD A,(IX+5) ; load", {0xDD, 0x7E, 0x05}},
        {"LD HL,(1234h)", {0x2A, 0x34, 0x12}},
        {"LD HL,1234h", {0x21, 0x34, 0x12}},
        {"IN A,(C)", {0xED, 0x78}},
        {"IN A,(10h)", {0xDB, 0x10}},
        {"OUT (C),A", {0xED, 0x79}},
        {"RST 56", {0xFF}},
        {"RST $38", {0xFF}},
        {"RST 8", {0xCF}},
        {" ORG 100h\n JR 5", {0x18, 0x03}},
        {"LOOP: NOP\n NOP\n JR LOOP", {0x00, 0x00, 0x18, 0xFC}},
        {" JR $", {0x18, 0xFE}},
        {"LD (IX+2),40h", {0xDD, 0x36, 0x02, 0x40}},
        {"LD (IY-2),A", {0xFD, 0x77, 0xFE}},
        {"BIT 3,(IY+1)", {0xFD, 0xCB, 0x01, 0x5E}},
        {"N EQU 6\n SET N,(HL)", {0xCB, 0xF6}},
        {" RES N,B\nN EQU 2", {0xCB, 0x90}},
        {" BIT N,(IX+3)\nN EQU 7", {0xDD, 0xCB, 0x03, 0x7E}},
        {"ADD B", {0x80}},
        {"ADD A,B", {0x80}},
        {"SBC (HL)", {0x9E}},
        {"EX AF,AF", {0x08}},
        {"rl  c", {0xCB, 0x11}},
        {"LD A,'A'", {0x3E, 0x41}},
        {"LD A,' '", {0x3E, 0x20}},
        {"CP ','", {0xFE, 0x2C}},
        {"LD BC,FWD\nFWD: NOP", {0x01, 0x03, 0x00, 0x00}},
        {"MSG DEFM 'HI, YOU' ; greeting", {'H', 'I', ',', ' ', 'Y', 'O', 'U'}},
        {"DB 1,2,'A',FWD\nFWD NOP", {1, 2, 'A', 4, 0}},
        {"DW 1234h,FWD\nFWD:", {0x34, 0x12, 0x04, 0x00}},
        {"DS 3", {0, 0, 0}},
        {"DS 0", {}},
        {"X EQU Y+1\n LD A,X\nY EQU 5", {0x3E, 0x06}},
        {"DBUF DB 7", {7}},
    };
    // The cases share Context and reuse names: N is 6, then 2, then 7. "RES N,B" stands before its
    // EQU, so using the earlier 6 would give B0h instead of 90h.
    for (const auto& Case : Cases) {
        Errors.clear();
        Assemble(Case.Source);
        EXPECT_EQ(Bytes(), Case.Bytes) << Case.Source;
        EXPECT_TRUE(Errors.empty()) << Case.Source << ": " << (Errors.empty() ? "" : Errors[0]);
    }
}

TEST_F(AssemblerTest, LocationCounterRecordsAndLabels) {
    Assemble(" ORG 8000h\n NOP");
    // ORG leaves no record of its own, so the NOP is the first. The fatal ASSERT keeps the
    // indexing below from running on a list of the wrong size.
    ASSERT_EQ(List->Items().size(), 1u);
    EXPECT_EQ(List->Items()[0]->Addr, 0x8000);
    EXPECT_EQ(List->Items()[0]->AddrHex, "8000");
    EXPECT_EQ(List->GetDollar(), 0x8001);

    Assemble(" DB 1,2,3,4,5");
    // A record takes at most four of these bytes, so five values spread over two records, 4 + 1.
    ASSERT_EQ(List->Items().size(), 2u);
    EXPECT_EQ(List->Items()[0]->ByteCnt, 4);
    EXPECT_EQ(List->Items()[1]->ByteCnt, 1);
    EXPECT_EQ(List->Items()[1]->CMDIDX, DirCodeDB);

    // The placeholder of an unresolved EQU takes no bytes: the code after it keeps its address.
    Assemble("X EQU Y+1\nA1: NOP\nY EQU 5");
    EXPECT_EQ(Context.LocalLabels.GetLabel("X"), 6);
    EXPECT_EQ(Context.LocalLabels.GetLabel("A1"), 0);

    Assemble(" NOP\n JR FWD\n DS 8\nFWD: NOP");
    EXPECT_EQ(List->Items()[1]->Status, TCompileStatus::csCMDOK);
    // NOP is at 0, the jump at 1 and 2, the storage at 3 to 10, so FWD is 11 and the displacement
    // 11 - 3 = 8.
    EXPECT_EQ(List->Items()[1]->Bytes[1], 8);

    Assemble("");
    EXPECT_TRUE(List->Items().empty());
    EXPECT_FALSE(List->IsRelative);
}

TEST_F(AssemblerTest, ListingLineLayout) {
    // The six blank lines get no listing line but still count, so NOP is numbered 7.
    Assemble("\n\n\n\n\n\nNOP\n LD HL,1234h ;hl");
    EXPECT_EQ(List->getcompilationastext(),
              "  7)   0000 00          \t\tNOP\t;\n"
              "  8)   0001 21 34 12    \t\t LD HL,1234h ;hl\t;hl");
    // The EQU that had to wait for Y is listed without bytes; the one that resolves at once is not
    // listed.
    Assemble("X EQU Y\nY EQU 1");
    EXPECT_EQ(List->getcompilationastext(), "  1)   0000 \t            \t\tX EQU Y\t;");
}

TEST_F(AssemblerTest, ReportsErrorsAndGoesOn) {
    // A null Message marks source that must assemble without error. The jump range is that of a
    // signed byte, -128 to 127, moved by the two bytes of the instruction; FAR lies at 2 + 200 =
    // 202, beyond 129.
    const struct {
        const char* Source;
        const char* Message;
    } Cases[] = {
        {"XYZ 1", "(1) SYNTAX ERROR. No Keyword Found. --> XYZ 1\t\t at line:1"},
        {"LD A,(HL),B", "(1) Syntax Error. TOO MANY Parts --> LD A,(HL),B\t\t at line:1"},
        {"LD A,(HL", "(1) PASS 2:Expression [(HL] not found!!!!"},
        {"INC (1234h)", "(1) Command Not Found --> INC (1234h)"},
        {"LD A,(1234h)", nullptr},
        {"BIT 8,A", "(1) Command Not Found --> BIT 8,A"},
        {" DS NOSUCH", "(1) AddStorage Value Error"},
        {" ORG NOSUCH", "(1) ORG Value Error"},
        {" DEFM HELLO", "(1) Error DEFM Arg1 Not in \"\""},
        {"123 NOP", "(1) Invalid Label or Syntax Error"},
        {" LD A,NOSUCH", "(1) PASS 2:Expression [NOSUCH] not found!!!!"},
        {" DB NOSUCH", "(1) PASS 2:Expression [NOSUCH] not found!!!!."},
        {" DB 1+", "(1) PASS 2:Expression [1+] is invalid. OPIDX=1"},
        {" BIT N,A", "(1) Error: BIT CMD not found --> "},
        {" JR FAR\n DS 200\nFAR: NOP", "(1) ERROR Relative Command Out Of Range [-126..129]\t\t at line:1"},
    };
    for (const auto& Case : Cases) {
        Errors.clear();
        Assemble(Case.Source);
        if (!Case.Message) {
            EXPECT_TRUE(Errors.empty()) << Case.Source;
            continue;
        }
        // Stops the test before Errors[0] is read from an empty vector.
        ASSERT_EQ(Errors.size(), 1u) << Case.Source;
        // Only the start of the message is compared, so the table may leave off its tail.
        EXPECT_EQ(Errors[0].rfind(Case.Message, 0), 0u) << Case.Source << " gave " << Errors[0];
        EXPECT_EQ(List->Errors(), 1);
        EXPECT_TRUE(List->ErrorsFound());
    }
    // Errors do not stop the assembly.
    Assemble("XYZ 1\n NOP\nQQQ\n HALT");
    EXPECT_EQ(Bytes(), (std::vector<uint8_t>{0x00, 0x76}));
    // QQQ alone on a line is no error, so only XYZ counts.
    EXPECT_EQ(List->Errors(), 1);
}

TEST_F(AssemblerTest, InformationLines) {
    // N is defined after its use, so the first pass encodes BIT 0,A (CB 47) and the second puts in
    // bit 1: 47h + 8 = 4Fh.
    Assemble(" NOP\n DB 1\n BIT N,A\nN EQU 1");
    EXPECT_TRUE(HasInfo("        NEWBRAIN INTERNAL ASSEMBLER / DISASSEMBLER"));
    EXPECT_TRUE(HasInfo("\t\t\t   1) [NOP] \t\t=\tNOP"));
    EXPECT_TRUE(HasInfo("   2) Pseudo OPC [DB]   \t DB 1"));
    EXPECT_TRUE(HasInfo("[BIT 0,A] \t=\tBIT N,A [**PASS2**]"));
    EXPECT_TRUE(HasInfo("PASS 2: Replace Variable -->  BIT N,A"));
    EXPECT_TRUE(HasInfo("                 COMPILING ENDED OK"));
    EXPECT_EQ(Bytes(), (std::vector<uint8_t>{0x00, 0x01, 0xCB, 0x4F}));

    // With ReportInfo off only the error may arrive. This handler files errors under Infos too, so
    // the earlier lines must go before the count.
    Infos.clear();
    List = std::make_unique<TCompiledList>(Context);
    List->ReportInfo = false;
    List->OnCompileMessage = [&](TCompiledList&, const std::string& Mes) { Infos.push_back(Mes); };
    List->Compile2(" NOP\n XYZ 1");
    ASSERT_EQ(Infos.size(), 1u);
    EXPECT_NE(Infos[0].find("No Keyword Found"), std::string::npos);
}

// MakeAbsolute is not called here: a project file with neither that nor an ORG stays relative. The
// unknown CALL target is then no error, and its record keeps the status csCMDONLY for the linker.
TEST_F(AssemblerTest, ProjectFileWithoutOriginIsRelative) {
    List = std::make_unique<TCompiledList>(Context);
    List->IsProject = true;
    List->OnCompileMessage = [&](TCompiledList&, const std::string& Mes) { Infos.push_back(Mes); };
    List->Compile2(" NOP\n CALL ELSEWHERE");
    EXPECT_TRUE(List->IsRelative);
    EXPECT_TRUE(HasInfo("****** File is Relative Skipp Pass 2 - Linker needed ******"));
    EXPECT_EQ(List->Errors(), 0);
    EXPECT_EQ(List->Items()[0]->Addr, 0);
    EXPECT_EQ(List->Items()[1]->Status, TCompileStatus::csCMDONLY);
}

TEST_F(AssemblerTest, IncludeReadsInsideTheAsmFolderOnly) {
    asmtest::TTempDir Dir;
    asmtest::WriteFile(Dir.Path / "ASM" / "defs.asm", "FIVE EQU 5\n");
    asmtest::WriteFile(Dir.Path / "ASM" / "self.asm", " INCLUDE self.asm\n");
    // This file really exists beside the ASM folder, so the refusal below comes from the path and
    // not from a missing file.
    asmtest::WriteFile(Dir.Path / "secret.asm", "SECRET EQU 1\n");
    Context.AsmFolder = Dir.Path / "ASM";

    // The name matches defs.asm despite its case.
    Assemble(" INCLUDE DEFS.ASM\n LD A,FIVE");
    EXPECT_EQ(Bytes(), (std::vector<uint8_t>{0x3E, 0x05}));
    EXPECT_TRUE(Errors.empty());

    for (const char* Name : {"../secret.asm", "/etc/passwd", "..\\secret.asm"}) {
        Errors.clear();
        Assemble(std::string(" INCLUDE ") + Name);
        ASSERT_EQ(Errors.size(), 1u) << Name;
        EXPECT_NE(Errors[0].find("INCLUDE File Name Refused --> "), std::string::npos) << Errors[0];
    }
    Errors.clear();
    Assemble(" INCLUDE missing.asm");
    ASSERT_EQ(Errors.size(), 1u);
    EXPECT_NE(Errors[0].find("INCLUDE File Not Found --> missing.asm"), std::string::npos);

    Errors.clear();
    // The file includes itself, so only a nesting limit ends it, and the whole chain must yield
    // one error, not one for each level.
    Assemble(" INCLUDE self.asm");
    ASSERT_EQ(Errors.size(), 1u);
    EXPECT_NE(Errors[0].find("INCLUDE Nested Too Deeply"), std::string::npos);
}

TEST_F(AssemblerTest, JunkAndVeryLongLinesGiveErrorsNotCrashes) {
    std::string Junk;
    // 7919 is odd, so every 256 steps run through all byte values once, line ends and NUL
    // included.
    for (int I = 0; I < 4096; ++I) Junk += static_cast<char>((I * 7919) % 256);
    Assemble(Junk);
    EXPECT_GT(List->Errors(), 0);

    // Parsing that recursed for each parenthesis without a limit could run out of stack here.
    const std::string LongLine = " LD A," + std::string(200000, '(') + "1" + std::string(200000, ')');
    Assemble(LongLine + "\n NOP\n" + std::string(100000, 'X') + " 1\n DB " + std::string(50000, '\'') + "\n");
    EXPECT_GT(List->Errors(), 0);
    EXPECT_FALSE(List->Items().empty());

    // The word at FFFFh would need its second byte at 10000h, past the 16-bit address space, so
    // building the image must fail.
    Assemble(" DS 100000\n ORG 0FFFFH\n DW 1");
    EXPECT_EQ(List->Errors(), 1);
    TObjectImage Image;
    std::string Error;
    EXPECT_FALSE(BuildObjectImage(*List, Image, Error));
    EXPECT_NE(Error.find("Address out of range"), std::string::npos);
}

TEST_F(AssemblerTest, ObjectImageFillsGapsWithZeros) {
    // The blocks come out of address order. The image starts at the lowest address, 10h, and
    // places each byte by its own: 1 at 10h, 3 at 12h, 2 at 14h, with zeros at 11h and 13h.
    Assemble(" ORG 10h\n DB 1\n ORG 14h\n DB 2\n ORG 12h\n DB 3");
    TObjectImage Image;
    std::string Error;
    ASSERT_TRUE(BuildObjectImage(*List, Image, Error));
    EXPECT_EQ(Image.Origin, 0x10);
    EXPECT_EQ(Image.Bytes, (std::vector<uint8_t>{1, 0, 3, 0, 2}));
}

}  // namespace
