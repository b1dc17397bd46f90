// Matching a source line against the instruction table and producing its bytes.
#include "AsmSyntax.h"
#include "AsmText.h"
#include "CompiledList.h"
#include "InstructionIndex.h"
#include "InstructionTable.h"

#include <cstdio>
#include <cstring>

using namespace asmtext;
using asmsyntax::IndexOperand;
using asmsyntax::IsRegisterName;

namespace {

// Compares exactly, so callers convert the mnemonic to upper case first.
bool IsBitCommand(std::string_view UpperCmd) { return UpperCmd == "BIT" || UpperCmd == "RES" || UpperCmd == "SET"; }

// "LD (IX+d),n" and "LD (IY+d),n": the only forms with two value operands.
bool IsIndexedLoadImmediate(const TInstr& Entry) {
    return (Entry.Opcode[0] == 0xDD || Entry.Opcode[0] == 0xFD) && Entry.Opcode[1] == 0x36;
}

}  // namespace

// Decides by shape only. A value of any size fits "##" and "####" alike, and an undefined name is
// accepted; FillOperand finds out later whether it has a value.
bool TCompiledList::MatchOperand(std::string_view Source, std::string_view Pattern) const {
    if (EqualNoCase(Source, Pattern)) return true;
    if (Pattern.find("##") == std::string_view::npos) return false;
    // Keeps a register from being read as a label name: without this, "LD A,B" could match a
    // pattern with an immediate byte, and "(HL)" one with an address.
    if (IsRegisterName(StripPair(Source, "()"))) return false;
    // Parentheses must agree, because they separate a memory access from an immediate value:
    // "(1234h)" may not match a bare "####".
    if (IsQuoted(Source, "()") != IsQuoted(Pattern, "()")) return false;
    auto SourceIndex = IndexOperand(Source);
    auto PatternIndex = IndexOperand(Pattern);
    // An indexed pattern takes only an index operand of its own register: "(1234h)" is no
    // displacement of IX.
    if (PatternIndex || (SourceIndex && !SourceIndex->Displacement.empty()))
        return PatternIndex && SourceIndex && PatternIndex->Base == SourceIndex->Base;
    return true;
}

// Leaves its result in CMDIDX and CheckAtPass2. EncodeInstruction reads CheckAtPass2, so the line
// must be encoded before the next one is matched.
bool TCompiledList::MatchInstruction() {
    CMDIDX = -1;
    CheckAtPass2 = false;
    const std::string Cmd = UpperCase(TrimView(FParts.PartCMD));
    std::string Arg1 = Trim(FParts.PartArg1);
    const std::string Arg2 = Trim(FParts.PartArg2);
    const int SourceCount = !Arg2.empty() ? 2 : !Arg1.empty() ? 1
                                                              : 0;

    // RST 56 and RST LABEL are matched as the table writes restarts: "RST 38h".
    if (Cmd == "RST" && !asmsyntax::HexLiteral(Arg1)) {
        // Decimal 56 becomes "38H" and 8 becomes "08H"; the comparison ignores case. A label
        // without a value yet leaves Arg1 unchanged.
        std::optional<int32_t> Value = asmsyntax::DecimalLiteral(Arg1);
        if (!Value && LabelKnown(Arg1) && LabelValue(Arg1) != LabelNotFound) Value = LabelValue(Arg1);
        if (Value) {
            // Large enough for a full 32-bit value: eight digits, the H and the terminator.
            char Buffer[16];
            std::snprintf(Buffer, sizeof Buffer, "%02XH", static_cast<uint32_t>(*Value));
            Arg1 = Buffer;
        }
    }

    if (const auto* Candidates = TInstructionIndex::Get().Find(Cmd)) {
        for (const TPatternParts& P : *Candidates) {
            if (P.ArgCount != SourceCount) continue;
            bool Match = P.ArgCount == 0 ||
                         (MatchOperand(Arg1, P.Arg1) && (P.ArgCount < 2 || MatchOperand(Arg2, P.Arg2)));
            // The table has one entry per bit number, so an expression such as 3+4 never equals
            // the pattern text. It is evaluated and compared with the digit: 7 matches '7' - '0'.
            // A value such as 9 matches no entry and ends as an unknown command.
            if (!Match && IsBitCommand(Cmd) && P.ArgCount == 2 && MatchOperand(Arg2, P.Arg2) && !IsRegisterName(Arg1)) {
                int32_t Bit = 0;
                if (OperandValue(Arg1, Bit)) {
                    Match = P.Arg1.size() == 1 && Bit == P.Arg1[0] - '0';
                } else {
                    Match = true;  // the first pattern of this shape for now; pass 2 picks the bit
                    CheckAtPass2 = true;
                }
            }
            if (!Match) continue;
            // CMDIDX counts from 1 while P.Index counts from 0; each use as a table index
            // subtracts the one again.
            CMDIDX = P.Index + 1;
            if (ReportInfo && OnCompileMessage) {
                const char* Pattern = InstructionTable[P.Index].Pattern;
                std::string Mes(1, '[');
                Mes += Pattern;
                Mes += std::strlen(Pattern) < 7 ? "] \t\t=\t" : "] \t=\t";
                Mes += TrimView(CurText);
                if (CheckAtPass2) Mes += " [**PASS2**]";
                InfoMsg(Mes, true);
            }
            return true;
        }
    }
    ErrorMsg("Command Not Found --> " + Trim(CurText));
    return false;
}

