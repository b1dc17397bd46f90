/*
 * Assembles source text into a list of records, then fills in operands that were unknown at first.
 * Compile2 takes lines from a stack of sources; CompileLine splits each one, defines its label and
 * makes the instruction's record, moving the location counter on. DoPass2 returns to records that
 * are not yet complete; Compile2 skips it for a relative file. The counter FDollar is mirrored in
 * the label DOLLAR, and labels live in the shared context, so a new Compile2 clears the local
 * table for everyone using that context.
 */
#include "CompiledList.h"

#include "AsmSyntax.h"
#include "AsmText.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <exception>

namespace {

const std::string Rule(57, '-');

std::string NowText() {
    std::time_t Now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm Local{};
    localtime_r(&Now, &Local);
    char Buffer[64];
    std::strftime(Buffer, sizeof Buffer, "%Y-%m-%d  %H:%M:%S", &Local);
    return Buffer;
}

}  // namespace

TCompiledList::TCompiledList(TAsmContext& Context) : FContext(Context) {}

// --- location counter -----------------------------------------------------------------------

int32_t TCompiledList::GetDollar() {
    // -1 means that no location is set yet, and reading the counter settles it. With LastDollar at
    // 8192 the file goes on from 8192 and counts as placed.
    if (FDollar == -1) {
        IsRelative = true;
        if (LastDollar >= 0) {
            SetDollar(LastDollar);
            IsRelative = false;
        } else if (IsProject) {
            // A project file with no origin before it is placed from 0 and stays relative; the
            // linker completes it. (Left at -1 its first record would sit at address FFFFFFFF.)
            SetDollar(0);
        }
    }
    // Outside a project a file without a location starts at 0 and is absolute, so pass 2 runs for
    // it.
    if (!IsProject && FDollar < 0) {
        SetDollar(0);
        IsRelative = false;
    }
    return FDollar;
}

void TCompiledList::SetDollar(int32_t V) {
    FDollar = V;
    SetLabel("DOLLAR", V);
}

// --- label rules ----------------------------------------------------------------------------

void TCompiledList::SetLabel(std::string_view Name, int32_t Value) {
    FContext.LocalLabels.AddLabel(Name, Value);
    // The global table is updated only if it already holds the name, so this call never makes a
    // name global.
    if (FContext.GlobalTable.LabelExists(Name)) FContext.GlobalTable.AddLabel(Name, Value);
}

bool TCompiledList::LabelKnown(std::string_view Name) const {
    return FContext.LocalLabels.LabelExists(Name) || FContext.GlobalTable.LabelExists(Name) ||
           FContext.SymbolLabels.LabelExists(Name);
}

int32_t TCompiledList::LabelValue(std::string_view Name) const {
    // The first table that holds the name decides: a local label hides a global one, and both hide
    // one from the symbol file.
    for (const TLabelTable* Table : {&FContext.LocalLabels, &FContext.GlobalTable, &FContext.SymbolLabels})
        if (Table->LabelExists(Name)) return Table->GetLabel(Name);
    return LabelNotFound;
}

// --- messages -------------------------------------------------------------------------------

void TCompiledList::InfoMsg(const std::string& Text, bool Numbered) {
    FISError = false;
    FISWarning = false;
    if (!ReportInfo || !OnCompileMessage) return;
    if (!Numbered) {
        DoMessage("\t\t" + Text);
        return;
    }
    char Number[16];
    std::snprintf(Number, sizeof Number, "%4d) ", CurLine);
    DoMessage("\t\t\t" + std::string(Number) + Text);
}

// " at line:N", and the INCLUDE file the line is from.
std::string TCompiledList::Where() const {
    std::string Text = "\t\t at line:" + std::to_string(CurLine);
    if (!CurFile.empty()) Text += " of " + CurFile;
    return Text;
}

void TCompiledList::ErrorMsg(const std::string& Text) {
    FErrorsFound = true;
    ++FErrors;
    FISError = true;
    FISWarning = false;
    std::string Mes = "(";
    Mes += std::to_string(FErrors);
    Mes += ") ";
    Mes += Text;
    Mes += Where();
    DoMessage(Mes);
}

void TCompiledList::WarningMsg(const std::string& Text) {
    ++FWarnings;
    FISError = false;
    FISWarning = true;
    DoMessage("WARNING: " + Text + Where());
}

void TCompiledList::DoMessage(const std::string& Mes) {
    if (OnCompileMessage) OnCompileMessage(*this, Mes);
}

void TCompiledList::DoProgress(int Pass, int Position, int MaxPos) {
    if (OnCompileProgress) OnCompileProgress(*this, Pass, Position, MaxPos);
}

// --- the passes -----------------------------------------------------------------------------

