// TCompiledList: the two-pass Z80 assembler and its result, a list of assembled records.
//
// One list serves one assembly: create it with the shared TAsmContext, call MakeAbsolute and
// Compile2, then read the records and getcompilationastext. It never throws to its caller; every
// problem is reported through OnCompileMessage and counted in Errors. ISError tells errors from
// information; ISWarning marks a result the source may not mean (never counted as an error). The
// project linker also uses a list as a view of the records of several others (AddRecordsOf),
// which then stay owned by those.
#pragma once

#include "AsmContext.h"
#include "SharedText.h"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

enum class TCompileStatus { csNew,
                            csCMDONLY,
                            csCMDPASS2,
                            csCMDOK,
                            csCMDERROR };

// Directive codes kept in TCmpInst::CMDIDX of data records.
constexpr int32_t DirCodeDEFM = 0;
constexpr int32_t DirCodeDB = 1;
constexpr int32_t DirCodeDW = 3;
constexpr int32_t DirCodeEQU = 4;

struct TCmpInst {
    TSharedText OrigCmd;   // the source line as written
    int32_t OrigLine = 0;  // in its own file
    TSharedText OrigFile;  // the INCLUDE file the line is from; empty for the source itself
    int32_t CMDIDX = -1;   // 1-based table entry, or a directive code, or -1
    std::string Instruct;
    int32_t Addr = 0;
    std::string AddrHex;
    int32_t ByteCnt = 0;
    std::array<uint8_t, 4> Bytes{};
    TSharedText Label1Exp;
    TSharedText Label2Exp;
    bool HasLabel = false;
    TSharedText Comments;
    TCompileStatus Status = TCompileStatus::csNew;
};

// The pieces SplitLine finds in one source line.
struct TLineParts {
    std::string PartLBL;
    std::string PartCMD;
    std::string PartArg1;
    std::string PartArg2;
    std::string PartCOM;
    bool DirectiveSecond = false;  // layout "label DIRECTIVE operand"
};

class TCompiledList {
public:
    using TMessageEvent = std::function<void(TCompiledList& Sender, const std::string& Mes)>;
    using TProgressEvent = std::function<void(TCompiledList& Sender, int Pass, int Position, int MaxPos)>;

    explicit TCompiledList(TAsmContext& Context);
    TCompiledList(const TCompiledList&) = delete;
    TCompiledList& operator=(const TCompiledList&) = delete;

    void Compile2(std::string_view Txt);
    void DoPass2(bool IsLinking);
    std::string getcompilationastext() const;
    void MakeAbsolute(int32_t NewDollar) { LastDollar = NewDollar; }

    int32_t GetDollar();
    void SetDollar(int32_t V);
    // The location counter as it stands, without resolving an unset origin.
    int32_t RawDollar() const { return FDollar; }

    int Errors() const { return FErrors; }
    bool ErrorsFound() const { return FErrorsFound; }
    bool ISError() const { return FISError; }
    bool ISWarning() const { return FISWarning; }
    int Warnings() const { return FWarnings; }

    TMessageEvent OnCompileMessage;
    TProgressEvent OnCompileProgress;
    bool IsProject = false;
    bool IsRelative = true;
    // False: information lines are not even built (a command-line build wants only errors).
    bool ReportInfo = true;

    // The records, in order.
    const std::vector<TCmpInst*>& Items() const { return FItems; }
    // Appends the records of Other without taking them over, and adds its error count.
    void AddRecordsOf(const TCompiledList& Other);

    // Whether Cmd (trimmed, any case) is the mnemonic of a table entry or a directive.
    static bool ISKeyword(std::string_view Cmd);
    // Splits one source line into PartLBL, PartCMD, operands and comment; false when the line
    // yields nothing (a comment line, or a syntax error, which is reported).
    bool SplitLine(std::string_view Line);
    const TLineParts& Parts() const { return FParts; }

    // The value of an operand text: character literals, the number notations, labels, "$", then
    // the evaluator. False when there is no value (Value is then LabelNotFound when a name was
    // missing).
    bool OperandValue(std::string_view Text, int32_t& Value) const;

private:
    // One pass-1 step for the current line.
    void CompileLine();
    bool MatchInstruction();
    bool MatchOperand(std::string_view Source, std::string_view Pattern) const;
    std::string PickOperand(const TCmpInst& Rec) const;
    void EncodeInstruction(TCmpInst& Rec);
    enum class TFill { Done,
                       Unknown,
                       OutOfRange };
    TFill FillOperand(TCmpInst& Rec, std::string& Missing) const;
    void Pass2Instruction(TCmpInst& Rec, const std::string& PassName, bool IsLinking);
    void Pass2Data(TCmpInst& Rec, const std::string& PassName, bool IsLinking);
    void Pass2BitCommand(TCmpInst& Rec);

    // Directives.
    void DoDirective();
    void TakeLabelFromFirstOperand();
    std::string OperandField() const;
    void DirData(int32_t Code, int Width);
    void DirDefm();
    void DirStorage();
    void DirEqu();
    void DirInclude();
    void AppendDataByte(uint8_t Byte, int32_t Code);
    void AppendPlaceholder(int32_t Code, int Width, const std::string& Expr, const std::string& Name);
    TCmpInst& NewRecord(int32_t Code);

    void DefineLineLabel();
    void SetLabel(std::string_view Name, int32_t Value);
    bool LabelKnown(std::string_view Name) const;
    int32_t LabelValue(std::string_view Name) const;

    void InfoMsg(const std::string& Text, bool Numbered);
    void ErrorMsg(const std::string& Text);
    void WarningMsg(const std::string& Text);
    std::string Where() const;
    void WarnOnNameClash(std::string_view Name);
    void DoMessage(const std::string& Mes);
    void DoProgress(int Pass, int Position, int MaxPos);

    TAsmContext& FContext;
    std::deque<TCmpInst> FOwned;    // records made by this list
    std::vector<TCmpInst*> FItems;  // the records in order (own or another list's)

    int32_t FDollar = -1;
    int32_t LastDollar = -1;
    int FErrors = 0;
    int FWarnings = 0;
    bool FErrorsFound = false;
    bool FISError = false;
    bool FISWarning = false;

    // Parsing and pass-1 state of the current line.
    TLineParts FParts;
    int CurLine = 0;
    TSharedText CurFile;  // empty: the source itself
    std::string CurText;
    int32_t CMDIDX = -1;
    bool CheckAtPass2 = false;
    int32_t FLineDollar = -1;         // FDollar at the start of the line
    TCmpInst* FDataRecord = nullptr;  // the data record that bytes of this line go to
    // The texts of the current line that its records share; made by its first record.
    struct TLineTexts {
        bool Made = false;
        TSharedText Text, Arg1, Arg2, Comment;
    } FLineTexts;

    // The files being read, the source first and the innermost INCLUDE last: an INCLUDE reads
    // its file before the next line of the one that names it.
    struct TSource {
        TSharedText Name;  // empty for the source itself
        std::vector<std::string> Lines;
        size_t Next = 0;  // index of the next line to assemble
    };
    std::vector<TSource> FSources;
    size_t FLinesRead = 0;  // of all files so far

    // Label names as written, by their significant part, for the six-character clash warning.
    std::unordered_map<std::string, std::string> FNamesWritten;
};
