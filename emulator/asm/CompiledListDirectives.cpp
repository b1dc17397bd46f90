// The directives of pass 1: data, storage, origin, EQU, GLOBAL, INCLUDE and the listing-only ones.
#include "AsmFiles.h"
#include "AsmSyntax.h"
#include "AsmText.h"
#include "CompiledList.h"

#include <algorithm>

using namespace asmtext;

namespace {

// FSources also holds the source itself, so the test in DirInclude lets 16 files nest and refuses
// the next one; this also stops a file that includes itself.
constexpr int MaxIncludeDepth = 16;
// Counted over all files together, so a file included twice counts twice.
constexpr size_t MaxSourceLines = 1000000;
constexpr int32_t MaxAddress = 0xFFFF;

// Tab is missing here because OperandField removes tabs and remembers their places in TabBefore.
bool IsWordBoundary(char C) { return C == ' ' || C == ':' || C == ',' || C == ';' || C == '\'' || C == '"'; }

}  // namespace

// The word is compared in upper case, so sources may use any case. A word that matches no branch
// does nothing and reports nothing.
void TCompiledList::DoDirective() {
    const std::string Dir = UpperCase(TrimView(FParts.PartCMD));
    auto Banner = [&](const char* Text) {
        if (ReportInfo && OnCompileMessage) InfoMsg(std::string(Text) + "\t" + CurText, true);
    };
    // Must run before the operands are read: with a label in front, PartArg1 holds the label until
    // TakeLabelFromFirstOperand has shifted the fields.
    auto LabelFirst = [&] {
        TakeLabelFromFirstOperand();
        DefineLineLabel();
    };

    if (Dir == "DM" || Dir == "DEFM") {
        Banner("Pseudo OPC [DEFM] ");
        LabelFirst();
        DirDefm();
    } else if (Dir == "DB" || Dir == "DEFB") {
        Banner("Pseudo OPC [DB]   ");
        LabelFirst();
        DirData(DirCodeDB, 1);
    } else if (Dir == "DS" || Dir == "DEFS") {
        Banner("Pseudo OPC [DS]    ");
        LabelFirst();
        DirStorage();
    } else if (Dir == "DW" || Dir == "DEFW") {
        Banner("Pseudo OPC [DW]    ");
        LabelFirst();
        DirData(DirCodeDW, 2);
    } else if (Dir == "EQU") {
        // EQU skips LabelFirst because DirEqu expects the unshifted layout, the name in PartArg1
        // and the value in PartArg2.
        Banner("Pseudo OPC [EQU]  ");
        DirEqu();
    } else if (Dir == "ORG") {
        Banner("Pseudo OPC [ORG]   ");
        LabelFirst();
        // The origin must have a value now: ORG makes no record for pass 2, so a name defined
        // further down is an error here.
        int32_t Value = 0;
        if (!OperandValue(FParts.PartArg1, Value))
            ErrorMsg("ORG Value Error");
        else if (Value < 0 || Value > MaxAddress)
            ErrorMsg("Address out of range [0000..FFFF]: ORG " + Hex4(Value));
        else
            SetDollar(Value);
    } else if (Dir == "PSECT") {
        Banner("Pseudo OPC [PSECT] ");
        // Only the operand "abs" changes anything; PSECT with another operand is merely announced.
        if (EqualNoCase(TrimView(FParts.PartArg1), "abs")) {
            IsRelative = false;
            FDollar = -2;
        }
    } else if (Dir == "GLOBAL") {
        Banner("Pseudo OPC [GLOBAL]");
        const std::string Name = Trim(FParts.PartArg1);
        // A name already in the global table keeps its entry. Otherwise the value is the one the
        // local table gives at this line, not a later one.
        if (!Name.empty() && !FContext.GlobalTable.LabelExists(Name))
            FContext.GlobalTable.AddLabel(Name, FContext.LocalLabels.GetLabel(Name));
    } else if (Dir == "EJECT") {
        Banner("Pseudo OPC [EJECT] ");
    } else if (Dir == "NAME") {
        Banner("Pseudo OPC [NAME]  ");
    } else if (Dir == "TITLE") {
        Banner("Pseudo OPC [TITLE]  ");
    } else if (Dir == "INCLUDE") {
        Banner("Pseudo OPC [INCLUDE]  ");
        DirInclude();
    }
}

// For "TAB DS 5" the split leaves "TAB" in PartArg1 and "5" in PartArg2; afterwards PartLBL is
// "TAB" and PartArg1 is "5". Call it once per line, because DirectiveSecond stays set and a second
// call would move the operand into the label.
void TCompiledList::TakeLabelFromFirstOperand() {
    if (!FParts.DirectiveSecond) return;
    FParts.PartLBL = FParts.PartArg1;
    FParts.PartArg1 = FParts.PartArg2;
    FParts.PartArg2.clear();
}

