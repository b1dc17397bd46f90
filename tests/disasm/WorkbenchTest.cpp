// The workbench's rules that need no window: listing ranges, comment files, number fields, the
// printed and written listing, and where an assembled program goes.
#include "AsmTestSupport.h"
#include "AsmContext.h"
#include "AsmText.h"
#include "CompiledList.h"
#include "DisasmListing.h"
#include "InstrList.h"
#include "NameValueList.h"
#include "ObjectOutput.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace nb;

// A 64K address space, or one 8K page, as the window reads it.
struct TMemory {
    std::vector<uint8_t> Bytes = std::vector<uint8_t>(0x10000, 0x00);
    // The returned function keeps a pointer to this object, so the object must outlive it. It
    // reads Bytes at call time, so later changes and a resize take effect. An address at or past
    // the size gives nullopt, which is how a disassembly learns that memory has ended.
    TMemoryReader Reader()
    {
        return [this](uint32_t Addr) -> std::optional<uint8_t> {
            if (Addr >= Bytes.size())
                return std::nullopt;
            return Bytes[Addr];
        };
    }
};

// Assembles Source from absolute address 0 and reports errors without stopping. The caller
// supplies the context and declares it before the list, so the list is destroyed first.
std::unique_ptr<TCompiledList> Assemble(TAsmContext& Context, const std::string& Source)
{
    auto list = std::make_unique<TCompiledList>(Context);
    list->MakeAbsolute(0);
    list->Compile2(Source);
    EXPECT_EQ(list->Errors(), 0) << Source;
    return list;
}

TEST(WorkbenchListing, RangeRunsToTheInstructionThatBeginsAtTheLastOffset)
{
    TMemory memory;
    memory.Bytes[0xE000 + 998] = 0x01;  // LD BC,nnnn at offset 998 covers 999 and 1000
    TInstrList list;
    DisassembleRange(memory.Reader(), 0xE000, 1000, list);
    // The 998 one-byte NOPs at offsets 0 to 997 and the LD BC at 998 make 999 lines. Offset 1000
    // is only an operand byte, so no line starts there.
    ASSERT_EQ(list.Count(), 999);
    EXPECT_EQ(list.GetInstr(999).Addr, 0xE000 + 998);
    EXPECT_EQ(list.GetInstr(999).Instr, "LD BC,0000");

    // Offset 1000 is a NOP of its own now: it is the last line.
    memory.Bytes[0xE000 + 998] = 0x00;
    DisassembleRange(memory.Reader(), 0xE000, 1000, list);
    // The range replaces the earlier contents of the list: offsets 0 to 1000 are now 1001 NOPs.
    ASSERT_EQ(list.Count(), 1001);
    EXPECT_EQ(list.GetInstr(1001).Addr, 0xE000 + 1000);
    EXPECT_EQ(list.GetInstrIdxFromAddr(0xE000 + 1000), 1000);
    EXPECT_EQ(list.GetInstrIdxFromAddr(0x1234), -1);

    DisassembleRange(memory.Reader(), 0xE000, 0, list);
    // The length is the last offset, not a byte count, so 0 still lists the instruction at offset
    // 0.
    EXPECT_EQ(list.Count(), 1);
}

TEST(WorkbenchListing, StopsAtTheEndOfMemoryWithoutReadingPastIt)
{
    TMemory memory;
    memory.Bytes[0xFFFD] = 0x3E;  // LD A,nn: its operand FFFE exists
    memory.Bytes[0xFFFE] = 0x07;
    memory.Bytes[0xFFFF] = 0xC3;  // JP nnnn cut by the end of memory
    TInstrList list;
    DisassembleRange(memory.Reader(), 0xFFFD, 1000, list);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.GetInstr(1).Instr, "LD A,07");
    // The JP has lost its operand, so its opcode is listed alone as one byte.
    EXPECT_EQ(list.GetInstr(2).Nob, 1);
    EXPECT_EQ(list.GetInstr(2).Addr, 0xFFFF);

    // A page ends at 8192 bytes.
    memory.Bytes.resize(8192);
    DisassembleRange(memory.Reader(), 8190, 1000, list);
    // Only 8190 and 8191 are left in the page, one NOP each.
    EXPECT_EQ(list.Count(), 2);
}

