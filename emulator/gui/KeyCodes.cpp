/*
 * Turns a Qt key event into a Windows virtual-key code from the most exact source the platform
 * gives. On Windows that is the native code, with the sides of Shift, Control and Alt worked out;
 * on X11 and Wayland the hardware keycode is looked up in a table. FromQtKey serves other
 * platforms and keycodes without a table entry. CapsLockFromText stands apart and reads a letter
 * event's text. Nothing is remembered between events.
 */
#include "gui/KeyCodes.h"

#include <QGuiApplication>
#include <QKeyEvent>

#include <array>

namespace nb {

namespace {

// Linux input (evdev) key codes 0..127 to virtual-key codes; 0 for none.
constexpr std::array<unsigned char, 128> EvdevToVk = [] {
    std::array<unsigned char, 128> t{};
    const unsigned char row[] = {
        0, 27, '1', '2', '3', '4', '5', '6', '7', '8', '9', '0', 189, 187, 8, 9,         // 0-15
        'Q', 'W', 'E', 'R', 'T', 'Y', 'U', 'I', 'O', 'P', 219, 221, 13, 162, 'A', 'S',   // 16-31
        'D', 'F', 'G', 'H', 'J', 'K', 'L', 186, 222, 192, 160, 220, 'Z', 'X', 'C', 'V',  // 32-47
        'B', 'N', 'M', 188, 190, 191, 161, 106, 164, 32, 20, 112, 113, 114, 115, 116,    // 48-63
        117, 118, 119, 120, 121, 144, 145, 103, 104, 105, 109, 100, 101, 102, 107, 97,   // 64-79
        98, 99, 96, 110, 0, 0, 226, 122, 123, 0, 0, 0, 0, 0, 0, 0,                       // 80-95
        13, 163, 111, 44, 165, 0, 36, 38, 33, 37, 39, 35, 40, 34, 45, 46,                // 96-111
        0, 0, 0, 0, 0, 0, 0, 19, 0, 0, 0, 0, 0, 91, 92, 93,                              // 112-127
    };
    // This runs at compile time, so a row with fewer than 128 entries fails to compile instead of
    // being read past its end.
    for (size_t i = 0; i < t.size(); ++i)
        t[i] = row[i];
    return t;
}();

int FromWindows(const QKeyEvent& Event)
{
    const int vk = static_cast<int>(Event.nativeVirtualKey());
    // Windows sets this bit for the right Control and the right Alt.
    const bool extended = (Event.nativeScanCode() & 0x100) != 0;
    switch (vk) {
    // Right Shift has no extended bit; its scan code 0x36 tells it from the left one.
    case 16: return (Event.nativeScanCode() & 0xFF) == 0x36 ? 161 : 160;
    case 17: return extended ? 163 : 162;
    case 18: return extended ? 165 : 164;
    default: return vk > 0 && vk < 255 ? vk : 0;
    }
}

int FromQtKey(const QKeyEvent& Event)
{
    const int key = Event.key();
    if (Event.modifiers() & Qt::KeypadModifier) {
        // Tested ahead of the main digits: keypad 7 gives 96 + 7 = 103, while the 7 in the top row
        // gives 55.
        if (key >= Qt::Key_0 && key <= Qt::Key_9)
            return 96 + (key - Qt::Key_0);
        switch (key) {
        case Qt::Key_Asterisk: return 106;
        case Qt::Key_Plus: return 107;
        case Qt::Key_Minus: return 109;
        case Qt::Key_Period: return 110;
        case Qt::Key_Slash: return 111;
        // Without Num Lock the keypad reports its second labels; the keys stay the keypad's.
        case Qt::Key_Insert: return 96;
        case Qt::Key_End: return 97;
        case Qt::Key_Down: return 98;
        case Qt::Key_PageDown: return 99;
        case Qt::Key_Left: return 100;
        case Qt::Key_Clear: return 101;
        case Qt::Key_Right: return 102;
        case Qt::Key_Home: return 103;
        case Qt::Key_Up: return 104;
        case Qt::Key_PageUp: return 105;
        case Qt::Key_Delete: return 110;
        // Keypad Enter has no case here and goes on to the general codes, which give 13.
        default: break;
        }
    }
    // Qt numbers these keys by their ASCII codes, as Windows does, so the value passes unchanged.
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return key;
    // The function keys run in step: F5 gives 112 + 4 = 116.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return 112 + (key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Space: return 32;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 9;
    // Qt's key does not tell the side, so Shift, Control and Alt count as the left ones here.
    case Qt::Key_Shift: return 160;
    case Qt::Key_Control: return 162;
    case Qt::Key_Alt: return 164;
    case Qt::Key_AltGr: return 165;
    case Qt::Key_Meta: return 91;
    case Qt::Key_Menu: return 93;
    case Qt::Key_CapsLock: return 20;
    case Qt::Key_NumLock: return 144;
    case Qt::Key_ScrollLock: return 145;
    case Qt::Key_Pause: return 19;
    case Qt::Key_Print: return 44;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Home: return 36;
    case Qt::Key_End: return 35;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    // The shifted digits of a US keyboard are their digit keys.
    case Qt::Key_ParenRight: return '0';
    case Qt::Key_Exclam: return '1';
    case Qt::Key_At: return '2';
    case Qt::Key_NumberSign: return '3';
    case Qt::Key_Dollar: return '4';
    case Qt::Key_Percent: return '5';
    case Qt::Key_AsciiCircum: return '6';
    case Qt::Key_Ampersand: return '7';
    case Qt::Key_Asterisk: return '8';
    case Qt::Key_ParenLeft: return '9';
    // Both characters of a key give one code, so a release matches its press even if Shift changed
    // in between.
    case Qt::Key_Minus:
    case Qt::Key_Underscore: return 189;
    case Qt::Key_Equal:
    case Qt::Key_Plus: return 187;
    case Qt::Key_BracketLeft:
    case Qt::Key_BraceLeft: return 219;
    case Qt::Key_BracketRight:
    case Qt::Key_BraceRight: return 221;
    case Qt::Key_Semicolon:
    case Qt::Key_Colon: return 186;
    case Qt::Key_Apostrophe:
    case Qt::Key_QuoteDbl: return 222;
    case Qt::Key_QuoteLeft:
    case Qt::Key_AsciiTilde: return 192;
    case Qt::Key_Backslash:
    case Qt::Key_Bar: return 220;
    case Qt::Key_Comma:
    case Qt::Key_Less: return 188;
    case Qt::Key_Period:
    case Qt::Key_Greater: return 190;
    case Qt::Key_Slash:
    case Qt::Key_Question: return 191;
    default: return 0;
    }
}

}  // namespace

int WindowsVirtualKey(const QKeyEvent& Event)
{
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("windows"))
        return FromWindows(Event);
    // These keycodes are the evdev codes plus 8: keycode 38 is evdev 30, the A key. The upper
    // bound keeps the index inside the table.
    if ((platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland"))) && Event.nativeScanCode() >= 8 && Event.nativeScanCode() < 8 + EvdevToVk.size()) {
        // A zero entry means the table has no code, and Qt's key is tried instead.
        if (const int vk = EvdevToVk[Event.nativeScanCode() - 8])
            return vk;
    }
    return FromQtKey(Event);
}

std::optional<bool> CapsLockFromText(const QKeyEvent& Event)
{
    const QString text = Event.text();
    // Digits, control characters, longer texts and letters without case say nothing about Caps
    // Lock.
    if (text.size() != 1 || !text[0].isLetter() || text[0].toUpper() == text[0].toLower())
        return std::nullopt;
    const bool shift = Event.modifiers() & Qt::ShiftModifier;
    // "A" without Shift gives true, "a" with Shift gives true, and "A" with Shift gives false.
    return text[0].isUpper() != shift;
}

}  // namespace nb
