/*
 * Turns PC key presses and typed characters into key ID strings, queues them, and hands them to
 * the emulated machine one at a time as NewBrain key codes. Two routes fill the queue: PCKeyDown
 * names the virtual keys held, while CharKeyDown and Import go from a character through
 * TranslateChar to CharKeyID. Both leave the ID in AKey, which NBAddKey moves to the queue.
 * FeedKey empties it through NBGetKey and KeyCode, which search the two maps LoadKeyMaps fills;
 * until those are loaded, an ID yields NoKey and types nothing.
 */
#include "keyboard/NbKeyBoard.h"

#include "foundation/HostFiles.h"
#include "io/NBInOutSupport.h"
#include "keyboard/KeyIds.h"
#include "keyboard/UsLayout.h"
#include "memory/NBMemory.h"
#include "state/StateStream.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <sstream>

namespace nb {

namespace {

constexpr uint16_t CapsLockAddr = 43;  // bit 0: the OS's caps lock
constexpr uint8_t StopCode = 0xFC;     // the STOP key's byte
constexpr uint8_t BreakCode = 25;      // sent for STOP, with the break flag
constexpr uint16_t EndMark = 255;
// Pressed has six slots: five codes at most, plus room for EndMark.
constexpr size_t MaxHeld = 5;

std::string Upper(std::string s)
{
    // The unsigned char parameter matters: std::toupper is undefined for the negative values a
    // plain char can hold.
    std::ranges::transform(s, s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

bool Contains(const std::string& s, const char* Part)
{
    return s.find(Part) != std::string::npos;
}

}  // namespace

TNbKeyBoard::TNbKeyBoard()
{
    InitNBKeys();
}

void TNbKeyBoard::InitNBKeys()
{
    NBKeys = NBKeyCodes();
}

std::vector<std::string> TNbKeyBoard::LoadKeyMaps(const std::filesystem::path& Folder)
{
    std::vector<std::string> problems;
    const char* names[2] = {"Keymap.txt", "Keymap1.txt"};
    for (size_t m = 0; m < 2; ++m) {
        keymap[m].clear();
        std::optional<std::string> text;
        try {
            text = ReadTextIfPresent(Folder / names[m]);
        } catch (const std::runtime_error& e) {
            // A file that fails to read is reported and leaves its map empty; the other file is
            // still loaded.
            problems.push_back(std::string(e.what()) + " (ignored)");
        }
        std::istringstream in(text.value_or(""));
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (line.empty())
                continue;
            const size_t eq = line.find('=');
            const std::string where = std::string(names[m]) + " line " + std::to_string(number) + ": ";
            if (eq == std::string::npos || eq == 0) {
                problems.push_back(where + "'" + line + "' is not ID=key number (ignored)");
                continue;
            }
            const std::string value = line.substr(eq + 1);
            int key = -1;
            const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), key);
            // An unusable value is reported but still stored. KeyCode then finds the ID, fails to
            // parse its value and returns NoKey, without falling back to the other map or the bare
            // key.
            if (ec != std::errc() || end != value.data() + value.size() || key < 0 || key >= NBKeyCount)
                problems.push_back(where + "'" + value + "' is no key number 0..70 (the key types nothing)");
            // The first line of an ID counts, as in a string list's Values.
            keymap[m].emplace(Upper(line.substr(0, eq)), value);
        }
    }
    return problems;
}

const std::string* TNbKeyBoard::Value(const TKeyMap& Map, const std::string& Id)
{
    const auto it = Map.find(Upper(Id));
    return it == Map.end() ? nullptr : &it->second;
}

void TNbKeyBoard::PCKeyDown(const std::bitset<256>& Held)
{
    size_t n = 0;
    // Codes are collected in ascending order, so with more than five held the lowest five are
    // kept.
    for (unsigned code = 0; code < 256 && n < MaxHeld; ++code)
        if (Held[code])
            Pressed[n++] = static_cast<uint16_t>(code);
    Pressed[n] = EndMark;
    AKey = GetPCKeyID();
    if (AKey == "K#113")  // F2 alone
        AKey = "BREAK";
    NBAddKey();
}

// Builds the ID from Pressed up to EndMark. Left Shift with A is held as 16, 65, 160: 16 is
// skipped, 65 gives the name "K#65", 160 the prefix, so the result is "SHFT_K#65". Of several
// ordinary keys the highest code names the ID.
std::string TNbKeyBoard::GetPCKeyID() const
{
    std::string prefix;
    std::string name;
    auto addPrefix = [&prefix](const char* Word) {
        if (!prefix.empty())
            prefix += '_';
        prefix += Word;
    };
    for (size_t i = 0; i < MaxHeld && Pressed[i] != EndMark; ++i) {
        const uint16_t code = Pressed[i];
        if (const char* keyName = KeyName(code))
            name = keyName;
        else if (code == 16 || code == 17)
            continue;  // generic Shift and Control: the left/right codes say which
        else if (code == 160 || code == 161)
            addPrefix("SHFT");
        else if (code == 162)
            addPrefix("CTRL");
        else if (code == 163)
            addPrefix("ALT");
        else
            name = "K#" + std::to_string(code);
    }
    // Modifiers alone make no key; NBAddKey ignores the empty ID.
    if (name.empty())
        return {};
    return prefix.empty() ? name : prefix + "_" + name;
}