TEST(WorkbenchComments, ACommentGivenInOneRangeIsKeptWhenAnotherIsListed)
{
    asmtest::TTempDir dir;
    const auto file = dir.Path / CommentFileName(-1);
    EXPECT_EQ(CommentFileName(-1), "NoPaging.dbg");
    EXPECT_EQ(CommentFileName(12), "PG_12.dbg");

    TMemory memory;
    TInstrList list;
    // No file has been saved yet, and loading reports that by returning false.
    EXPECT_FALSE(LoadComments(file, list));
    DisassembleRange(memory.Reader(), 0x8000, 4, list);
    list.GetInstr(2).Comments = "second nop";
    list.GetInstr(2).CommentsPre = "START:";
    SaveComments(file, list);
    DisassembleRange(memory.Reader(), 0x9000, 4, list);
    list.GetInstr(1).Comments = "elsewhere";
    // This list holds nothing from 8000h, so saving must keep the entries already in the file and
    // not write it afresh.
    SaveComments(file, list);

    const std::string text = asmtest::ReadFile(file);
    EXPECT_NE(text.find("32769=second nop\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("32769_LB=START:\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("36864=elsewhere\r\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("36865_LB"), std::string::npos) << "empty labels are not stored";

    DisassembleRange(memory.Reader(), 0x7FFF, 4, list);
    ASSERT_TRUE(LoadComments(file, list));
    EXPECT_EQ(list.GetInstr(3).Comments, "second nop");
    EXPECT_EQ(list.GetInstr(3).CommentsPre, "START:");
    EXPECT_EQ(list.GetInstr(1).Comments, "");
}

TEST(WorkbenchComments, LongTextsAreCutAsTheyAreRead)
{
    asmtest::TTempDir dir;
    const auto file = dir.Path / "PG_3.dbg";
    asmtest::WriteFile(file, "0=" + std::string(200, 'c') + "\r\n0_LB=LONGLABEL123\r\n");
    TMemory memory;
    TInstrList list;
    // A length of 0 gives one line, at address 0, which the keys 0 and 0_LB belong to.
    DisassembleRange(memory.Reader(), 0, 0, list);
    ASSERT_TRUE(LoadComments(file, list));
    EXPECT_EQ(list.GetInstr(1).Comments.size(), CommentMax);
    // The label is cut to nine characters.
    EXPECT_EQ(list.GetInstr(1).CommentsPre, "LONGLABEL");
}

TEST(WorkbenchFields, NumbersReadWithTheAssemblersSyntaxThenAsHexadecimal)
{
    // The order of the two readings decides the doubtful cases: 1000 is decimal and 101B is binary
    // 5, though both could be hexadecimal. E000 is no number to the assembler, so it falls through
    // to the hexadecimal reading.
    const std::map<std::string, std::optional<int32_t>> cases = {
        {"E000", 0xE000}, {"1000", 1000}, {"$E000", 0xE000}, {"0E000H", 0xE000}, {"101B", 5}, {"17Q", 15}, {" ff ", 0xFF}, {"xyz", std::nullopt}, {"", std::nullopt}};
    for (const auto& [text, value] : cases)
        EXPECT_EQ(ReadNumberField(text), value) << text;
}

TEST(WorkbenchBreakpoints, ASecondToggleRemovesTheMark)
{
    TBreakPointList marks;
    int changes = 0;
    marks.OnChange = [&] { ++changes; };
    EXPECT_TRUE(marks.Toggle(0xE00A));
    EXPECT_TRUE(marks.Toggle(0x0010));
    // Marks stay in the order they were set, not in address order.
    EXPECT_EQ(marks.Items(), (std::vector<std::string>{"E00A", "0010"}));
    EXPECT_FALSE(marks.Toggle(0xE00A));
    EXPECT_FALSE(marks.Has(0xE00A));
    EXPECT_TRUE(marks.Has(0x0010));
    // Removing a mark reports a change just as setting one does: two set and one removed make 3.
    EXPECT_EQ(changes, 3);
}

TEST(WorkbenchPrint, ListingLinesAndTheFileLayout)
{
    TMemory memory;
    const std::vector<uint8_t> code = {0x3E, 0x41, 0xDD, 0x36, 0x05, 0x7F};
    std::copy(code.begin(), code.end(), memory.Bytes.begin() + 0x8000);
    TInstrList list;
    // The first two instructions take 2 + 4 bytes, and the NOPs at offsets 6 to 44 add 39 lines,
    // so the list has 41. That is the 0029 in the header, while 002C is the length 44.
    DisassembleRange(memory.Reader(), 0x8000, 44, list);
    list.GetInstr(1).CommentsPre = "GO:";
    list.GetInstr(1).Comments = "load";
    EXPECT_EQ(ListingLine(list.GetInstr(1)),
              "8000 3E 41             >A    GO:        LD A,41              ; load");
    EXPECT_EQ(ListingLine(list.GetInstr(2)),
              "8002 DD 36 05 7F       \xDD"
              "6.\x7F             LD (IX+05),7F        ; ");  // only bytes below 32 show as "."

    const auto headers = ListingHeaderLines("8000", 0x8000, list.Count(), "44", 44);
    EXPECT_EQ(headers[0], "Starting Address : $8000  (32768)");
    EXPECT_EQ(headers[1], "Length Instruct. : $0029  (41)");
    EXPECT_EQ(headers[2], "Length Bytes     : $002C  (44)");

    const std::vector<std::string> lines = asmtext::SplitLines(DisAsmPrintText("NOW", headers, list));
    // The first listing line is at index 8, so 40 instructions fill 8 to 47. Four lines then
    // separate the blocks, with the column header repeated at 50, and instruction 41 lands at 52,
    // the last of 53.
    ASSERT_EQ(lines.size(), 1u + 1 + 3 + 1 + 1 + 1 + 41 + 4);
    EXPECT_EQ(lines[0], "NOW");
    EXPECT_EQ(lines[6], ListingColumnHeader);
    EXPECT_EQ(lines[8], ListingLine(list.GetInstr(1)));
    EXPECT_EQ(lines[47], ListingLine(list.GetInstr(40)));
    EXPECT_EQ(lines[48], "");
    EXPECT_EQ(lines[50], ListingColumnHeader);
    EXPECT_EQ(lines[52], ListingLine(list.GetInstr(41)));
}

TEST(WorkbenchPrint, PagesRepeatTheColumnHeader)
{
    TMemory memory;
    TInstrList list;
    DisassembleRange(memory.Reader(), 0, 9, list);  // ten lines
    EXPECT_EQ(PrintLinesPerPage(72, 1000, 20), 47);
    EXPECT_EQ(PrintLinesPerPage(30, 1000, 20), 30);
    const auto pages = PrintLayout("title", ListingHeaderLines("0", 0, 10, "9", 9), list, 12);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].front().Position, 1);
    EXPECT_EQ(pages[0].front().Text, "title");
    EXPECT_EQ(pages[0][4].Position, 7);
    EXPECT_TRUE(pages[0][4].Inverted);
    EXPECT_EQ(pages[0].back().Position, 12);  // listing lines at 8..12
    // Only lines with text are entries: the title, three header lines and the column header, then
    // five instructions. Blank lines show only as gaps in Position, such as the one before the
    // column header at 7.
    EXPECT_EQ(pages[0].size(), 5u + 5);
    EXPECT_EQ(pages[1][0].Position, 1);
    EXPECT_TRUE(pages[1][0].Inverted);
    EXPECT_EQ(pages[1][1].Position, 2);
    // The first page took instructions 1 to 5, so the second goes on with 6.
    EXPECT_EQ(pages[1][1].Text, ListingLine(list.GetInstr(6)));
    EXPECT_EQ(pages[1].size(), 1u + 5);
}

TEST(WorkbenchObject, MemorySkipsCodeBelow0300h)
{
    TAsmContext context;
    auto list = Assemble(context, "  ORG 02FEH\n  DB 1,2,3,4\n  ORG 0300H\n  LD A,5\n  ORG 8000H\n  RET\n");
    std::map<int, int> written;
    const TObjectPut put = PutObjectInMemory(*list, LowestPutAddress, [&](uint16_t A, uint8_t B) { written[A] = B; });
    EXPECT_EQ(put.Put, 3);
    // The DB starts at 02FEh and is left out whole, including its bytes 3 and 4, which would fall
    // at 0300h and 0301h. The LD at 0300h starts on the limit and goes in.
    EXPECT_EQ(put.Skipped, 4);
    EXPECT_EQ(written, (std::map<int, int>{{0x300, 0x3E}, {0x301, 5}, {0x8000, 0xC9}}));
}

// Under CP/M a program at 0100h goes in; page zero stays out.
TEST(WorkbenchObject, CpmProgramAreaFrom0100h)
{
    TAsmContext context;
    auto list = Assemble(context, "  ORG 0FFH\n  DB 9\n  ORG 0100H\n  LD A,5\n  RET\n");
    std::map<int, int> written;
    const TObjectPut put = PutObjectInMemory(*list, LowestCpmPutAddress, [&](uint16_t A, uint8_t B) { written[A] = B; });
    EXPECT_EQ(put.Put, 3);
    // Only the byte at 00FFh is below the limit; 0100h itself is accepted.
    EXPECT_EQ(put.Skipped, 1);
    EXPECT_EQ(written, (std::map<int, int>{{0x100, 0x3E}, {0x101, 5}, {0x102, 0xC9}}));
}

TEST(WorkbenchObject, FileBytesWithAndWithoutZeroes)
{
    TAsmContext context;
    auto list = Assemble(context, "  ORG 4\n  DB 1\n  ORG 2\n  DB 2\n  ORG 7\n  DB 3\n");
    EXPECT_EQ(ObjectFileBytes(*list, false), (std::vector<uint8_t>{1, 2, 3}));
    // Zeros fill up to address 4, then the 1 is written. The step back to 2 does not move back in
    // the file: the 2 is appended at index 5. One zero then brings the file to length 7 for the 3.
    EXPECT_EQ(ObjectFileBytes(*list, true), (std::vector<uint8_t>{0, 0, 0, 0, 1, 2, 0, 3}));
    // The first address in source order, not the lowest, which would be 2.
    EXPECT_EQ(FirstAddress(*list), 4);
}

TEST(WorkbenchObject, LoaderOf25Bytes)
{
    std::vector<uint8_t> bytes(25);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i * 10);
    // Each DATA line takes ten values, so 25 bytes need lines of 10, 10 and 5, and the loop ends
    // at 25 - 1 = 24.
    const std::vector<std::string> lines = asmtext::SplitLines(BasicLoader(28672, bytes));
    const std::vector<std::string> expected = {
        "10 Reserve top-28672",
        "20 For i=0 to 24",
        "30 Read a:poke 28672+i,a",
        "40 next i",
        "50 ?\"type CALL TOP to run your code.\"",
        "100 END",
        "10000 DATA 0,10,20,30,40,50,60,70,80,90",
        "10010 DATA 100,110,120,130,140,150,160,170,180,190",
        "10020 DATA 200,210,220,230,240",
    };
    EXPECT_EQ(lines, expected);
}