// Reads the raw line instead of PartArg1 and PartArg2, since a data line can have more than two
// items. Tabs are dropped from the result, also inside strings.
std::string TCompiledList::OperandField() const {
    // The line without tabs; TabBefore marks where a tab was, which still separates words.
    std::string Line;
    // Has one entry more than Line: the last one tells whether a tab ended the line, so
    // TabBefore[End] is valid even at the end.
    std::vector<bool> TabBefore;
    bool Tab = false;
    for (char C : CurText) {
        if (C == '\t') {
            Tab = true;
            continue;
        }
        Line += C;
        TabBefore.push_back(Tab);
        Tab = false;
    }
    TabBefore.push_back(Tab);

    // The comment starts at the first ";" that is not inside the first quoted string.
    size_t Open = Line.find_first_of("'\"");
    // A quote that is never closed leaves Close at npos; nothing then counts as quoted and the
    // first ";" starts the comment.
    size_t Close = Open == std::string::npos ? Open : Line.find(Line[Open], Open + 1);
    for (size_t I = 0; I < Line.size(); ++I) {
        bool Quoted = Open != std::string::npos && Close != std::string::npos && Open < I && I < Close;
        if (Line[I] == ';' && !Quoted) {
            Line.resize(I);
            break;
        }
    }

    // The text after the directive word. The word must stand alone, so that a label such as
    // DBUF before DB is not taken for it.
    const std::string& Word = FParts.PartCMD;
    size_t Found = std::string::npos;
    // With tabs removed, "DBUF, tab, DB, tab, 1" reads "DBUFDB1". The match at 0 fails because "U"
    // follows it; the match at 4 has a tab before it and one after it, so the field is "1".
    for (size_t Pos = Line.find(Word); Pos != std::string::npos; Pos = Line.find(Word, Pos + 1)) {
        size_t End = Pos + Word.size();
        bool Before = Pos == 0 || TabBefore[Pos] || IsWordBoundary(Line[Pos - 1]);
        bool After = End == Line.size() || TabBefore[End] || IsWordBoundary(Line[End]);
        if (Before && After) {
            Found = Pos;
            break;
        }
    }
    // No occurrence stands alone, for example when "(" follows directly: the first occurrence is
    // used instead.
    if (Found == std::string::npos) Found = Line.find(Word);
    if (Found == std::string::npos) return {};
    return Trim(std::string_view(Line).substr(Found + Word.size()));
}

TCmpInst& TCompiledList::NewRecord(int32_t Code) {
    // The first record of a line fixes the texts that its later records share, so PartArg1 and
    // PartArg2 must have their final layout by then.
    if (!FLineTexts.Made)
        FLineTexts = {true, CurText, FParts.PartArg1, FParts.PartArg2, FParts.PartCOM};
    // FOwned is a deque, so adding at its end leaves the pointers in FItems and FDataRecord valid;
    // a vector would break them when it grows.
    TCmpInst& Rec = FOwned.emplace_back();
    FItems.push_back(&Rec);
    Rec.OrigCmd = FLineTexts.Text;
    Rec.OrigLine = CurLine;
    Rec.OrigFile = CurFile;
    Rec.CMDIDX = Code;
    Rec.Instruct = FParts.PartCMD;
    // The address of the first byte, so the record must be made before the location counter moves
    // past it.
    Rec.Addr = GetDollar();
    Rec.AddrHex = Hex4(Rec.Addr);
    Rec.Label1Exp = FLineTexts.Arg1;
    Rec.Label2Exp = FLineTexts.Arg2;
    Rec.Comments = FLineTexts.Comment;
    return Rec;
}

void TCompiledList::AppendDataByte(uint8_t Byte, int32_t Code) {
    // A record holds at most four bytes: DB 1,2,3,4,5 gives one record of four and one of one,
    // four addresses later. A pass 2 placeholder is never extended, and Code matters only when a
    // record is opened.
    if (!FDataRecord || FDataRecord->ByteCnt >= 4 || FDataRecord->Status == TCompileStatus::csCMDPASS2)
        FDataRecord = &NewRecord(Code);
    FDataRecord->Bytes[FDataRecord->ByteCnt++] = Byte;
    FDataRecord->Status = TCompileStatus::csCMDOK;
    SetDollar(GetDollar() + 1);
}

void TCompiledList::AppendPlaceholder(int32_t Code, int Width, const std::string& Expr, const std::string& Name) {
    // A placeholder always opens its own record: pass 2 writes its value from byte 0.
    FDataRecord = &NewRecord(Code);
    for (int I = 0; I < Width; ++I) {
        // The zeros reserve the room, so that later addresses are right before the value is known.
        FDataRecord->Bytes[FDataRecord->ByteCnt++] = 0;
        SetDollar(GetDollar() + 1);
    }
    FDataRecord->Status = TCompileStatus::csCMDPASS2;
    FDataRecord->Label1Exp = Expr;
    FDataRecord->Label2Exp = Name;
}

