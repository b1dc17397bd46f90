// padwright's window offscreen: the drawn picture and its mask, a click on a
// key, a mapping made with real key events and saved, and the test text.
#include "KeyboardLayout.h"
#include "KeyboardPicture.h"
#include "PadwrightWindow.h"

#include "../TestFiles.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// A spot's rectangle includes Left and Top but not Right and Bottom, so the mask must give the
// key's number at the first and last inner pixel and nothing at the corner just past them.
TEST(KeyboardPicture, MaskNamesEverySpotAndNothingElse)
{
    const QImage mask = nb::DrawKeyboardMask();
    const QImage picture = nb::DrawKeyboardPicture();
    EXPECT_EQ(mask.size(), QSize(881, 647));
    EXPECT_EQ(picture.size(), mask.size());
    for (const nb::THotSpot& spot : nb::HotSpots()) {
        EXPECT_EQ(nb::KeyAtMaskPixel(mask, spot.Left, spot.Top), spot.Id);
        EXPECT_EQ(nb::KeyAtMaskPixel(mask, spot.Right - 1, spot.Bottom - 1), spot.Id);
        EXPECT_EQ(nb::KeyAtMaskPixel(mask, spot.Right, spot.Bottom), std::nullopt) << spot.Id;
        // The key's face differs from the well around it, and its label darkens some of it.
        const int x = (spot.Left + spot.Right) / 2;
        // Neighbouring keys in a row are at least 13 pixels apart, so 3 pixels left of a face is
        // still the well and not the next key.
        EXPECT_NE(picture.pixel(spot.Left + 4, spot.Top + 4), picture.pixel(spot.Left - 3, spot.Top + 4)) << spot.Id;
        int dark = 0;
        // Counts the dark pixels in a band 25 wide around the middle of the key, 4 pixels clear of
        // its top and bottom edges. More than 5 must be darker than grey level 80, so a face
        // without a label has to stay lighter than that.
        for (int y = spot.Top + 4; y < spot.Bottom - 4; ++y)
            for (int dx = -12; dx <= 12; ++dx)
                dark += qGray(picture.pixel(x + dx, y)) < 80;
        EXPECT_GT(dark, 5) << spot.Hint;
    }
    EXPECT_EQ(nb::KeyAtMaskPixel(mask, 10, 10), std::nullopt);
    // Far right of the 881 pixel wide mask: the answer is no key, not a read outside the image.
    EXPECT_EQ(nb::KeyAtMaskPixel(mask, 5000, 10), std::nullopt);
}

// Runs the real window on a folder of its own, with the unshifted map written before the window is
// built. Events go in through sendEvent, which returns only when they are handled, so a test can
// check the labels on the next line.
class PadwrightWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        Home = fs::temp_directory_path() / "nb-padwright-window" / info->name();
        fs::remove_all(Home);
        fs::create_directories(Home / "tools");
        nbtest::WriteText(Home / "Keymap.txt", "K#65=27\r\nK#81=13\r\n");
        Window = std::make_unique<nb::TPadwrightWindow>(Home / "tools");
        // The text test reads the labels as soon as click() returns, so the characters must not be
        // spaced out in time.
        Window->TestPauseMs = 0;
        Window->show();
    }
    void TearDown() override
    {
        // The window goes first, while its folder still exists.
        Window.reset();
        fs::remove_all(Home);
    }
    template <class T>
    T* Child(const char* Name)
    {
        // findChild gives null for a name it does not find, so the names used here must match the
        // object names set in the window.
        return Window->findChild<T*>(QString::fromLatin1(Name));
    }
    QString Label(const char* Name) { return Child<QLabel>(Name)->text(); }
    void ClickKey(int Id)
    {
        // Id must have a spot: 57 to 59 give null here.
        const nb::THotSpot* spot = nb::HotSpotOf(Id);
        // The middle of the key in the picture's own pixels; for q (13) that is 111, 330.
        const QPointF at((spot->Left + spot->Right) / 2, (spot->Top + spot->Bottom) / 2);
        QMouseEvent press(QEvent::MouseButtonPress, at, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Window->findChild<nb::TKeyboardPicture*>(), &press);
    }
    void Key(QEvent::Type Type, int Code, Qt::KeyboardModifiers Modifiers = Qt::NoModifier)
    {
        QKeyEvent event(Type, Code, Modifiers);
        // Sent straight to the list, so the test does not depend on which widget has the focus.
        QApplication::sendEvent(Child<QListWidget>("FocusList"), &event);
    }

    fs::path Home;
    std::unique_ptr<nb::TPadwrightWindow> Window;
};