void TCompiledList::Compile2(std::string_view Txt) {
    FContext.LocalLabels.Clear();
    // Clearing removed DOLLAR too, and GetDollar writes it only when it has to choose a location,
    // so it is stored again here.
    SetLabel("DOLLAR", GetDollar());
    FErrorsFound = false;
    FErrors = 0;
    FWarnings = 0;
    FNamesWritten.clear();
    FSources.clear();
    FSources.push_back({TSharedText(), asmtext::SplitLines(Txt), 0});
    FLinesRead = FSources.back().Lines.size();

    for (const std::string& Line : {std::string(), Rule, std::string(),
                                    std::string("        NEWBRAIN INTERNAL ASSEMBLER / DISASSEMBLER"), std::string(),
                                    "        " + NowText(), std::string(), Rule, std::string(),
                                    std::string("                 PASS 1"), std::string(), Rule, std::string()})
        InfoMsg(Line, false);

    // The top source is read until it is used up, then the one below goes on where it stopped.
    // --Position cancels the loop's own step, so only lines are counted.
    for (int Position = 1; !FSources.empty(); ++Position) {
        TSource& Source = FSources.back();
        if (Source.Next == Source.Lines.size()) {
            FSources.pop_back();
            --Position;
            continue;
        }
        CurFile = Source.Name;
        CurLine = static_cast<int>(Source.Next) + 1;
        // Next moves on before the line is compiled, so a line that throws is reported once and
        // not read again.
        CurText = std::move(Source.Lines[Source.Next++]);
        try {
            CompileLine();
        } catch (const std::exception& Error) {
            ErrorMsg(std::string("Exception -->") + Error.what());
        }
        DoProgress(1, Position, static_cast<int>(FLinesRead));
    }
    CurFile = TSharedText();

    if (IsRelative)
        InfoMsg("****** File is Relative Skipp Pass 2 - Linker needed ******", false);
    else
        DoPass2(false);

    InfoMsg("", false);
    InfoMsg(Rule, false);
    InfoMsg(FErrorsFound ? "                 COMPILING ENDED WITH " + std::to_string(FErrors) + " ERRORS"
                         : std::string("                 COMPILING ENDED OK"),
            false);
    InfoMsg(Rule, false);

    if (!FItems.empty()) SetDollar(FItems.back()->Addr + FItems.back()->ByteCnt);
}

void TCompiledList::CompileLine() {
    // A label stands for the address where its line began, so that is kept before the counter
    // moves: with 100 here and a 3-byte record, the label is 100 and the counter ends at 103.
    FLineDollar = FDollar;
    FDataRecord = nullptr;
    FLineTexts = {};
    if (!SplitLine(asmtext::TrimView(CurText))) return;
    if (!FParts.PartCMD.empty()) {
        if (asmsyntax::IsDirective(FParts.PartCMD)) {
            DoDirective();
        } else if (MatchInstruction()) {
            // The label comes before encoding so that an operand may name its own line, as in
            // "LOOP: JR LOOP".
            DefineLineLabel();
            TCmpInst& Rec = NewRecord(CMDIDX);
            EncodeInstruction(Rec);
            if (CheckAtPass2) Rec.Status = TCompileStatus::csCMDPASS2;
            SetDollar(GetDollar() + Rec.ByteCnt);
        }
    }
    // Serves lines that hold only a label, or whose command left the label unused; after an
    // instruction PartLBL is already empty and this does nothing.
    DefineLineLabel();
}

// Compares the full spellings of names that share a key. After "COUNTER1", "COUNTER2" has the same
// key COUNTE and gives a warning; "counter1" does not. The first spelling stays the reference.
void TCompiledList::WarnOnNameClash(std::string_view Name) {
    std::string Written;
    for (char C : asmtext::TrimView(Name))
        if (C != ':') Written += C;
    const std::string Key = asmtext::UpperCase(TLabelTable::NormaliseName(Written));
    auto [It, Added] = FNamesWritten.try_emplace(Key, Written);
    if (!Added && !asmtext::EqualNoCase(It->second, Written))
        WarningMsg("Label [" + Written + "] is the label [" + It->second +
                   "]: only the first six characters of a label count");
}

void TCompiledList::DefineLineLabel() {
    if (FParts.PartLBL.empty()) return;
    // A label must not read as a number: "10" and "BEACH" are refused, the second as a hexadecimal
    // literal.
    if (asmsyntax::DecimalLiteral(FParts.PartLBL) || asmsyntax::HexLiteral(FParts.PartLBL)) {
        ErrorMsg("Invalid Label or Syntax Error");
    } else {
        WarnOnNameClash(FParts.PartLBL);
        SetLabel(FParts.PartLBL, FLineDollar != -1 ? FLineDollar : GetDollar());
    }
    FParts.PartLBL.clear();
}

