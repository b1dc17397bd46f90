/*
 * Builds the keyboard's labels and click rectangles from one label string and a few pixel offsets.
 * KeyLabels parses the string once, HotSpots joins the labels to key numbers and positions, and
 * HotSpotOf and HotSpotText read that table. Both tables are built on first use and not changed
 * afterwards, so references and pointers into them stay valid.
 */
#include "KeyboardLayout.h"

#include "keyboard/KeyIds.h"

namespace nb {

namespace {

// The labels in key-number order: "/NAME/" is a multi-character label, "//"
// the label "/", any other character a label of its own.
constexpr const char* LabelText =
    "1234567890()*qwertyuiop=-/ESC//CTRL/asdfghjkl;+/NL//SHFT/zxcvbnm,.///SHFT//VID//GRPH//REPT//HOME//INS//SPC/"
    "/CURL//CURU//CURD//CURR//STOP/";

constexpr int SpaceBar = 56;
// Left edge of column 0 in each row, as the rows are staggered.
constexpr int RowBase[NBKeyRows] = {60, 90, 48, 77, 65};

bool HasSpot(int Number)
{
    return Number < SpaceBar + 1 || Number > SpaceBar + 3;
}

}  // namespace

const std::vector<std::string>& KeyLabels()
{
    static const std::vector<std::string> labels = [] {
        std::vector<std::string> result;
        const std::string text = LabelText;
        for (size_t i = 0; i < text.size();) {
            if (text[i] == '/' && i + 1 < text.size() && text[i + 1] != '/') {
                const size_t close = text.find('/', i + 1);
                result.push_back(text.substr(i + 1, close - i - 1));
                // Stepping over the closing slash keeps the "//" between "/ESC/" and "/CTRL/" from
                // being read as the label "/".
                i = close + 1;
            } else if (text[i] == '/') {
                result.emplace_back("/");
                i += 2;
            } else {
                result.emplace_back(1, text[i]);
                ++i;
            }
        }
        return result;
    }();
    return labels;
}

const std::vector<THotSpot>& HotSpots()
{
    static const std::vector<THotSpot> spots = [] {
        std::vector<THotSpot> result;
        const auto& labels = KeyLabels();
        for (int r = 0; r < NBKeyRows; ++r) {
            for (int c = 0; c < NBKeyColumns; ++c) {
                const int d = c + NBKeyColumns * r;
                if (!HasSpot(d))
                    continue;
                const int left = RowBase[r] + 57 * c;
                const int top = 255 + 54 * r;
                // The labels have no entries for 57..59, so later keys step back by 3: key 60
                // takes label 57, "CURL".
                const size_t label = static_cast<size_t>(d < SpaceBar + 1 ? d : d - 3);
                // The space bar sits in row 4, column 4: it runs from 65 + 57 x 4 = 293 to 508,
                // short of key 60 at 521.
                result.push_back({d, left, top, left + (d == SpaceBar ? 215 : 43), 298 + 54 * r, labels[label]});
            }
        }
        return result;
    }();
    return spots;
}

const THotSpot* HotSpotOf(int Id)
{
    for (const THotSpot& spot : HotSpots())
        if (spot.Id == Id)
            return &spot;
    return nullptr;
}

std::string HotSpotText()
{
    std::string text = "HOTMAP (HotImage v2.2)\n\n";
    for (const THotSpot& spot : HotSpots())
        text += "ID=" + std::to_string(spot.Id) + " Rect=" + std::to_string(spot.Left) + "," +
                std::to_string(spot.Top) + "," + std::to_string(spot.Right) + "," + std::to_string(spot.Bottom) +
                " Point=" + std::to_string(spot.Left) + "," + std::to_string(spot.Top) + " Hint=" + spot.Hint + "\n";
    return text;
}

}  // namespace nb
