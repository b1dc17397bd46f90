// Key IDs from held keys, key map files and their look-ups, characters to keys.
#include "keyboard/NbKeyBoard.h"

#include "MachineFixture.h"

#include <initializer_list>
#include <set>
#include <sstream>
#include <tuple>

#include <sys/stat.h>

namespace nbtest {
namespace {

std::bitset<256> Held(std::initializer_list<int> Codes)
{
    std::bitset<256> held;
    for (int c : Codes)
        held.set(static_cast<size_t>(c));
    return held;
}

constexpr int LShift = 160, RShift = 161, LCtrl = 162, RCtrl = 163, Shift = 16, Ctrl = 17;

class KeyMapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Folder = fs::temp_directory_path() / "nb-keymap-tests" / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(Folder);
        fs::create_directories(Folder);
    }
    void TearDown() override { fs::remove_all(Folder); }
    std::vector<std::string> Maps(const std::string& Unshifted, const std::string& Shifted)
    {
        WriteText(Folder / "Keymap.txt", Unshifted);
        WriteText(Folder / "Keymap1.txt", Shifted);
        return Keyboard.LoadKeyMaps(Folder);
    }
    // Presses the keys and returns what the queue gives for them.
    uint8_t Press(std::initializer_list<int> Codes)
    {
        Keyboard.PCKeyDown(Held(Codes));
        return Keyboard.NBGetKey();
    }

    fs::path Folder;
    nb::TNbKeyBoard Keyboard;
};

TEST_F(KeyMapTest, KeyIdsFromHeldKeys)
{
    const std::pair<std::initializer_list<int>, std::string> cases[] = {
        {{65}, "K#65"},
        {{LShift, 65}, "SHFT_K#65"},
        {{Shift, RShift, 65}, "SHFT_K#65"},  // the generic code does not count
        {{Ctrl, LCtrl, 67}, "CTRL_K#67"},
        {{RCtrl, 67}, "ALT_K#67"},
        {{LShift, LCtrl, 67}, "SHFT_CTRL_K#67"},  // words in the order of their codes (160 < 162)
        {{13}, "ENTER"},
        {{LShift, 36}, "SHFT_HOME"},
        {{18, 65}, "K#65"},  // Alt is an ordinary key; the highest code wins
        {{65, 164}, "K#164"},
        {{LShift}, ""},    // modifiers alone make no ID
        {{113}, "BREAK"},  // F2 alone
        {{LShift, 113}, "SHFT_K#113"},
        {{65, 66, 67, 68, 69, 70}, "K#69"},  // only five held keys count
    };
    for (const auto& [codes, id] : cases) {
        Keyboard.PCKeyDown(Held(codes));
        if (id.empty()) {
            EXPECT_EQ(Keyboard.QueueLength(), 0u);
            continue;
        }
        ASSERT_EQ(Keyboard.QueueLength(), 1u) << id;
        // The queued ID is what the map is asked for.
        Maps(id + "=0\n", "");
        EXPECT_EQ(Keyboard.NBGetKey() & 0x3F, 9) << id;
    }
}

TEST_F(KeyMapTest, LookUpsInBothMaps)
{
    EXPECT_TRUE(Maps("K#65=27\r\nK#67=42\nBREAK=64\nk#68=29\nK#68=1\n", "SHFT_K#50=1\nK#222=6\n").empty());
    EXPECT_EQ(Press({65}), 46);
    EXPECT_EQ(Press({LShift, 65}), 110);  // unmapped: the bare key, shifted
    EXPECT_TRUE(Keyboard.NBSHIFTED());
    EXPECT_EQ(Press({LShift, 50}), 72);  // 8 OR 40h from the shifted map
    EXPECT_EQ(Press({222}), 3 | 0x40);   // found only in the shifted map: shifted anyway
    EXPECT_EQ(Press({LCtrl, 67}), 186);
    EXPECT_EQ(Press({RCtrl, 67}), 250);
    EXPECT_EQ(Press({68}), 44);            // IDs ignore case; the first line of an ID counts
    EXPECT_EQ(Press({66}), 0x80);          // nowhere in the maps
    EXPECT_EQ(Press({113}), 0xFC);         // STOP
    EXPECT_EQ(Keyboard.NBGetKey(), 0x80);  // empty queue
}

TEST_F(KeyMapTest, BadLinesAreReportedAndTypeNothing)
{
    const auto problems = Maps("NOEQUALS\nK#65=99\nK#66=x\n=5\nK#67=-1\nK#68=70\n", "");
    EXPECT_EQ(problems, (std::vector<std::string>{
                            "Keymap.txt line 1: 'NOEQUALS' is not ID=key number (ignored)",
                            "Keymap.txt line 2: '99' is no key number 0..70 (the key types nothing)",
                            "Keymap.txt line 3: 'x' is no key number 0..70 (the key types nothing)",
                            "Keymap.txt line 4: '=5' is not ID=key number (ignored)",
                            "Keymap.txt line 5: '-1' is no key number 0..70 (the key types nothing)",
                        }));
    for (int key : {65, 66, 67})
        EXPECT_EQ(Press({key}), 0x80) << key;
    EXPECT_EQ(Press({68}), 0x00);  // key 70 exists and has code 0
    // Missing files are empty maps.
    fs::remove_all(Folder);
    EXPECT_TRUE(Keyboard.LoadKeyMaps(Folder).empty());
    EXPECT_EQ(Press({68}), 0x80);
}

