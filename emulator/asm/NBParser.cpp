/*
 * Turns the text of an operand expression into a 32-bit value. Evaluate first replaces the dotted
 * operators by single characters, then rewrites hexadecimal, binary, octal and quoted literals as
 * decimal, and only then cuts the text into tokens. The tree evaluator splits the token list at
 * the loosest operator, evaluates the parts recursively in floating point and looks names up in
 * the label table. Two flags, Failed and NotFound, collect problems on the way, so a malformed
 * expression can be told from a missing label at the end.
 */
#include "NBParser.h"

#include "AsmText.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

using namespace asmtext;

namespace {

// Single-byte tokens for the dotted operators (the Latin-1 characters the operator set names).
constexpr char OpShl = '\xB1';  // ±
constexpr char OpShr = '\xA3';  // £
constexpr char OpMod = '\xA5';  // ¥
constexpr char OpNot = '\xA6';  // ¦
constexpr char OpXor = '\xA7';  // §
constexpr char OpGe = '\xAB';   // «
constexpr char OpLe = '\xAC';   // ¬

// The operator characters in precedence order, loosest first.
constexpr char Precedence[] = {'+', '-', '*', '/', '^', '!', OpShl, OpShr, OpMod, '<', '>',
                               '%', '&', OpNot, '\\', '|', OpXor, OpGe, OpLe, '{', '}'};
// One above the highest rank, so Eval also uses it to say that no operator was seen.
constexpr int OperatorCount = sizeof Precedence;

// Dotted source forms and their tokens, in the order they are replaced.
const std::pair<std::string_view, char> DottedOperators[] = {
    {".SHL.", OpShl}, {".SHR.", OpShr}, {".MOD.", OpMod}, {".LT.", '<'}, {".GT.", '>'}, {".GE.", OpGe}, {".LE.", OpLe}, {".NOT.", OpNot}, {".AND.", '\\'}, {".OR.", '|'}, {".XOR.", OpXor}, {".LOW.", '{'}, {".HIGH.", '}'}};

// A result at or below this counts as a missing label, so -1000000 itself cannot be the value of
// an expression.
constexpr double NotFoundLimit = -1000000.0;
// Bounds the recursion: each pair of parentheses and each operator level adds one.
constexpr int MaxNesting = 64;

// The position is the precedence, and no two operators share one. Since '*' is looser than '/',
// 8*3/2 is 8*(3/2), which with whole division is 8, while 8/2*3 is (8/2)*3 = 12.
int OperatorRank(char C) {
    for (int I = 0; I < OperatorCount; ++I)
        if (Precedence[I] == C) return I;
    return -1;
}

bool IsCutChar(char C) { return OperatorRank(C) >= 0 || C == '(' || C == ')'; }

// Value of a one- or two-character quoted literal: first + second * 256.
int QuotedValue(std::string_view Inner) {
    // 'AB' gives 65 + 66 * 256 = 16961, so storing the word low byte first puts A before B. The
    // casts keep characters above 127 from turning negative. Inner must not be empty.
    int Value = static_cast<unsigned char>(Inner[0]);
    if (Inner.size() == 2) Value += static_cast<unsigned char>(Inner[1]) * 256;
    return Value;
}

// A number with a radix suffix (H, B, Q in either case) whose digits all fit the radix.
std::optional<uint32_t> SuffixedNumber(std::string_view Text, char Suffix, unsigned Radix, size_t MinLength) {
    if (Text.size() < MinLength || UpChar(Text.back()) != Suffix) return std::nullopt;
    uint32_t Value = 0;  // wraps to 32 bits, as every value of the assembler does
    for (char C : Text.substr(0, Text.size() - 1)) {
        // 99 stands for a character that is no digit at all; it exceeds every radix used here.
        unsigned Digit = IsDigit(C) ? unsigned(C - '0') : IsHexDigit(C) ? unsigned(UpChar(C) - 'A' + 10)
                                                                        : 99;
        if (Digit >= Radix) return std::nullopt;
        Value = Value * Radix + Digit;
    }
    return Value;
}

// The minimum length keeps a short name such as AH or B from being read as a number. A longer name
// made only of hexadecimal digits and ending in H, such as ADDH, is a number and never reaches the
// label table.
std::optional<std::string> ConvertPiece(std::string_view Piece) {
    if (auto V = SuffixedNumber(Piece, 'H', 16, 3)) return std::to_string(*V);
    if (auto V = SuffixedNumber(Piece, 'B', 2, 2)) return std::to_string(*V);
    if (auto V = SuffixedNumber(Piece, 'Q', 8, 2)) return std::to_string(*V);
    if (Piece.size() >= 3 && Piece.size() <= 4 && Piece.front() == '\'' && Piece.back() == '\'')
        return std::to_string(QuotedValue(Piece.substr(1, Piece.size() - 2)));
    return std::nullopt;
}

// Rewrites every piece between operator characters that is a hexadecimal, binary, octal or
// quoted literal as a decimal number. Operator characters inside single quotes do not cut.
std::string ConvertNotations(const std::string& Expr) {
    std::string Result;
    size_t I = 0;
    while (I < Expr.size()) {
        if (IsCutChar(Expr[I])) {
            Result += Expr[I++];
            continue;
        }
        size_t Start = I;
        bool InQuote = false;
        // Quotes protect operator characters, so '+' in quotes stays one piece and becomes 43.
        while (I < Expr.size() && (InQuote || !IsCutChar(Expr[I]))) {
            if (Expr[I] == '\'') InQuote = !InQuote;
            ++I;
        }
        std::string_view Piece(Expr.data() + Start, I - Start);
        std::string_view Core = TrimView(Piece);
        auto Converted = ConvertPiece(Core);
        if (!Converted) {
            Result += Piece;
            continue;
        }
        // Core is a view into Piece, so the pointer difference is the number of leading blanks.
        // Only the literal is replaced; the blanks around it stay.
        size_t Lead = Core.data() - Piece.data();
        Result += Piece.substr(0, Lead);
        Result += *Converted;
        Result += Piece.substr(Lead + Core.size());
    }
    return Result;
}

enum class TTokenKind { Number,
                        Identifier,
                        Variable,
                        Operator,
                        Open,
                        Close,
                        Semicolon };

// Only the field that belongs to Kind is meaningful; the parentheses and the semicolon use none.
struct TToken {
    TTokenKind Kind;
    double Number = 0;
    std::string Text;  // identifier or variable name
    char Op = 0;
};

bool IsIdentStart(char C) { return IsLetter(C) || C == '_' || C == '@'; }
bool IsIdentChar(char C) { return IsIdentStart(C) || IsDigit(C); }

// Returns false at the first character that fits no token; Tokens then holds just the part before
// it.
bool Tokenize(const std::string& Text, std::vector<TToken>& Tokens) {
    size_t I = 0;
    while (I < Text.size()) {
        char C = Text[I];
        if (C == ' ') {
            ++I;
        } else if (IsDigit(C) || (C == '.' && I + 1 < Text.size() && IsDigit(Text[I + 1]))) {
            size_t Start = I;
            while (I < Text.size() && IsDigit(Text[I])) ++I;
            if (I < Text.size() && Text[I] == '.')
                for (++I; I < Text.size() && IsDigit(Text[I]);) ++I;
            if (I < Text.size() && UpChar(Text[I]) == 'E') {
                // The exponent is taken only if a digit follows, so in "2E" the E is left to
                // become a name of its own.
                size_t J = I + 1;
                if (J < Text.size() && (Text[J] == '+' || Text[J] == '-')) ++J;
                if (J < Text.size() && IsDigit(Text[J])) {
                    I = J;
                    while (I < Text.size() && IsDigit(Text[I])) ++I;
                }
            }
            double Value = 0;
            auto [Ptr, Error] = std::from_chars(Text.data() + Start, Text.data() + I, Value);
            // The whole scanned text must convert; a number too large for a double is refused.
            if (Error != std::errc() || Ptr != Text.data() + I) return false;
            Tokens.push_back({TTokenKind::Number, Value, {}, 0});
        } else if (IsIdentStart(C)) {
            size_t Start = I;
            while (I < Text.size() && IsIdentChar(Text[I])) ++I;
            Tokens.push_back({TTokenKind::Identifier, 0, Text.substr(Start, I - Start), 0});
        } else if (C == '[') {
            // Brackets let a name contain characters that would otherwise end an identifier. A
            // missing "]" or an empty name is an error.
            size_t Close = Text.find(']', I);
            if (Close == std::string::npos) return false;
            std::string Name = Trim(std::string_view(Text).substr(I + 1, Close - I - 1));
            if (Name.empty()) return false;
            Tokens.push_back({TTokenKind::Variable, 0, Name, 0});
            I = Close + 1;
        } else if (OperatorRank(C) >= 0) {
            Tokens.push_back({TTokenKind::Operator, 0, {}, C});
            ++I;
        } else if (C == '(' || C == ')' || C == ';') {
            Tokens.push_back({C == '(' ? TTokenKind::Open : C == ')' ? TTokenKind::Close
                                                                     : TTokenKind::Semicolon,
                              0,
                              {},
                              0});
            ++I;
        } else {
            return false;  // illegal character
        }
    }
    return true;
}

// Evaluates a token range by splitting at the loosest operator outside parentheses.
class TTreeEvaluator {
public:
    // Keeps references only, so the tokens and the label table must outlive the evaluator.
    TTreeEvaluator(const std::vector<TToken>& Tokens, const TLabelTable& Labels) : FTokens(Tokens), FLabels(Labels) {}

