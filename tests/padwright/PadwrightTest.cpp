// padwright's rules: the key labels and spots, clicking, mapping, look-up, and
// the maps it writes read back by the emulator's keyboard.
#include "KeyboardLayout.h"
#include "Padwright.h"

#include "keyboard/NbKeyBoard.h"

#include "../TestFiles.h"

#include <gtest/gtest.h>

#include <bitset>
#include <sstream>
#include <stdexcept>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using nbtest::ReadText;
using nbtest::WriteText;

// Each test gets its own folder named after the test. The maps lie in Home while the editor is
// handed Home/tools, so it finds and saves them one level up. TPadwright takes in the maps when it
// is constructed, so a test writes its map files first and builds the editor after.
class PadwrightTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        Home = fs::temp_directory_path() / "nb-padwright" / info->name();
        // A run that broke off before TearDown leaves its maps behind, and the next editor would
        // load them as its own.
        fs::remove_all(Home);
        fs::create_directories(Home / "tools");
    }
    void TearDown() override { fs::remove_all(Home); }
    fs::path Tools() const { return Home / "tools"; }

    fs::path Home;
};

// A label's index is not always its key number. The two agree up to 56 (SPC); cells 57 to 59 have
// no label, so from there on the index is three lower: CURL is index 57 and key 60, STOP index 61
// and key 64.
TEST(KeyboardLayout, SixtyTwoLabelsFromOneToStop)
{
    const auto& labels = nb::KeyLabels();
    ASSERT_EQ(labels.size(), 62u);
    EXPECT_EQ(labels.front(), "1");
    EXPECT_EQ(labels[13], "q");
    EXPECT_EQ(labels[25], "ESC");
    EXPECT_EQ(labels[49], "/");  // "//" is the slash key
    EXPECT_EQ(labels[50], "SHFT");
    EXPECT_EQ(labels[56], "SPC");
    EXPECT_EQ(labels[57], "CURL");  // key 60: the space bar's cells have no label
    EXPECT_EQ(labels.back(), "STOP");
}

TEST(KeyboardLayout, SpotsFollowTheGridAndTheSpaceBarCoversItsCells)
{
    const auto& spots = nb::HotSpots();
    EXPECT_EQ(spots.size(), 62u);
    for (int cell : {57, 58, 59})
        EXPECT_EQ(nb::HotSpotOf(cell), nullptr) << cell;
    // The cells lie 13 to a row, 57 pixels apart across and 54 down, and each row has its own left
    // edge. Key 64 is column 12 of the row that starts at 65 with key 52. A key is 43 pixels
    // square except the space bar, which is 215 wide: from 293 to 508, with key 60 at 65 + 57 * 8
    // = 521.
    const struct {
        int Id, Left, Top, Right, Bottom;
        const char* Hint;
    } expected[] = {
        {0, 60, 255, 103, 298, "1"},
        {13, 90, 309, 133, 352, "q"},
        {26, 48, 363, 91, 406, "CTRL"},
        {51, 77 + 57 * 12, 417, 77 + 57 * 12 + 43, 460, "VID"},
        {56, 65 + 57 * 4, 471, 65 + 57 * 4 + 215, 514, "SPC"},
        {64, 65 + 57 * 12, 471, 65 + 57 * 12 + 43, 514, "STOP"},
    };
    for (const auto& e : expected) {
        const nb::THotSpot* spot = nb::HotSpotOf(e.Id);
        // ASSERT, not EXPECT: the lines below read through the pointer.
        ASSERT_NE(spot, nullptr) << e.Id;
        EXPECT_EQ((std::vector<int>{spot->Left, spot->Top, spot->Right, spot->Bottom}),
                  (std::vector<int>{e.Left, e.Top, e.Right, e.Bottom}))
            << e.Id;
        EXPECT_EQ(spot->Hint, e.Hint);
    }
    // No two spots overlap: the space bar ends before key 60 starts.
    for (const auto& a : spots)
        for (const auto& b : spots)
            if (a.Id < b.Id) {
                // The comparisons are strict because Right and Bottom lie just outside a spot: two
                // spots that share an edge would not overlap. The Id test above takes each pair
                // once and keeps a spot from being compared with itself.
                EXPECT_FALSE(a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom)
                    << a.Id << " and " << b.Id;
            }
}

TEST_F(PadwrightTest, StartWritesTheKeyNamesAndTheSpots)
{
    nb::TPadwright pad(Tools());
    std::istringstream names(ReadText(Tools() / "NBKeyb.txt"));
    std::vector<std::string> lines;
    // getline leaves the CR of a CR LF line ending in place. Without a CR, find gives npos and
    // substr keeps the whole line.
    for (std::string line; std::getline(names, line);)
        lines.push_back(line.substr(0, line.find('\r')));
    ASSERT_EQ(lines.size(), 62u);
    EXPECT_EQ(lines.front(), "1");
    EXPECT_EQ(lines.back(), "STOP");
    const std::string hots = ReadText(Tools() / "Myhots.txt");
    // rfind with position 0 can match only at the very start, so this checks the prefix.
    EXPECT_EQ(hots.rfind("HOTMAP (HotImage v2.2)\n\n", 0), 0u);
    EXPECT_NE(hots.find("ID=56 Rect=293,471,508,514"), std::string::npos) << hots;
}