TEST_F(PadwrightWindow, ClickingAKeyMarksItAndShowsItsCode)
{
    EXPECT_EQ(Window->windowTitle(), QStringLiteral("NewBrain Keyboard Mapping"));
    EXPECT_TRUE(Child<QPushButton>("UnShiftedKeys")->isChecked());
    ClickKey(13);
    EXPECT_EQ(Label("SpotLabel"), QStringLiteral("13 : q - NBKEY=14"));
    EXPECT_EQ(Window->findChild<nb::TKeyboardPicture*>()->Marker(), 13);
}

TEST_F(PadwrightWindow, ShiftAOnTheSelectedAKeyIsMappedAndSaved)
{
    Child<QCheckBox>("KeyMapping")->setChecked(true);
    // The window starts on the unshifted map; this sends the new line to Keymap1.txt instead.
    Child<QPushButton>("ShiftedKeys")->click();
    ClickKey(27);
    EXPECT_EQ(Label("SpotLabel"), QStringLiteral("27 : a - MAPPED TO : []"));
    Key(QEvent::KeyPress, Qt::Key_Shift);
    Key(QEvent::KeyPress, Qt::Key_A, Qt::ShiftModifier);
    // The code shows on the press already, while the mapping waits for the release.
    EXPECT_EQ(Label("CodeLabel"), QStringLiteral("65"));
    Key(QEvent::KeyRelease, Qt::Key_A, Qt::ShiftModifier);
    Key(QEvent::KeyRelease, Qt::Key_Shift);
    EXPECT_EQ(Label("SpotLabel"), QStringLiteral("Key mapped"));
    EXPECT_EQ(Label("KeyLabel"), QStringLiteral("Shift - SHFT_K#65"));
    Child<QPushButton>("SaveMapping")->click();
    EXPECT_EQ(nbtest::ReadText(Home / "Keymap1.txt"), "SHFT_K#65=27\r\n");
}

TEST_F(PadwrightWindow, PressingAMappedKeySelectsItsNewBrainKey)
{
    // KeyMapping is off here, so the key is looked up: K#81=13 leads to spot 13.
    Key(QEvent::KeyPress, Qt::Key_Q);
    Key(QEvent::KeyRelease, Qt::Key_Q);
    EXPECT_EQ(Label("SpotLabel"), QStringLiteral("13 : q - NBKEY=14"));
    EXPECT_EQ(Window->findChild<nb::TKeyboardPicture*>()->Marker(), 13);
    // Z is in no map, so the failed look-up must take the marker off q.
    Key(QEvent::KeyPress, Qt::Key_Z);
    Key(QEvent::KeyRelease, Qt::Key_Z);
    EXPECT_EQ(Window->findChild<nb::TKeyboardPicture*>()->Marker(), std::nullopt);
}

TEST_F(PadwrightWindow, TestTranslationShowsEachCharactersKey)
{
    Child<QLineEdit>("TestText")->setText(QStringLiteral("qa"));
    Child<QPushButton>("TestTranslation")->click();
    // The labels keep the last character: q is shown first, then a, whose K#65=27 leads to key 27.
    EXPECT_EQ(Label("SpotLabel"), QStringLiteral("27 : a - NBKEY=46"));
    EXPECT_EQ(Label("KeyLabel"), QStringLiteral("K#65"));
    EXPECT_EQ(Label("CodeLabel"), QStringLiteral("65"));
}

}  // namespace
