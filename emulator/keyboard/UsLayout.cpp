#include "keyboard/UsLayout.h"

#include <string_view>

namespace nb {

namespace {

// Punctuation keys of the US layout: the character unshifted, shifted, and the
// key's virtual-key code.
struct TPunctuationKey {
    char Plain;
    char Shifted;
    uint16_t VirtualKey;
};

constexpr TPunctuationKey Punctuation[] = {
    {';', ':', 186},
    {'=', '+', 187},
    {',', '<', 188},
    {'-', '_', 189},
    {'.', '>', 190},
    {'/', '?', 191},
    {'`', '~', 192},
    {'[', '{', 219},
    {'\\', '|', 220},
    {']', '}', 221},
    {'\'', '"', 222},
};

// Shift + digit 0..9.
constexpr std::string_view ShiftedDigits = ")!@#$%^&*(";

}  // namespace

TKeyStroke UsKeyFor(unsigned char c)
{
    if (c >= 'a' && c <= 'z')
        return {static_cast<uint16_t>(c - 'a' + 'A')};
    if (c >= 'A' && c <= 'Z')
        return {c, true};
    if (c >= '0' && c <= '9')
        return {c};
    if (const size_t digit = ShiftedDigits.find(static_cast<char>(c)); digit != std::string_view::npos)
        return {static_cast<uint16_t>('0' + digit), true};
    for (const TPunctuationKey& k : Punctuation) {
        if (c == static_cast<unsigned char>(k.Plain))
            return {k.VirtualKey};
        if (c == static_cast<unsigned char>(k.Shifted))
            return {k.VirtualKey, true};
    }
    switch (c) {
    case ' ':
    case '\r':
    case '\t':
    case '\b':
    case 27:
        return {c};
    default:
        break;
    }
    // Control + letter types the control characters 1..26, Control + \ ] ^ _ the four after
    // ESC (^ and _ with Shift, as on the keys).
    if (c >= 1 && c <= 26)
        return {static_cast<uint16_t>('A' + c - 1), false, true};
    switch (c) {
    case 28: return {220, false, true};
    case 29: return {221, false, true};
    case 30: return {'6', true, true};
    case 31: return {189, true, true};
    default: return {255, true, true};
    }
}

}  // namespace nb