void TNbKeyBoard::NBAddKey()
{
    // With 11 IDs waiting, a new key is dropped rather than pushing out an older one.
    if (NBkeyList.size() >= MaxQueue || AKey.empty())
        return;
    NBkeyList.push_back(AKey);
    AKey.clear();
    AShift = {};
}

// The ID leaves the queue before it is looked up, so one the maps don't know is used up and gives
// NoKey, just as an empty queue does.
uint8_t TNbKeyBoard::NBGetKey()
{
    if (NBkeyList.empty())
        return NoKey;
    const std::string id = std::move(NBkeyList.front());
    NBkeyList.pop_front();
    return KeyCode(id, FNBSHIFTED);
}

// Looks for the whole ID first, in the shifted map if it contains SHFT and otherwise in the
// unshifted one, then in the other map, and last for the bare key name in the unshifted map.
// "CTRL_K#67" without a line of its own thus uses the line of "K#67" and gets its Control bit
// below.
uint8_t TNbKeyBoard::KeyCode(const std::string& id, bool& Shifted) const
{
    int s = Contains(id, "SHFT") ? 1 : 0;
    const size_t lastSep = id.rfind('_');
    const size_t keyAt = id.find("_K#");
    const std::string prefix = keyAt != std::string::npos     ? id.substr(0, keyAt)
                               : lastSep != std::string::npos ? id.substr(0, lastSep)
                                                              : std::string();
    const std::string keyName = lastSep != std::string::npos ? id.substr(lastSep + 1) : id;

    const std::string* value = Value(keymap[static_cast<size_t>(s)], id);
    if (!value) {
        s = 1 - s;
        value = Value(keymap[static_cast<size_t>(s)], id);
    }
    // The map that matched decides the shift, not the PC's Shift key: a SHFT ID listed in the
    // unshifted map types an unshifted NewBrain key.
    Shifted = s == 1 && value;
    if (!value) {
        value = Value(keymap[0], keyName);
        Shifted = Contains(prefix, "SHFT");
    }
    if (!value)
        return NoKey;
    int number = -1;
    const auto [end, ec] = std::from_chars(value->data(), value->data() + value->size(), number);
    if (ec != std::errc() || end != value->data() + value->size() || number < 0 || number >= NBKeyCount)
        return NoKey;
    // Modifiers are ORed into the low byte: shift 0x40, Control 0x80, Alt both. A code of 0x21
    // becomes 0x61 shifted and 0xA1 with Control.
    auto code = static_cast<uint8_t>(NBKeys[static_cast<size_t>(number)] & 0xFF);
    if (Shifted)
        code |= 0x40;
    if (Contains(prefix, "CTRL"))
        code |= 0x80;
    if (Contains(prefix, "ALT"))
        code |= 0xC0;
    return code;
}

void TNbKeyBoard::FeedKey(TNBInOutSupport& IO, TNBMemory& Memory)
{
    // One key is in flight at a time: while KeyPressed still holds a code, the queue waits.
    if (IO.KeyPressed != NoKey || NBkeyList.empty())
        return;
    uint8_t code = NBGetKey();
    if (code == NoKey)
        return;
    IO.SetCopInt(true);
    const uint8_t caps = Memory.GetRom(CapsLockAddr);
    if ((caps & 1) != static_cast<uint8_t>(CapsLock))
        Memory.SetRom(CapsLockAddr, static_cast<uint8_t>((caps & ~1) | (CapsLock ? 1 : 0)));
    // StopCode has both modifier bits set already, so Shift, Control or Alt leave it unchanged and
    // STOP is still recognised here.
    if (code == StopCode) {
        IO.brkpressed = true;
        code = BreakCode;
    }
    IO.KeyPressed = code;
    IO.kbint = true;
}

bool TNbKeyBoard::TranslateChar(char c)
{
    if (c == '\n')
        return false;
    const TKeyStroke key = UsKeyFor(static_cast<unsigned char>(c));
    AKeyInt = key.VirtualKey;
    AShift = {key.Shift, key.Control, false};
    return true;
}

std::string TNbKeyBoard::CharKeyID() const
{
    std::string prefix = ModifierPrefix(AShift.Shift, AShift.Control, AShift.Alt);
    uint16_t key = AKeyInt;
    if (EnglishKeyboard) {
        // The keys a UK keyboard uses for " @ # ~ and ', as the UK key maps expect.
        if (key == 50 && prefix == "SHFT_") {
            key = 192;
        } else if (key == 192 && prefix == "SHFT_") {
            key = 50;
        } else if (key == 222) {
            key = 51;
            prefix = "SHFT_";
        } else if (key == 51 && prefix == "SHFT_") {
            key = 222;
            prefix.clear();
        }
    }
    return KeyId(prefix, key);
}