// A key map that is no plain file is reported and typed with as an empty one, without waiting for it.
TEST_F(KeyMapTest, KeyMapThatIsNoPlainFileIsReported)
{
    ASSERT_EQ(mkfifo((Folder / "Keymap.txt").c_str(), 0644), 0);
    fs::create_directories(Folder / "Keymap1.txt");
    EXPECT_EQ(Keyboard.LoadKeyMaps(Folder),
              (std::vector<std::string>{(Folder / "Keymap.txt").string() + " is not a plain file (ignored)",
                                        (Folder / "Keymap1.txt").string() + " is a folder, not a file (ignored)"}));
    EXPECT_EQ(Press({68}), 0x80);
}

TEST_F(KeyMapTest, QueueHoldsElevenKeys)
{
    Maps("K#65=27\n", "");
    for (int i = 0; i < 12; ++i)
        Keyboard.PCKeyDown(Held({65}));
    EXPECT_EQ(Keyboard.QueueLength(), 11u);
}

TEST_F(KeyMapTest, CharactersToKeyIds)
{
    const std::tuple<char, bool, std::string> cases[] = {
        {'a', false, "K#65"},
        {'A', false, "SHFT_K#65"},
        {'\r', false, "ENTER"},
        {' ', false, "K#32"},
        {'(', false, "SHFT_K#57"},
        {'+', false, "SHFT_K#187"},
        {'@', false, "SHFT_K#50"},
        {'@', true, "SHFT_K#192"},
        {'~', true, "SHFT_K#50"},
        {'\'', true, "SHFT_K#51"},
        {'"', true, "SHFT_K#51"},
        {'#', true, "K#222"},
        {'\x1B', false, "ESC"},
        {'\x03', false, "CTRL_K#67"},
        {'\xA3', false, "SHFT_CTRL_K#255"},
        {'\x1C', false, "CTRL_K#220"},
        {'\x1D', false, "CTRL_K#221"},
        {'\x1E', false, "SHFT_CTRL_K#54"},
        {'\x1F', false, "SHFT_CTRL_K#189"},
        {'\x00', false, "SHFT_CTRL_K#255"},
    };
    for (const auto& [c, english, id] : cases) {
        Keyboard.EnglishKeyboard = english;
        ASSERT_TRUE(Keyboard.TranslateChar(c));
        EXPECT_EQ(Keyboard.CharKeyID(), id) << int(static_cast<unsigned char>(c)) << " english " << english;
    }
    EXPECT_FALSE(Keyboard.TranslateChar('\n'));
}

TEST_F(KeyMapTest, LineEndsOfEveryKindBecomeOneNewLine)
{
    EXPECT_EQ(nb::TNbKeyBoard::NewLines("a\r\nb\nc\rd\n\n"), "a\rb\rc\rd\r\r");
    EXPECT_EQ(nb::TNbKeyBoard::NewLines("\r"), "\r");
}

// A character key is held per host key, whatever the Shift it took to type it.
TEST_F(KeyMapTest, CharacterKeysAreHeldUntilTheirHostKeyGoesUp)
{
    ASSERT_TRUE(Maps("K#65=27\nK#191=49\n", "SHFT_K#57=10\n").empty());
    ASSERT_TRUE(Keyboard.CharKeyDown(16, '/'));
    ASSERT_TRUE(Keyboard.CharKeyDown(6, '('));
    EXPECT_EQ(Keyboard.HeldCharKey(16), "K#191");
    EXPECT_EQ(Keyboard.HeldCharKey(6), "SHFT_K#57");
    EXPECT_EQ(Keyboard.NBGetKey(), nb::NBKeyCodes()[49]);
    EXPECT_EQ(Keyboard.NBGetKey(), nb::NBKeyCodes()[10] | 0x40);  // from the shifted map: with NewBrain Shift
    ASSERT_TRUE(Keyboard.CharKeyDown(16, '/'));                   // the host's repeat
    EXPECT_EQ(Keyboard.QueueLength(), 1u);
    Keyboard.CharKeyUp(16);
    EXPECT_EQ(Keyboard.HeldCharKey(16), "");
    EXPECT_EQ(Keyboard.HeldCharKey(6), "SHFT_K#57");
    // No key types it: nothing is queued or held, so the caller can use the key's place.
    EXPECT_FALSE(Keyboard.CharKeyDown(20, '{'));
    EXPECT_EQ(Keyboard.HeldCharKey(20), "");
    EXPECT_EQ(Keyboard.QueueLength(), 1u);
    // With Caps Lock on the OS turns a letter's case, so the key is sent the other way.
    Keyboard.CapsLock = true;
    ASSERT_TRUE(Keyboard.CharKeyDown(30, 'A'));
    EXPECT_EQ(Keyboard.HeldCharKey(30), "K#65");
}

// The key maps shipped beside the emulator reach every NewBrain key.
TEST_F(KeyMapTest, DefaultMapsReachEveryKey)
{
    nb::TNbKeyBoard keyboard;
    EXPECT_TRUE(keyboard.LoadKeyMaps(DEFAULT_KEYMAP_DIR).empty());
    std::set<int> reached;
    for (const std::string name : {"Keymap.txt", "Keymap1.txt"}) {
        std::istringstream in(ReadText(fs::path(DEFAULT_KEYMAP_DIR) / name));
        for (std::string line; std::getline(in, line);)
            reached.insert(std::stoi(line.substr(line.find('=') + 1)));
    }
    // Every key but the two Shifts and CTRL, which the PC's own modifiers stand
    // for, and the space bar's extra cells.
    for (int key = 0; key <= 64; ++key) {
        if (key == 26 || key == 39 || key == 50 || (key >= 57 && key <= 59))
            continue;
        EXPECT_TRUE(reached.contains(key)) << "key number " << key;
    }
}

}  // namespace
}  // namespace nbtest
