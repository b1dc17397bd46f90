// The fixed word lists and literal forms of assembler sources.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace asmsyntax {

// All compare without regard to case, after trimming.
bool IsRegisterName(std::string_view Text);  // A B C ... SP, and the conditions Z NZ ... M
bool IsDirective(std::string_view Text);     // ORG DEFB ... INCLUDE
bool IsJumpCommand(std::string_view Text);   // JR JP CALL DJNZ RST
bool IsRelativeJump(std::string_view Text);  // JR DJNZ

// "$1F", "1FH", "0FFh": at least two characters; never a text holding "+". Wraps to 32 bits.
std::optional<int32_t> HexLiteral(std::string_view Text);
// "1010B", "17Q": at least two characters, the digits of the radix, then the suffix.
std::optional<int32_t> BinaryLiteral(std::string_view Text);
std::optional<int32_t> OctalLiteral(std::string_view Text);
// An optional sign and digits. Wraps to 32 bits.
std::optional<int32_t> DecimalLiteral(std::string_view Text);

// An index operand "(IX+d)" or "(IY-d)": its base register (upper case) and displacement text
// ("" when there is none, as in "(IX)").
struct TIndexOperand {
    std::string Base;
    std::string Displacement;
};
std::optional<TIndexOperand> IndexOperand(std::string_view Text);

}  // namespace asmsyntax