    // Once set, it stays set and each further Eval returns 0, so a returned value counts only
    // while this is false.
    bool Failed = false;
    // Does not stop the evaluation; Evaluate reports a missing name even if something else failed
    // too.
    bool NotFound = false;

    // Works on the tokens from Begin up to but not including End.
    double Eval(size_t Begin, size_t End, int Depth) {
        if (Failed || Depth > MaxNesting) return Fail();
        if (Begin >= End) return Fail();
        // The outer pair is removed only if its ")" is the last token; in (1+2)*(3+4) the first
        // "(" closes earlier and both pairs must stay.
        if (FTokens[Begin].Kind == TTokenKind::Open && MatchingClose(Begin, End) == End - 1)
            return Eval(Begin + 1, End - 1, Depth + 1);

        // Parts inside parentheses are skipped here; they are seen when their own range is
        // evaluated.
        int Loosest = OperatorCount;
        int Level = 0;
        for (size_t I = Begin; I < End; ++I) {
            const TToken& T = FTokens[I];
            if (T.Kind == TTokenKind::Open)
                ++Level;
            else if (T.Kind == TTokenKind::Close)
                --Level;
            else if (T.Kind == TTokenKind::Operator && Level == 0)
                Loosest = std::min(Loosest, OperatorRank(T.Op));
        }
        if (Loosest == OperatorCount) return Operand(Begin, End, Depth);
        char Op = Precedence[Loosest];
        if (Op == '%' || Op == '&') return NotFoundLimit;

        // Left fold over the segments between occurrences of Op: the same as splitting at the
        // rightmost occurrence again and again, without the recursion depth.
        std::optional<double> Acc;
        size_t SegBegin = Begin;
        bool First = true;
        Level = 0;
        // Runs one step past the last token to close the final segment. For 10-3-2, Acc goes 10,
        // 7, 5.
        for (size_t I = Begin; I <= End; ++I) {
            bool AtSplit = I == End;
            if (!AtSplit) {
                const TToken& T = FTokens[I];
                if (T.Kind == TTokenKind::Open)
                    ++Level;
                else if (T.Kind == TTokenKind::Close)
                    --Level;
                AtSplit = T.Kind == TTokenKind::Operator && Level == 0 && T.Op == Op;
            }
            if (!AtSplit) continue;
            // An empty segment stays without a value instead of failing, so that Apply can allow a
            // sign in front or a "!" behind.
            std::optional<double> Segment;
            if (SegBegin < I) Segment = Eval(SegBegin, I, Depth + 1);
            if (First)
                Acc = Segment;
            else
                Acc = Apply(Op, Acc, Segment);
            if (Failed) return 0;
            First = false;
            SegBegin = I + 1;
        }
        return Acc ? *Acc : Fail();
    }

private:
    double Fail() {
        Failed = true;
        return 0;
    }

