// TNbKeyBoard: the PC keyboard standing in for the NewBrain's.
//
// A key press becomes a PC key ID built from the Windows virtual-key codes
// held down ("K#65" for A, "SHFT_K#65", "CTRL_K#67"; left and right Shift add
// SHFT, left Control CTRL, right Control ALT), which is queued (at most 11).
// When the machine is ready for a key, FeedKey takes the oldest ID, looks it
// up in the key maps ("Keymap.txt" for unshifted and "Keymap1.txt" for shifted
// NewBrain keys, lines "ID=key number"), and posts the key number's NewBrain
// key code to the I/O support, raising the COP interrupt. Import types a whole
// text, driving the emulation itself between the keys.
//
// One object for the whole program run, owned by TEmulator. The window hands
// in the set of keys held (its own table maps Qt keys to the Windows codes),
// the Caps Lock state and the "English Keyboard" option. FeedKey runs before
// every slice; with an empty queue it allocates nothing.
#pragma once

#include "keyboard/KeyIds.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace nb {

class TNBInOutSupport;
class TNBMemory;

class TStateReader;
class TStateWriter;

class TNbKeyBoard {
public:
    TNbKeyBoard();

    // Loads "Keymap.txt" and "Keymap1.txt" from Folder (a missing file is an
    // empty map). Returns one line per unusable line met, naming file and line.
    std::vector<std::string> LoadKeyMaps(const std::filesystem::path& Folder);

    // A key went down; Held: the Windows virtual-key codes held down now.
    void PCKeyDown(const std::bitset<256>& Held);
    std::string GetPCKeyID() const;
    void NBAddKey();
    // Removes the oldest ID from the queue and returns its NewBrain key code,
    // or 0x80 (no key).
    uint8_t NBGetKey();
    // Posts the next key to the I/O support when the OS took the previous one.
    void FeedKey(TNBInOutSupport& IO, TNBMemory& Memory);

    // Sets AKeyInt and AShift for the key that types c; false for a line feed.
    bool TranslateChar(char c);
    // The ID of the key set up by TranslateChar.
    std::string CharKeyID() const;
    // Types s. Tick runs one emulation tick and returns false when the program
    // is ending. Returns false when typing stopped early: the program ended,
    // or the machine took no key for KeyTimeoutTicks ticks. Characters no key
    // of the maps types are left out and listed by Skipped.
    bool Import(const std::string& s, const std::function<bool()>& Tick);
    // The characters the last Import left out, each once, in order met.
    const std::string& Skipped() const { return FSkipped; }
    // The characters as a user reads them, apart: "[ ] Enter Space 0xA3".
    static std::string Readable(const std::string& Chars);
    // What "Import From TextFile" types for a text file's bytes: the opening
    // lines, the text with every line end (CR LF, LF or CR) as one NEW LINE,
    // then "Importing Finished...".
    static std::string ImportedText(const std::string& FileText);

    // Text with every line end (CR LF, LF or CR) as the one CR that types NEW LINE.
    static std::string NewLines(const std::string& Text);

    // Typing by character, whatever the host's layout: the host key HostKey
    // (any number that tells the host's keys apart) went down producing c.
    // Queues the NewBrain key that types c, as Import would, and holds it
    // until CharKeyUp(HostKey); a repeat while held queues it again. False,
    // with nothing queued or held, when no key of the maps types c. With Caps
    // Lock on a letter's case is turned, as the OS turns it back.
    bool CharKeyDown(unsigned HostKey, char c);
    void CharKeyUp(unsigned HostKey);
    // The key ID held for HostKey; empty when none is.
    std::string HeldCharKey(unsigned HostKey) const;
    // Lets every held character key go (the window lost the focus).
    void ReleaseCharKeys() { FHeldChars.clear(); }

    bool NBSHIFTED() const { return FNBSHIFTED; }
    size_t QueueLength() const { return NBkeyList.size(); }

    // The state file's part: the keys queued for the machine and the shift
    // the last one was given with (the PC keys held now are the host's).
    void SaveState(TStateWriter& W) const;
    void LoadState(TStateReader& R);

    static constexpr size_t MaxQueue = 11;
    static constexpr int KeyTimeoutTicks = 20000;
    static constexpr uint8_t NoKey = 0x80;

    // The PC's Caps Lock toggle, copied into bit 0 of address 43 with each key.
    bool CapsLock = false;
    // The options window's "English Keyboard".
    bool EnglishKeyboard = false;

    std::string AKey;
    struct TShiftState {
        bool Shift = false;
        bool Control = false;
        bool Alt = false;
    } AShift;
    uint16_t AKeyInt = 0;
    std::array<int, NBKeyCount> NBKeys{};
    std::array<uint16_t, 6> Pressed{255, 255, 255, 255, 255, 255};

private:
    using TKeyMap = std::unordered_map<std::string, std::string>;  // upper-cased ID -> value
    static const std::string* Value(const TKeyMap& Map, const std::string& Id);
    // The NewBrain key code the maps give the ID, or NoKey; Shifted tells
    // whether the shifted map gave it.
    uint8_t KeyCode(const std::string& Id, bool& Shifted) const;
    void InitNBKeys();

    bool FNBSHIFTED = false;
    std::array<TKeyMap, 2> keymap;
    std::deque<std::string> NBkeyList;
    std::string FSkipped;
    std::unordered_map<unsigned, std::string> FHeldChars;  // host key -> key ID
};

}  // namespace nb