TEST_F(PadwrightTest, ClickingAKeyShowsItsNewBrainCode)
{
    nb::TPadwright pad(Tools());
    pad.SelectSpot(13);
    EXPECT_EQ(pad.SpotInfo, "13 : q - NBKEY=14");
    pad.SelectSpot(26);
    EXPECT_EQ(pad.SpotInfo, "26 : CTRL - NBKEY=-2");
    // The selection is cleared although the text stays, so SpotInfo alone does not tell whether a
    // key is selected.
    pad.SelectSpot(58);  // the space bar's cell: no spot, the text stays
    EXPECT_FALSE(pad.Selected());
    EXPECT_EQ(pad.SpotInfo, "26 : CTRL - NBKEY=-2");
}

TEST_F(PadwrightTest, MappingShiftAToTheShiftedAIsReadBackByTheEmulatorsKeyboard)
{
    WriteText(Home / "Keymap.txt", "K#65=27\r\n");
    nb::TPadwright pad(Tools());
    pad.KeyMapping = true;
    pad.MapShifted = true;
    pad.SelectSpot(27);
    // The brackets list what the chosen map holds for this key. K#65=27 is in the unshifted map,
    // so the shifted one shows nothing.
    EXPECT_EQ(pad.SpotInfo, "27 : a - MAPPED TO : []");
    pad.KeyDown(16, true, false, false);
    pad.KeyDown(65, true, false, false);
    EXPECT_EQ(pad.KeyCode, "65");
    // The key-down only notes the key; this key-up makes the mapping. The Shift release after it
    // must leave the result alone.
    pad.KeyUp(65);
    pad.KeyUp(16);
    EXPECT_EQ(pad.SpotInfo, "Key mapped");
    EXPECT_EQ(pad.KeyPressed, "Shift - SHFT_K#65");
    EXPECT_EQ(pad.Map(1).Lines(), (std::vector<std::string>{"SHFT_K#65=27"}));
    pad.SelectSpot(27);
    EXPECT_EQ(pad.SpotInfo, "27 : a - MAPPED TO : [SHFT_K#65]");

    std::string error;
    ASSERT_TRUE(pad.SaveMapping(error)) << error;
    // The choice of map and the SHFT_ prefix are separate: MapShifted picks the file, the Shift
    // held on the PC makes the prefix.
    EXPECT_EQ(ReadText(Home / "Keymap1.txt"), "SHFT_K#65=27\r\n");
    EXPECT_EQ(ReadText(Home / "Keymap.txt"), "K#65=27\r\n");

    nb::TNbKeyBoard keyboard;
    EXPECT_TRUE(keyboard.LoadKeyMaps(Home).empty());
    std::bitset<256> held;
    // Virtual-key codes: 16 is Shift, 160 the left Shift, 65 the letter A.
    held.set(16).set(160).set(65);
    keyboard.PCKeyDown(held);
    EXPECT_EQ(keyboard.NBGetKey(), 46 | 0x40);  // the a key, shifted, from the shifted map
    EXPECT_TRUE(keyboard.NBSHIFTED());
}

// IDs match whatever their case: k#81=5 is found for key 81, rewritten as K#81=13 and left second
// in the list. An ID not yet in the map goes to the end.
TEST_F(PadwrightTest, MappingReplacesAnIdInPlaceAndKeepsTheOtherLines)
{
    WriteText(Home / "Keymap.txt", "K#49=0\r\nk#81=5\r\nK#50=1\r\n");
    nb::TPadwright pad(Tools());
    pad.KeyMapping = true;
    pad.SelectSpot(13);
    pad.KeyDown(81, false, false, false);
    pad.KeyUp(81);
    EXPECT_EQ(pad.Map(0).Lines(), (std::vector<std::string>{"K#49=0", "K#81=13", "K#50=1"}));
    // Enter with Ctrl and Alt. The 13 in the resulting line is the selected q key, not Enter's
    // virtual-key code, which happens to be 13 too.
    pad.KeyDown(13, false, true, true);
    pad.KeyUp(13);
    EXPECT_EQ(pad.Map(0).Lines().back(), "CTRL_ALT_ENTER=13");
    EXPECT_EQ(pad.KeyPressed, "Alt - CTRL - CTRL_ALT_ENTER");
}

TEST_F(PadwrightTest, ModifierAloneOrTabChangesNothing)
{
    WriteText(Home / "Keymap.txt", "K#16=5\r\nK#9=6\r\n");
    nb::TPadwright pad(Tools());
    pad.KeyMapping = true;
    pad.SelectSpot(1);
    pad.KeyUp(65);  // a key-up with nothing pending
    // Taken after the stray key-up, so what that one did shows only in the KeyPressed and map
    // checks below.
    const std::string before = pad.SpotInfo;
    // Shift, Ctrl, Alt and Tab. The map has lines for 16 and 9, so a wrongly accepted key could
    // show as a changed line as well as an added one.
    for (unsigned vk : {16u, 17u, 18u, 9u}) {
        pad.KeyDown(vk, vk == 16, vk == 17, vk == 18);
        pad.KeyUp(vk);
    }
    EXPECT_EQ(pad.SpotInfo, before);
    EXPECT_EQ(pad.KeyPressed, "");
    EXPECT_EQ(pad.Map(0).Lines(), (std::vector<std::string>{"K#16=5", "K#9=6"}));
}