// Finds the operand text that holds the value to encode. "LD A,5" gives "5" because A is a
// register, "LD (1234h),A" gives "1234h", and "LD (IX+5),A" gives the displacement "5". When
// neither or both are registers, the first is taken.
std::string TCompiledList::PickOperand(const TCmpInst& Rec) const {
    auto Reduce = [](const std::string& Operand) {
        auto Index = IndexOperand(Operand);
        if (!Index) return Operand;
        return Index->Displacement.empty() ? Index->Base : Index->Displacement;
    };
    const std::string A1 = Reduce(Rec.Label1Exp);
    const std::string A2 = Reduce(Rec.Label2Exp);
    std::string Pick = A1;
    // "(HL)" in "LD (HL),n" names a register as much as "HL" does.
    const bool Reg1 = IsRegisterName(StripPair(A1, "()"));
    const bool Reg2 = IsRegisterName(StripPair(A2, "()"));
    if (Reg1 && !Reg2)
        Pick = A2;
    else if (Reg2 && !Reg1)
        Pick = A1;
    // In "BIT 7,(IX+5)" neither side is a register, so the rule above would pick the bit number 7;
    // the byte to fill in is the displacement 5.
    if (IsBitCommand(UpperCase(TrimView(Rec.Instruct)))) Pick = A2;
    return Trim(StripPair(Pick, "()"));
}

// Writes only the operand bytes; the opcode bytes must already be in place. On Unknown, Missing
// holds the text that had no value.
TCompiledList::TFill TCompiledList::FillOperand(TCmpInst& Rec, std::string& Missing) const {
    const TInstr& Entry = InstructionTable[Rec.CMDIDX - 1];
    const std::string Operand = PickOperand(Rec);
    int32_t Value = 0;
    auto Known = [&](const std::string& Text, int32_t& Out) {
        if (!Text.empty() && OperandValue(Text, Out)) return true;
        Missing = Text;
        return false;
    };

    // The high half of Kind marks the fixed bytes and the low half is the length: 0xD4 is 1101 and
    // 4, so only byte 2 is an operand. An entry with a new Kind needs its own case, or its
    // operands stay zero.
    switch (Entry.Kind) {
    case 0x82:
        if (!Known(Operand, Value)) return TFill::Unknown;
        // Two-byte instructions other than relative jumps take the low byte of the value as it is.
        if (!asmsyntax::IsRelativeJump(Rec.Instruct)) {
            Rec.Bytes[1] = static_cast<uint8_t>(Value);
        } else if (asmsyntax::DecimalLiteral(Operand) || asmsyntax::HexLiteral(Operand) ||
                   Operand.find("-$") != std::string::npos) {
            // JR 5 is a displacement from the instruction, not a target.
            Rec.Bytes[1] = static_cast<uint8_t>(Value - 2);
        } else {
            // For a jump at 100h to a label at 110h the distance is 16 and the byte is 14, since
            // the processor counts from the end of the two-byte instruction. The limits -126 and
            // 129 thus become -128 and 127, the range of a signed byte. The 64-bit subtraction
            // cannot overflow.
            const int64_t Distance = int64_t(Value) - Rec.Addr;
            if (Distance < -126 || Distance > 129) return TFill::OutOfRange;
            Rec.Bytes[1] = static_cast<uint8_t>(Distance - 2);
        }
        return TFill::Done;
    case 0x83:
        if (!Known(Operand, Value)) return TFill::Unknown;
        Rec.Bytes[1] = static_cast<uint8_t>(Value);
        Rec.Bytes[2] = static_cast<uint8_t>(Value >> 8);
        return TFill::Done;
    case 0xC3:
    case 0xD4:
        if (!Known(Operand, Value)) return TFill::Unknown;
        Rec.Bytes[2] = static_cast<uint8_t>(Value);
        return TFill::Done;
    case 0xC4:
        if (IsIndexedLoadImmediate(Entry)) {
            int32_t Immediate = 0;
            // PickOperand gives the displacement here, as neither side is a register; the
            // immediate is read from the second operand directly. Neither byte is written unless
            // both values are known.
            if (!Known(Operand, Value) || !Known(Trim(Rec.Label2Exp), Immediate)) return TFill::Unknown;
            Rec.Bytes[2] = static_cast<uint8_t>(Value);
            Rec.Bytes[3] = static_cast<uint8_t>(Immediate);
            return TFill::Done;
        }
        if (!Known(Operand, Value)) return TFill::Unknown;
        // A word goes in low byte first, as the processor expects it.
        Rec.Bytes[2] = static_cast<uint8_t>(Value);
        Rec.Bytes[3] = static_cast<uint8_t>(Value >> 8);
        return TFill::Done;
    default:  // 0x81, 0xC2: opcode bytes only
        return TFill::Done;
    }
}

