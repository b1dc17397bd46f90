#include "keyboard/KeyIds.h"

#include <algorithm>

namespace nb {

const std::array<int, NBKeyCount>& NBKeyCodes()
{
    static const std::array<int, NBKeyCount> codes = [] {
        constexpr int keys[] = {
            9, 8, 7, 6, 5, 4, 3, 19, 20, 21, 22, 23, 24,         // 1 2 3 4 5 6 7 8 9 0 ( ) *
            14, 13, 12, 11, 10, 37, 35, 36, 38, 26, 27, 28, 31,  // q w e r t y u i o p = - ESC
            -2, 46, 45, 44, 43, 42, 41, 51, 62, 39, 40, 29, 30,  // CTRL a s d f g h j k l ; + NL
            -1, 60, 59, 58, 57, 56, 52, 53, 54, 55, 47, -1, 0,   // SHFT z x c v b n m , . / SHFT VID
            -3, -5, 63, 61, 15, 15, 15, 15, 2, 50, 34, 18, -4,   // GRPH REPT HOME INS SPC (space bar) CURL CURU CURD CURR STOP
        };
        std::array<int, NBKeyCount> table{};
        std::ranges::copy(keys, table.begin());
        return table;
    }();
    return codes;
}

const char* KeyName(unsigned Code)
{
    switch (Code) {
    case 13: return "ENTER";
    case 19: return "BREAK";
    case 27: return "ESC";
    case 33: return "PGUP";
    case 34: return "PGDN";
    case 35: return "END";
    case 36: return "HOME";
    case 45: return "INS";
    case 46: return "DEL";
    default: return nullptr;
    }
}

std::string ModifierPrefix(bool Shift, bool Control, bool Alt)
{
    std::string prefix;
    if (Shift)
        prefix += "SHFT_";
    if (Control)
        prefix += "CTRL_";
    if (Alt)
        prefix += "ALT_";
    return prefix;
}

std::string KeyId(const std::string& Prefix, unsigned Code)
{
    const char* name = KeyName(Code);
    return Prefix + (name ? std::string(name) : "K#" + std::to_string(Code));
}

unsigned GenericVirtualKey(unsigned Vk)
{
    switch (Vk) {
    case 160:
    case 161: return 16;
    case 162:
    case 163: return 17;
    case 164:
    case 165: return 18;
    default: return Vk;
    }
}

}  // namespace nb
