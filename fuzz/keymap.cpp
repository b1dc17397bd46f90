// Key maps: Keymap.txt and Keymap1.txt (the input cut at its first NUL), then every character
// typed through them and a few held-key combinations; and the key map editor's reading and
// writing, which must keep every line it read.
#include "FuzzSupport.h"

#include "KeyMapList.h"
#include "keyboard/NbKeyBoard.h"

#include <bitset>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    static const nbfuzz::fs::path home = nbfuzz::MakeHome();
    const auto parts = nbfuzz::Split(Data, Size, 2);
    nbfuzz::WriteFile(home / "Keymap.txt", parts[0]);
    nbfuzz::WriteFile(home / "Keymap1.txt", parts[1]);
    nb::TNbKeyBoard keyboard;
    (void)keyboard.LoadKeyMaps(home);
    for (int c = 0; c < 256; ++c) {
        if (!keyboard.TranslateChar(static_cast<char>(c)))
            continue;
        keyboard.AKey = keyboard.CharKeyID();
        keyboard.NBAddKey();
        (void)keyboard.NBGetKey();
    }
    for (unsigned code : {65u, 13u, 113u, 36u}) {
        std::bitset<256> held;
        held.set(160);
        held.set(162);
        held.set(code);
        keyboard.PCKeyDown(held);
        (void)keyboard.NBGetKey();
    }

    nb::TKeyMapList list;
    list.Load(home / "Keymap.txt");
    (void)list.Value("K#65");
    std::string error;
    if (list.Save(home / "Saved.txt", error)) {
        nb::TKeyMapList again;
        again.Load(home / "Saved.txt");
        if (again.Lines() != list.Lines())
            __builtin_trap();  // the editor lost or changed a line
    }
    return 0;
}
