// TPadwright: padwright's rules without the window. A NewBrain key is selected
// (a click on its spot, or a look-up); a PC key press builds a key ID at
// key-down and, at key-up, either maps the ID to the selected key (with "Key
// Mapping" ticked) or looks it up in the maps and selects the key found. The
// window shows the three texts kept here and the selected spot.
#pragma once

#include "KeyMapList.h"

#include <filesystem>
#include <optional>
#include <string>

namespace nb {

class TPadwright {
public:
    // Folder: the tools folder; the key maps are "Keymap.txt" and
    // "Keymap1.txt" in the folder above it. Loads the maps and writes the
    // key names ("NBKeyb.txt") and the hot spots ("Myhots.txt") into Folder.
    explicit TPadwright(const std::filesystem::path& Folder);

    // Vk: the Windows virtual-key code (the generic 16, 17, 18 for Shift,
    // Control and Alt).
    void KeyDown(unsigned Vk, bool Shift, bool Control, bool Alt);
    void KeyUp(unsigned Vk);
    // A click on the picture: the key number of the spot, or none.
    void SelectSpot(std::optional<int> Id);
    // Types c as the host's layout makes it: key-down and key-up.
    void TranslateChar(char c);
    // Writes both maps; false with Error set when one cannot be written.
    bool SaveMapping(std::string& Error) const;

    bool KeyMapping = false;  // "Key Mapping"
    bool MapShifted = false;  // "Shifted Newbrain Keys" is down
    std::optional<int> Selected() const { return FSelected; }
    bool NBShifted() const { return FNBSHIFTED; }
    const TKeyMapList& Map(int Index) const { return FMaps[Index]; }

    // The three labels at the bottom of the window.
    std::string SpotInfo;
    std::string KeyPressed;
    std::string KeyCode;

private:
    void ShowSpot();

    std::filesystem::path FMapFolder;
    TKeyMapList FMaps[2];
    bool FNBSHIFTED = false;
    std::optional<int> FSelected;
    std::string FPendingId;
    bool FShift = false;
    bool FControl = false;
    bool FAlt = false;
};

}  // namespace nb
