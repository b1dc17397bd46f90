/*
 * Turns PC key events into edits of, or look-ups in, two key maps, and keeps the texts that
 * describe the result. KeyDown only composes the key ID and remembers the modifiers; the work is
 * done in KeyUp, which uses up that pending ID. Clicks and look-ups both end in SelectSpot, so the
 * selection they leave is the one a later mapping writes. Mappings stay in memory until
 * SaveMapping.
 */
#include "Padwright.h"

#include "KeyboardLayout.h"

#include "foundation/HostFiles.h"
#include "keyboard/KeyIds.h"
#include "keyboard/UsLayout.h"

#include <charconv>
#include <stdexcept>

namespace nb {

namespace {

// Indexed like FMaps: 0 for the plain NewBrain keys, 1 for the shifted ones.
constexpr const char* MapNames[2] = {"Keymap.txt", "Keymap1.txt"};

// The whole text must be a number from 0 to NBKeyCount - 1. from_chars stops at the first
// character it cannot use, so "12x" leaves end short of the text's end and counts as no key.
std::optional<int> KeyNumber(const std::optional<std::string>& Value)
{
    if (!Value)
        return std::nullopt;
    int number = -1;
    const auto [end, ec] = std::from_chars(Value->data(), Value->data() + Value->size(), number);
    if (ec != std::errc() || end != Value->data() + Value->size() || number < 0 || number >= NBKeyCount)
        return std::nullopt;
    return number;
}

// An ID of one character below 32 would not show: "#" and its code.
std::string Shown(const std::string& Id)
{
    if (Id.size() != 1 || static_cast<unsigned char>(Id[0]) >= 32)
        return Id;
    std::string shown(1, '#');
    shown += std::to_string(static_cast<unsigned char>(Id[0]));
    return shown;
}

}  // namespace

TPadwright::TPadwright(const std::filesystem::path& Folder)
    : FMapFolder(Folder / "..")
{
    for (int m = 0; m < 2; ++m)
        FMaps[m].Load(FMapFolder / MapNames[m]);
    // Descriptions for the user; a folder that takes no files loses nothing.
    std::string names;
    for (const std::string& label : KeyLabels())
        names += label + "\r\n";
    try {
        WriteFileAtomically(Folder / "NBKeyb.txt", names);
        WriteFileAtomically(Folder / "Myhots.txt", HotSpotText());
    } catch (const std::runtime_error&) {
    }
}

void TPadwright::KeyDown(unsigned Vk, bool Shift, bool Control, bool Alt)
{
    FShift = Shift;
    FControl = Control;
    FAlt = Alt;
    KeyCode = std::to_string(Vk);
    FPendingId = KeyId(ModifierPrefix(Shift, Control, Alt), Vk);
}

void TPadwright::KeyUp(unsigned Vk)
{
    // Releasing Shift, Control, Alt or Tab must not use up the pending ID: with Shift down, A
    // down, Shift up, A up, the last event still finds the ID built when A went down.
    if (Vk == 16 || Vk == 17 || Vk == 18 || Vk == 9 || FPendingId.empty())
        return;
    KeyPressed = std::string(FShift ? "Shift - " : "") + (FAlt ? "Alt - " : "") + (FControl ? "CTRL - " : "") + FPendingId;
    if (KeyMapping) {
        if (FSelected) {
            FMaps[MapShifted ? 1 : 0].SetValue(FPendingId, std::to_string(*FSelected));
            SpotInfo = "Key mapped";
        }
    } else {
        // The map that fits the PC's Shift state is tried first, then the other one. When a value
        // is found, searched is the index of the map that held it.
        int searched = FShift ? 1 : 0;
        std::optional<std::string> value = FMaps[searched].Value(FPendingId);
        if (!value) {
            searched = 1 - searched;
            value = FMaps[searched].Value(FPendingId);
        }
        // Set before SelectSpot, because ShowSpot reads it for the text.
        FNBSHIFTED = searched == 1;
        const std::optional<int> number = KeyNumber(value);
        // A number in range can still lack a spot, as 57..59 do; the selection is then cleared.
        SelectSpot(number && HotSpotOf(*number) ? number : std::nullopt);
    }
    FPendingId.clear();
    FShift = FControl = FAlt = false;
}

void TPadwright::SelectSpot(std::optional<int> Id)
{
    FSelected = Id && HotSpotOf(*Id) ? Id : std::nullopt;
    ShowSpot();
}

void TPadwright::ShowSpot()
{
    // Without a selection the previous SpotInfo stays as it was.
    if (!FSelected)
        return;
    const int number = *FSelected;
    SpotInfo = std::to_string(number) + " : " + HotSpotOf(number)->Hint;
    if (KeyMapping) {
        const std::optional<std::string> id = FMaps[MapShifted ? 1 : 0].FirstIdOf(std::to_string(number));
        SpotInfo += " - MAPPED TO : [" + (id ? Shown(*id) : std::string()) + "]";
    } else {
        SpotInfo += " - NBKEY=" + std::to_string(NBKeyCodes()[static_cast<size_t>(number)]);
        if (FNBSHIFTED)
            SpotInfo += " Or $40";
    }
}

void TPadwright::TranslateChar(char c)
{
    // Runs through the same two steps as a real key press, so KeyMapping decides here too whether
    // the character is mapped or looked up.
    const TKeyStroke key = UsKeyFor(static_cast<unsigned char>(c));
    KeyDown(key.VirtualKey, key.Shift, key.Control, false);
    KeyUp(key.VirtualKey);
}

bool TPadwright::SaveMapping(std::string& Error) const
{
    // Stops at the first map that fails, so Error describes that one; the first map may already be
    // written when the second fails.
    for (int m = 0; m < 2; ++m)
        if (!FMaps[m].Save(FMapFolder / MapNames[m], Error))
            return false;
    return true;
}

}  // namespace nb