std::string TNbKeyBoard::ImportedText(const std::string& FileText)
{
    // The CR LF pairs in the fixed text need no conversion, since TranslateChar refuses the LF.
    return "\r\nOpen#0,0,\"l200\"\r\n" + NewLines(FileText) + "\r\nImporting Finished...";
}

// Queues one key, then ticks until the queue is empty before going on. Tick must therefore lead to
// FeedKey calls, or the wait runs into KeyTimeoutTicks.
bool TNbKeyBoard::Import(const std::string& s, const std::function<bool()>& Tick)
{
    // RunTicks(n): n + 1 ticks; false when the program is ending.
    auto runTicks = [&Tick](int n) {
        for (int k = 0; k <= n; ++k)
            if (!Tick())
                return false;
        return true;
    };
    FSkipped.clear();
    int i = 0;
    for (const char c : s) {
        if (!TranslateChar(c))
            continue;
        const std::string id = CharKeyID();
        // The trial lookup writes to a local flag, so FNBSHIFTED keeps the shift of the last key
        // really taken.
        if (bool shifted = false; KeyCode(id, shifted) == NoKey) {
            // No key of the maps types it: say so rather than lose it unseen.
            if (FSkipped.find(c) == std::string::npos)
                FSkipped += c;
            continue;
        }
        // i counts the keys typed on the current line; each line's first key is preceded by 21
        // ticks.
        if (i == 0 && !runTicks(20))
            return false;
        ++i;
        AKey = id;
        NBAddKey();
        for (int waited = 0; !NBkeyList.empty(); waited += 5) {
            if (waited >= KeyTimeoutTicks) {
                NBkeyList.clear();  // the machine takes no keys: do not type them later
                return false;
            }
            if (!runTicks(4))
                return false;
        }
        if (!runTicks(5))
            return false;
        if (c == '\r') {
            // The pause after NEW LINE grows with the line: ten characters and the CR make i 11,
            // so 28 ticks run.
            if (!runTicks(2 * i + 5))
                return false;
            i = 0;
        }
    }
    return true;
}

// Drops a CR only when an LF follows, and turns each LF into CR: "a\r\nb\nc\r" becomes
// "a\rb\rc\r".
std::string TNbKeyBoard::NewLines(const std::string& Text)
{
    std::string text;
    text.reserve(Text.size());
    for (size_t i = 0; i < Text.size(); ++i) {
        if (Text[i] == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n')
            continue;  // the LF that follows makes the one NEW LINE
        text += Text[i] == '\n' ? '\r' : Text[i];
    }
    return text;
}

bool TNbKeyBoard::CharKeyDown(unsigned HostKey, char c)
{
    // With Caps Lock on, a host's 'A' becomes 'a' and is queued as "K#65" without Shift; FeedKey
    // sets the OS's caps bit before posting it.
    if (CapsLock && std::isalpha(static_cast<unsigned char>(c)))
        c = static_cast<char>(std::islower(static_cast<unsigned char>(c)) ? std::toupper(c) : std::tolower(c));
    if (!TranslateChar(c))
        return false;
    const std::string id = CharKeyID();
    if (bool shifted = false; KeyCode(id, shifted) == NoKey)
        return false;
    // The key counts as held even if the full queue then drops its ID.
    FHeldChars[HostKey] = id;
    AKey = id;
    NBAddKey();
    return true;
}

void TNbKeyBoard::CharKeyUp(unsigned HostKey)
{
    // Only the hold ends; an ID still queued is typed all the same.
    FHeldChars.erase(HostKey);
}

std::string TNbKeyBoard::HeldCharKey(unsigned HostKey) const
{
    const auto it = FHeldChars.find(HostKey);
    return it == FHeldChars.end() ? std::string() : it->second;
}

std::string TNbKeyBoard::Readable(const std::string& Chars)
{
    std::string text;
    for (const char c : Chars) {
        if (!text.empty())
            text += ' ';
        // Without the unsigned value, a byte such as 0xA3 could be sign-extended and print as more
        // than two digits.
        const auto b = static_cast<unsigned char>(c);
        if (c == '\r')
            text += "Enter";
        else if (c == ' ')
            text += "Space";
        else if (b > 32 && b < 127)
            text += c;
        else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "0x%02X", b);
            text += hex;
        }
    }
    return text;
}

// LoadState reads these fields in the same order, so change both together.
void TNbKeyBoard::SaveState(TStateWriter& W) const
{
    W.Part("KEYS");
    W.Bool(FNBSHIFTED);
    W.U32(static_cast<uint32_t>(NBkeyList.size()));
    for (const std::string& key : NBkeyList)
        W.Text(key);
}

void TNbKeyBoard::LoadState(TStateReader& R)
{
    R.Part("KEYS");
    FNBSHIFTED = R.Bool();
    // Read into a local list first, so that a failure part way or too long a list leaves the
    // present queue untouched.
    std::deque<std::string> keys;
    for (uint32_t n = R.U32(); n > 0; --n)
        keys.push_back(R.Text());
    if (keys.size() > MaxQueue)
        throw TStateError("the state holds more queued keys than the keyboard keeps");
    NBkeyList = std::move(keys);
}

}  // namespace nb