void TCompiledList::DirDefm() {
    const std::string Field = OperandField();
    if (!IsQuoted(Field, "''") && !IsQuoted(Field, "\"\"")) {
        ErrorMsg("Error DEFM Arg1 Not in \"\"");
        return;
    }
    for (size_t I = 1; I + 1 < Field.size(); ++I) AppendDataByte(static_cast<uint8_t>(Field[I]), DirCodeDEFM);
}

void TCompiledList::DirData(int32_t Code, int Width) {
    const std::string Field = OperandField();
    // Item by item from a moving start: a line of many items is read once.
    std::string_view Rest(Field);
    for (;;) {
        Rest = TrimView(Rest);
        // Blank and colon separate items as well as the comma. Rest is trimmed first, or a leading
        // blank would be taken for a separator.
        const size_t Cut = SplitPosition(Rest, ", :");
        const std::string Item = Trim(Rest.substr(0, Cut));
        // An empty item ("DB 1 ,2") names no value.
        if (!Item.empty()) {
            int32_t Value = 0;
            if (OperandValue(Item, Value)) {
                // Low byte first, higher bits dropped: DW 1234h gives 34h, 12h. Words of two bytes
                // fill a record of four evenly, so none is divided between records.
                AppendDataByte(static_cast<uint8_t>(Value), Code);
                if (Width == 2) AppendDataByte(static_cast<uint8_t>(Value >> 8), Code);
            } else {
                // Any failure to evaluate is put off to pass 2, not only a missing name.
                AppendPlaceholder(Code, Width, Item, "");
            }
        }
        // A separator at the very end, as in "DB 1,", adds no item.
        if (Cut == std::string_view::npos || Cut + 1 >= Rest.size()) break;
        Rest.remove_prefix(Cut + 1);
    }
}

// The count must be known in pass 1, as later addresses depend on it. At FFF0h there is room for
// 65536 - 65520 = 16 bytes, so 16 is accepted and 17 refused. A count of zero or less stores
// nothing.
void TCompiledList::DirStorage() {
    int32_t Count = 0;
    // Storage past the end of the address space is refused before it is made: it could only
    // exhaust memory and fail at the object.
    if (!OperandValue(FParts.PartArg1, Count) || (Count > 0 && Count > MaxAddress + 1 - std::max(GetDollar(), 0))) {
        ErrorMsg("AddStorage Value Error");
        return;
    }
    int32_t Fill = 0;
    // A fill that is not zero, or cannot be evaluated, only brings a warning; the storage is made
    // all the same.
    if (!Trim(FParts.PartArg2).empty() && !(OperandValue(FParts.PartArg2, Fill) && Fill == 0))
        WarningMsg("DEFS fill [" + Trim(FParts.PartArg2) + "] ignored: storage is filled with zeros");
    for (int32_t I = 0; I < Count; ++I) AppendDataByte(0, -1);
}

void TCompiledList::DirEqu() {
    const std::string Name = Trim(FParts.PartArg1);
    if (Name.empty()) {
        ErrorMsg("Invalid Label or Syntax Error");
        return;
    }
    WarnOnNameClash(Name);
    int32_t Value = 0;
    if (OperandValue(FParts.PartArg2, Value)) {
        SetLabel(Name, Value);
        return;
    }
    // This record has no bytes and leaves the location counter alone; it only carries the
    // expression and the name to pass 2.
    FDataRecord = &NewRecord(DirCodeEQU);
    FDataRecord->Status = TCompileStatus::csCMDPASS2;
    FDataRecord->Label1Exp = Trim(FParts.PartArg2);
    FDataRecord->Label2Exp = Name;
}

// Only queues the file: its lines are assembled after this directive returns. Without an AsmFolder
// every INCLUDE is refused.
void TCompiledList::DirInclude() {
    std::string Name = StripPair(StripPair(TrimView(FParts.PartArg1), "''"), "\"\"");
    if (FSources.size() > size_t{MaxIncludeDepth}) {
        ErrorMsg("INCLUDE Nested Too Deeply --> " + Name);
        return;
    }
    std::optional<std::filesystem::path> Path;
    if (!FContext.AsmFolder.empty()) Path = asmfiles::ResolveInFolder(FContext.AsmFolder, Name);
    if (!Path) {
        ErrorMsg("INCLUDE File Name Refused --> " + Name);
        return;
    }
    std::optional<std::string> Text = asmfiles::ReadTextFile(*Path);
    if (!Text) {
        ErrorMsg("INCLUDE File Not Found --> " + Name);
        return;
    }
    std::vector<std::string> Lines = SplitLines(*Text);
    if (FLinesRead + Lines.size() > MaxSourceLines) {
        ErrorMsg("INCLUDE Source Too Large --> " + Name);
        return;
    }
    FLinesRead += Lines.size();
    // This may reallocate FSources, so no reference to a TSource may be kept across a directive.
    FSources.push_back({TSharedText(Name), std::move(Lines), 0});
}