TEST_F(PadwrightTest, LookUpSearchesThePressedShiftStateFirstThenTheOther)
{
    WriteText(Home / "Keymap.txt", "K#65=27\r\nK#66=44\r\nSHFT_K#66=44\r\nSHFT_K#70=30\r\n");
    WriteText(Home / "Keymap1.txt", "SHFT_K#50=1\r\nK#66=45\r\nSHFT_K#66=45\r\nK#68=29\r\nK#90=57\r\nK#88=x\r\n");
    nb::TPadwright pad(Tools());
    const struct {
        unsigned Vk;
        bool Shift;
        std::optional<int> Key;
        // Which map the search ended in, not whether Shift was held: for 68 it is true without
        // Shift, for 70 false with it. When neither map has the ID, it is the map tried second.
        bool Shifted;
        const char* Info;
    } cases[] = {
        {65, false, 27, false, "27 : a - NBKEY=46"},
        {50, true, 1, true, "1 : 2 - NBKEY=8 Or $40"},
        {66, false, 44, false, "44 : b - NBKEY=56"},        // in both maps: the unshifted first
        {66, true, 45, true, "45 : n - NBKEY=52 Or $40"},   // SHFT_K#66 in both: the shifted first
        {68, false, 29, true, "29 : d - NBKEY=44 Or $40"},  // only in the other map: shifted
        {70, true, 30, false, "30 : f - NBKEY=43"},         // only in the other map: unshifted
        {65, true, std::nullopt, false, nullptr},           // SHFT_K#65 is in no map (the prefix is part of the ID)
        {90, false, std::nullopt, true, nullptr},           // key 57 has no spot
        {88, false, std::nullopt, true, nullptr},           // not a number
    };
    for (const auto& c : cases) {
        // Starts every case with a key selected. Otherwise a failed look-up after another failed
        // one would pass without having cleared anything.
        pad.SelectSpot(0);
        pad.KeyDown(c.Vk, c.Shift, false, false);
        pad.KeyUp(c.Vk);
        EXPECT_EQ(pad.Selected(), c.Key) << c.Vk << (c.Shift ? " shifted" : "");
        EXPECT_EQ(pad.NBShifted(), c.Shifted) << c.Vk;
        if (c.Info) {
            EXPECT_EQ(pad.SpotInfo, c.Info) << c.Vk;
        }
    }
}

TEST_F(PadwrightTest, TestTranslationTypesThroughTheLayout)
{
    WriteText(Home / "Keymap1.txt", "SHFT_K#49=0\r\n");
    nb::TPadwright pad(Tools());
    // The layout turns ! into key 49 with Shift, whose ID SHFT_K#49 is in the shifted map with key
    // 0. No KeyDown or KeyUp is needed.
    pad.TranslateChar('!');
    EXPECT_EQ(pad.KeyCode, "49");
    EXPECT_EQ(pad.KeyPressed, "Shift - SHFT_K#49");
    // Key 0 is a real selection: an empty optional does not equal 0.
    EXPECT_EQ(pad.Selected(), 0);
    EXPECT_TRUE(pad.NBShifted());
}

TEST_F(PadwrightTest, AMapThatCannotBeWrittenKeepsTheOldFile)
{
    WriteText(Home / "Keymap.txt", "K#65=27\r\n");
    nb::TPadwright pad(Tools());
    // Made only after the editor has started, as the constructor refuses a map that is no plain
    // file.
    fs::create_directories(Home / "Keymap1.txt");  // a folder where the file should go
    std::string error;
    EXPECT_FALSE(pad.SaveMapping(error));
    EXPECT_NE(error, "");
    EXPECT_EQ(ReadText(Home / "Keymap.txt"), "K#65=27\r\n");
    EXPECT_TRUE(fs::is_directory(Home / "Keymap1.txt"));
    EXPECT_TRUE(nbtest::SaveTemporaries(Home).empty());
}

// A key map that is no plain file is neither waited on nor replaced: the editor does not start.
TEST_F(PadwrightTest, AMapThatIsNoPlainFileIsRefused)
{
    // Opening a FIFO for reading normally blocks until a writer comes, so an editor that just
    // opened the map would hang here.
    ASSERT_EQ(mkfifo((Home / "Keymap1.txt").c_str(), 0644), 0);
    try {
        nb::TPadwright pad(Tools());
        ADD_FAILURE() << "the editor started";
    } catch (const std::runtime_error& e) {
        // The path keeps its "tools/.." because the editor builds it from the folder it was given
        // and does not normalise it.
        EXPECT_EQ(std::string(e.what()), (Home / "tools" / ".." / "Keymap1.txt").string() + " is not a plain file");
    }
    EXPECT_TRUE(fs::is_fifo(Home / "Keymap1.txt"));
}

}  // namespace