void TCompiledList::DoPass2(bool IsLinking) {
    const std::string PassName = IsLinking ? "PASS 3 [LINKING]" : "PASS 2";
    for (const std::string& Line : {Rule, std::string(), std::string(17, ' ') + PassName, std::string(), Rule, std::string()})
        InfoMsg(Line, false);

    for (TCmpInst* Rec : FItems) {
        CurLine = Rec->OrigLine;
        CurFile = Rec->OrigFile;
        if (Rec->Status == TCompileStatus::csCMDOK) continue;
        FParts.PartCMD = Rec->Instruct;
        FParts.PartArg1 = Rec->Label1Exp;
        FParts.PartArg2 = Rec->Label2Exp;
        // An expression that reads DOLLAR must see the address of its own record, not the end of
        // the program.
        SetDollar(Rec->Addr);
        if (Rec->Status == TCompileStatus::csCMDONLY) {
            InfoMsg(PassName + ": Get Command Variable --> " + Rec->OrigCmd, true);
            Pass2Instruction(*Rec, PassName, IsLinking);
        } else if (Rec->Status == TCompileStatus::csCMDPASS2) {
            InfoMsg(PassName + ": Replace Variable --> " + Rec->OrigCmd, true);
            if (asmsyntax::IsDirective(Rec->Instruct))
                Pass2Data(*Rec, PassName, IsLinking);
            else
                Pass2BitCommand(*Rec);
        }
    }
    CurFile = TSharedText();
    // The loop moved the counter from record to record; now it goes back to the end of the list. A
    // last record at 259 with 3 bytes gives 262.
    if (!FItems.empty()) SetDollar(FItems.back()->Addr + FItems.back()->ByteCnt);
}

void TCompiledList::Pass2Instruction(TCmpInst& Rec, const std::string& PassName, bool IsLinking) {
    std::string Missing;
    switch (FillOperand(Rec, Missing)) {
    case TFill::Done:
        Rec.Status = TCompileStatus::csCMDOK;
        break;
    case TFill::OutOfRange:
        ErrorMsg("ERROR Relative Command Out Of Range [-126..129]");
        break;
    case TFill::Unknown:
        // In a project the name may still turn up at linking, so pass 2 only notes it and leaves
        // the status alone; the linking pass then tries the record again. Otherwise it is an
        // error.
        if (!IsLinking && IsProject)
            InfoMsg(PassName + ":Expression [" + Missing + "] not found. Check again in PASS 3???", true);
        else
            ErrorMsg(PassName + ":Expression [" + Missing + "] not found!!!!");
        break;
    }
}

void TCompiledList::Pass2Data(TCmpInst& Rec, const std::string& PassName, bool IsLinking) {
    // Starting at 0 means that a failure which does not set LabelNotFound is reported as an
    // invalid expression, not as a missing name.
    int32_t Value = 0;
    if (OperandValue(Rec.Label1Exp, Value)) {
        if (Rec.CMDIDX == DirCodeDB) {
            Rec.Bytes[0] = static_cast<uint8_t>(Value);
        } else if (Rec.CMDIDX == DirCodeDW) {
            // Low byte first: 1234H is stored as 34H, 12H.
            Rec.Bytes[0] = static_cast<uint8_t>(Value);
            Rec.Bytes[1] = static_cast<uint8_t>(Value >> 8);
        } else if (Rec.CMDIDX == DirCodeEQU) {
            SetLabel(Rec.Label2Exp, Value);
        }
        Rec.Status = TCompileStatus::csCMDOK;
    } else if (Value != LabelNotFound) {
        ErrorMsg(PassName + ":Expression [" + Rec.Label1Exp + "] is invalid. OPIDX=" + std::to_string(Rec.CMDIDX));
    } else if (!IsLinking && IsProject) {
        InfoMsg(PassName + ":Expression [" + Rec.Label1Exp + "] not found. Check again in PASS 3 ???", true);
    } else {
        ErrorMsg(PassName + ":Expression [" + Rec.Label1Exp + "] not found!!!!.");
    }
}

std::string TCompiledList::getcompilationastext() const {
    std::string Text;
    char Head[48];
    for (size_t I = 0; I < FItems.size(); ++I) {
        const TCmpInst& Rec = *FItems[I];
        if (I > 0) Text += '\n';
        std::snprintf(Head, sizeof Head, "%3d)   ", Rec.OrigLine);
        Text += Head;
        Text += Rec.AddrHex + " ";
        if (Rec.ByteCnt == 0) Text += '\t';
        // At most four bytes are shown; empty places get three blanks, the width of one printed
        // byte, to keep the columns in line.
        for (int B = 0; B < 4; ++B) {
            if (B < Rec.ByteCnt) {
                std::snprintf(Head, sizeof Head, "%02X ", Rec.Bytes[B]);
                Text += Head;
            } else {
                Text += "   ";
            }
        }
        Text += "\t\t" + Rec.OrigCmd + "\t;" + Rec.Comments;
    }
    return Text;
}

void TCompiledList::AddRecordsOf(const TCompiledList& Other) {
    // Only pointers are copied, so both lists then refer to the same records and a change through
    // one shows in the other.
    FItems.insert(FItems.end(), Other.FItems.begin(), Other.FItems.end());
    FErrors += Other.FErrors;
    FErrorsFound = FErrorsFound || Other.FErrorsFound;
}