    size_t MatchingClose(size_t Open, size_t End) const {
        int Level = 0;
        for (size_t I = Open; I < End; ++I) {
            if (FTokens[I].Kind == TTokenKind::Open)
                ++Level;
            else if (FTokens[I].Kind == TTokenKind::Close && --Level == 0)
                return I;
        }
        // End never equals End - 1, so callers that compare with the last token treat a missing
        // partner as no match.
        return End;
    }

    double Lookup(const std::string& Name) {
        int32_t Value = FLabels.GetLabel(Name);
        if (Value == LabelNotFound) NotFound = true;
        // The marker value goes on into the arithmetic; the NotFound flag is what makes the result
        // invalid.
        return Value;
    }

    // A number, a [variable], or an identifier with or without an argument list.
    double Operand(size_t Begin, size_t End, int Depth) {
        const TToken& T = FTokens[Begin];
        if (End - Begin == 1 && T.Kind == TTokenKind::Number) return T.Number;
        if (End - Begin == 1 && T.Kind == TTokenKind::Variable) return Lookup(T.Text);
        if (T.Kind != TTokenKind::Identifier) return Fail();
        if (End - Begin == 1) return Lookup(T.Text);
        // NAME(arg; arg): the arguments must be sound expressions; the value is the label's.
        if (FTokens[Begin + 1].Kind != TTokenKind::Open || MatchingClose(Begin + 1, End) != End - 1) return Fail();
        size_t ArgBegin = Begin + 2;
        int Level = 0;
        for (size_t I = ArgBegin; I < End; ++I) {
            const TToken& A = FTokens[I];
            if (A.Kind == TTokenKind::Open)
                ++Level;
            else if (A.Kind == TTokenKind::Close)
                --Level;
            // The last token is the closing parenthesis and ends the final argument as a semicolon
            // would. Empty arguments are skipped, so NAME() is accepted.
            if ((A.Kind == TTokenKind::Semicolon && Level == 0) || I == End - 1) {
                // Evaluated only for the flags: a bad expression or an unknown label in an
                // argument spoils the whole result.
                if (I > ArgBegin) Eval(ArgBegin, I, Depth + 1);
                ArgBegin = I + 1;
            }
        }
        return Lookup(T.Text);
    }