TEST(WorkbenchObject, PatchFileKeepsTheLastByteOfAnAddress)
{
    TAsmContext context;
    auto list = Assemble(context, "  ORG 8000H\n  DB 1,2\n  ORG 0AH\n  DB 0FFH\n  ORG 8001H\n  DB 9\n");
    // The 9 replaces the 2 at 8001 where that address first appeared, so the lines keep the order
    // of first use and are not sorted.
    EXPECT_EQ(PatchText(*list), "8000=01\r\n8001=09\r\n000A=FF\r\n");
}

TEST(WorkbenchObject, LinkImageLeavesOutStorageAndEndsWithFourZeros)
{
    TAsmContext context;
    auto three = Assemble(context, "  ORG 7000H\n  LD A,41H\n  RET\n  DS 5\n");
    // DS 5 adds nothing here; the four zeros are the image's own ending.
    EXPECT_EQ(LinkProgramImage(*three), (std::vector<uint8_t>{0x3E, 0x41, 0xC9, 0, 0, 0, 0}));
    TAsmContext other;
    auto storage = Assemble(other, "  ORG 7000H\n  DEFS 3\n  ds 2\n");
    EXPECT_EQ(LinkProgramImage(*storage), (std::vector<uint8_t>(4, 0)));
}

TEST(WorkbenchFiles, NameValueListsReplaceInPlaceAndIgnoreCase)
{
    TNameValueList values;
    values.SetText("a=1\nplain line\nB=2\n");
    values.SetValue("b", "3");
    values.SetValue("c", "4");
    // Setting b finds B, keeps its place and takes the new spelling. The unknown c goes to the
    // end, and the line without an equals sign survives unchanged.
    EXPECT_EQ(values.Text(), "a=1\r\nplain line\r\nb=3\r\nc=4\r\n");
    EXPECT_EQ(values.Value("A"), "1");
    EXPECT_EQ(values.Value("plain line"), std::nullopt);
}

}  // namespace
