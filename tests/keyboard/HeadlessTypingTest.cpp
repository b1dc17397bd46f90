// The headless front end's --type: the text reaches the OS through the key maps.
#include "MachineFixture.h"

#include "machine/Headless.h"

#include <sstream>

namespace nbtest {
namespace {

class HeadlessTypingTest : public MachineTest {};

TEST_F(HeadlessTypingTest, TypeUsesTheKeyMapsBesideTheEmulator)
{
    SetSystemProgram("keys");
    for (const char* name : {"Keymap.txt", "Keymap1.txt"})
        fs::copy_file(fs::path(DEFAULT_KEYMAP_DIR) / name, Home / name);
    std::ostringstream out, err;
    ASSERT_EQ(nb::RunHeadless({"--headless", "--unthrottled", "--seconds", "0.2", "--type", "Go\\r", "--save-memory"},
                              Home, out, err),
              0)
        << err.str();
    EXPECT_EQ(err.str(), "");
    // "nbscreen.bin" holds CPU addresses 642 on; the program stores keys from 1000h.
    const std::string memory = ReadText(Home / "nbscreen.bin");
    ASSERT_EQ(memory.size(), 11000u);
    // G shifted, o, NL; the key pointer at 0FFEh stands after them.
    const std::string keys = memory.substr(0x1000 - 642, 3);
    EXPECT_EQ(std::vector<uint8_t>(keys.begin(), keys.end()), (std::vector<uint8_t>{42 | 0x40, 38, 30}));
    EXPECT_EQ(static_cast<uint8_t>(memory[0x0FFE - 642]), 0x03);
    EXPECT_EQ(static_cast<uint8_t>(memory[0x0FFF - 642]), 0x10);
}

// "English Keyboard" in Config.Ini types @ with the UK keyboard's key, as the window does.
TEST_F(HeadlessTypingTest, TypeFollowsTheStoredKeyboardLanguage)
{
    SetSystemProgram("keys");
    WriteText(Home / "Keymap1.txt", "SHFT_K#192=0\n");  // the UK @ key: key 0 shifted
    for (const auto& [stored, keys] : {std::pair<const char*, int>{"1", 1}, {"0", 0}}) {
        SCOPED_TRACE(stored);
        WriteText(Home / "Config.Ini", std::string("[Keyboard]\r\nEnglish=") + stored + "\r\n");
        std::ostringstream out, err;
        ASSERT_EQ(nb::RunHeadless({"--headless", "--unthrottled", "--seconds", "0.2", "--type", "@", "--save-memory"},
                                  Home, out, err),
                  0);
        const std::string memory = ReadText(Home / "nbscreen.bin");
        ASSERT_EQ(memory.size(), 11000u);
        // The key pointer at 0FFEh: one key (key 0 shifted) with the UK key, none with the US one.
        EXPECT_EQ(static_cast<uint8_t>(memory[0x0FFE - 642]), keys);
        if (keys) {
            EXPECT_EQ(static_cast<uint8_t>(memory[0x1000 - 642]), 9 | 0x40);
        }
    }
}

// Characters no key of the maps types are named, not lost unseen.
TEST_F(HeadlessTypingTest, CharactersWithoutAKeyAreNamed)
{
    SetSystemProgram("keys");
    std::ostringstream out, err;
    // No key map at all: nothing can be typed.
    ASSERT_EQ(nb::RunHeadless({"--headless", "--unthrottled", "--cycles", "1000", "--type", "Go o\\r"}, Home, out, err), 0);
    EXPECT_EQ(err.str(), "emulator: --type: not typed, no NewBrain key in the key maps: G o Space Enter\n");

    for (const char* name : {"Keymap.txt", "Keymap1.txt"})
        fs::copy_file(fs::path(DEFAULT_KEYMAP_DIR) / name, Home / name);
    err.str("");
    ASSERT_EQ(nb::RunHeadless({"--headless", "--unthrottled", "--seconds", "0.2", "--type", "G\xA3o\\r", "--save-memory"},
                              Home, out, err),
              0);
    EXPECT_EQ(err.str(), "emulator: --type: not typed, no NewBrain key in the key maps: 0xA3\n");
    // The characters with keys still arrive, in order.
    const std::string keys = ReadText(Home / "nbscreen.bin").substr(0x1000 - 642, 3);
    EXPECT_EQ(std::vector<uint8_t>(keys.begin(), keys.end()), (std::vector<uint8_t>{42 | 0x40, 38, 30}));
}

TEST_F(HeadlessTypingTest, BadKeyMapLinesAreReported)
{
    WriteText(Home / "Keymap.txt", "K#65=27\nnonsense\n");
    std::ostringstream out, err;
    EXPECT_EQ(nb::RunHeadless({"--headless", "--cycles", "1000"}, Home, out, err), 0);
    EXPECT_EQ(err.str(), "emulator: Keymap.txt line 2: 'nonsense' is not ID=key number (ignored)\n");
}

}  // namespace
}  // namespace nbtest