    // Drops the fraction, so -2.7 becomes -2. The limit lies just below 2 to the power 63, because
    // converting a larger double is undefined.
    bool ToInteger(double X, int64_t& Out) {
        if (!std::isfinite(X) || std::fabs(X) >= 9.2e18) {
            Fail();
            return false;
        }
        Out = static_cast<int64_t>(X);
        return true;
    }

    // A side without a value means that nothing stood there. This makes "-5" a negation, while
    // "2*" fails.
    std::optional<double> Apply(char Op, std::optional<double> L, std::optional<double> R) {
        // Each side must be present or absent exactly as asked, which separates two-sided, prefix
        // and postfix operators.
        auto Need = [&](bool Left, bool Right) {
            if (L.has_value() != Left || R.has_value() != Right) Fail();
            return !Failed;
        };
        int64_t A = 0, B = 0;
        switch (Op) {
        case '+':
            if (!R) return Fail();
            return L ? *L + *R : *R;
        case '-':
            if (!R) return Fail();
            return L ? *L - *R : -*R;
        case '*':
            if (!Need(true, true)) return 0;
            return *L * *R;
        case '/':
            if (!Need(true, true)) return 0;
            if (*R == 0) return Fail();
            // Division drops the fraction toward zero, so 7/2 is 3 and -7/2 is -3.
            return std::trunc(*L / *R);
        case '^':
            if (!Need(true, true)) return 0;
            return std::pow(*L, *R);
        // Stands behind its operand, so only the left side may be present. The operand is rounded
        // first, and anything below 2 gives 1.
        case '!': {
            if (!Need(true, false)) return 0;
            double N = std::round(*L);
            if (N > 170) return Fail();  // beyond the range of a real number
            double F = 1;
            for (int I = 2; I <= N; ++I) F *= I;
            return F;
        }
        case OpNot:
        case '{':
        case '}':
            // Prefix operators: of 1234h the low part is 34h and the high part 12h, and NOT 5 is
            // -6. The low and high operators bind tightest, so .LOW.A+1 adds 1 to the low byte of
            // A.
            if (!Need(false, true) || !ToInteger(*R, B)) return 0;
            if (Op == OpNot) return static_cast<double>(~B);
            return static_cast<double>(Op == '{' ? (B & 0xFF) : ((B >> 8) & 0xFF));
        default:
            break;
        }
        if (!Need(true, true) || !ToInteger(*L, A) || !ToInteger(*R, B)) return 0;
        switch (Op) {
        // A shift by 64 or more, or by a negative count, is undefined in C++, so such counts give
        // 0. The detour over unsigned also keeps negative values well defined.
        case OpShl: return (B < 0 || B > 63) ? 0.0 : static_cast<double>(static_cast<int64_t>(static_cast<uint64_t>(A) << B));
        // Shifts as unsigned, so zeros and not copies of the sign come in at the top.
        case OpShr: return (B < 0 || B > 63) ? 0.0 : static_cast<double>(static_cast<uint64_t>(A) >> B);
        case OpMod:
            if (B == 0) return Fail();
            // The remainder takes the sign of the left side: -7 by 3 gives -1. Division by -1
            // always leaves 0 and is answered without the processor's division, which can overflow
            // there.
            return B == -1 ? 0.0 : static_cast<double>(A % B);
        // Comparisons give 1 for true and 0 for false.
        case '<': return A < B;
        case '>': return A > B;
        case OpGe: return A >= B;
        case OpLe: return A <= B;
        case '\\': return static_cast<double>(A & B);
        case '|': return static_cast<double>(A | B);
        case OpXor: return static_cast<double>(A ^ B);
        default: return Fail();
        }
    }