void TCompiledList::EncodeInstruction(TCmpInst& Rec) {
    const TInstr& Entry = InstructionTable[Rec.CMDIDX - 1];
    // The length depends on the table entry alone, so later addresses are right even while the
    // operand is unknown.
    Rec.ByteCnt = InstrLength(Entry);
    Rec.Bytes = {};
    // Operand bytes stay zero until FillOperand writes them.
    for (int P = 0; P < Rec.ByteCnt; ++P)
        if (InstrByteFixed(Entry, P)) Rec.Bytes[P] = Entry.Opcode[P];
    std::string Missing;
    const TFill Fill = FillOperand(Rec, Missing);
    if (Fill == TFill::OutOfRange) InfoMsg("ERROR Relative Command Out Of Range [-126..129]", true);
    // Unknown and out of range operands both leave csCMDONLY.
    Rec.Status = Fill == TFill::Done ? TCompileStatus::csCMDOK : TCompileStatus::csCMDONLY;
    // Overrides even a filled operand, because the opcode still belongs to the first pattern of
    // this shape and not to the real bit number.
    if (CheckAtPass2) Rec.Status = TCompileStatus::csCMDPASS2;
}

// Finishes a BIT, RES or SET whose bit number was unknown in pass 1. It works from the record
// alone, since FParts describes another line by now. ByteCnt stays as it was: the entry found in
// pass 1 has the same second operand and so the same length.
void TCompiledList::Pass2BitCommand(TCmpInst& Rec) {
    const std::string Cmd = UpperCase(TrimView(Rec.Instruct));
    const auto* Candidates = TInstructionIndex::Get().Find(Cmd);
    if (!IsBitCommand(Cmd) || !Candidates) {
        ErrorMsg("Error: " + Rec.Instruct + " CMD not found --> " + Rec.OrigCmd);
        return;
    }
    int32_t Bit = 0;
    const bool BitKnown = OperandValue(Rec.Label1Exp, Bit);
    const std::string Operand = Trim(Rec.Label2Exp);
    const auto RecIndex = IndexOperand(Operand);
    for (const TPatternParts& P : *Candidates) {
        // If the bit number is still unknown, every candidate is skipped and the error at the end
        // is reported.
        if (!BitKnown || P.Arg1 != std::to_string(Bit)) continue;
        bool Same = EqualNoCase(P.Arg2, Operand);
        // The texts "(IX+5)" and "(IX+##)" differ, so for indexed operands the base register
        // decides.
        if (!Same && RecIndex) {
            auto PatternIndex = IndexOperand(P.Arg2);
            Same = PatternIndex && PatternIndex->Base == RecIndex->Base;
        }
        if (!Same) continue;
        const TInstr& Entry = InstructionTable[P.Index];
        Rec.Bytes[0] = Entry.Opcode[0];
        Rec.Bytes[1] = Entry.Opcode[1];
        // Indexed forms are prefix, CB, displacement, opcode: the byte that selects the bit comes
        // last.
        if (RecIndex) {
            int32_t Displacement = 0;
            if (OperandValue(RecIndex->Displacement, Displacement))
                Rec.Bytes[2] = static_cast<uint8_t>(Displacement);
            else
                ErrorMsg("Error : Cant evaluate :" + Rec.OrigCmd);
            Rec.Bytes[3] = Entry.Opcode[3];
        }
        Rec.CMDIDX = P.Index + 1;
        Rec.Status = TCompileStatus::csCMDOK;
        return;
    }
    ErrorMsg("Error: " + Rec.Instruct + " CMD not found --> " + Rec.OrigCmd);
}