    const std::vector<TToken>& FTokens;
    const TLabelTable& FLabels;
};

// Rejects ")(" as well as unequal counts. Eval and Operand count levels without checking for this,
// so it must run before them.
bool Balanced(const std::vector<TToken>& Tokens) {
    int Level = 0;
    for (const TToken& T : Tokens) {
        if (T.Kind == TTokenKind::Open)
            ++Level;
        else if (T.Kind == TTokenKind::Close && --Level < 0)
            return false;
    }
    return Level == 0;
}

}  // namespace

// When it returns false, Value is LabelNotFound for a missing name and 0 for a malformed
// expression.
bool TNBParser::Evaluate(std::string_view Expr, int32_t& Value) const {
    std::string Text(Expr);
    // Must come before ConvertNotations, which cuts only at single operator characters; in
    // "0FH.SHL.2" the literal would otherwise not stand alone.
    for (auto [Dotted, Token] : DottedOperators) ReplaceAll(Text, Dotted, std::string_view(&Token, 1));
    Text = ConvertNotations(Text);
    // Done after the conversion, so that a tab inside quotes has already become 9 and not 32.
    // Tokenize skips blanks only.
    for (char& C : Text)
        if (C == '\t') C = ' ';

    Value = 0;
    std::vector<TToken> Tokens;
    if (!Tokenize(Text, Tokens) || Tokens.empty() || !Balanced(Tokens)) return false;
    TTreeEvaluator Tree(Tokens, FLabels);
    double Result = Tree.Eval(0, Tokens.size(), 0);
    // The comparison is negated so that a result that is not a number, such as the root of a
    // negative one, also lands here.
    if (Tree.NotFound || (!Tree.Failed && !(Result > NotFoundLimit))) {
        Value = LabelNotFound;
        return false;
    }
    double Truncated = std::trunc(Result);
    if (Tree.Failed || !std::isfinite(Result) || std::fabs(Truncated) >= 9.2e18) return false;
    // Keeps the low 32 bits: 0FFFFFFFFH becomes -1 and 65536*65536 becomes 0. The range test
    // before it is needed because the first cast is undefined beyond 64 bits.
    Value = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(Truncated))));
    return true;
}
