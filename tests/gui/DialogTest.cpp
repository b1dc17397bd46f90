// The dialogs and the VF display control under the offscreen platform.
#include "GuiFixture.h"
#include "ModalHelper.h"

#include "foundation/IniFile.h"
#include "gui/KeyCodes.h"
#include "gui/VfDisplay.h"
#include "gui/CapturePreviewWindow.h"
#include "gui/NBScreenView.h"
#include "gui/RomVersionDialog.h"
#include "gui/TapeManagerDialog.h"
#include "gui/OptionsDialog.h"
#include "gui/PeripheralsDialog.h"
#include "gui/WindowSettings.h"
#include "memory/MachineConfig.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QApplication>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>

namespace {

using namespace nbtest;

// Tests the dialogs against configuration files and folders that each test lays out in Home, then
// the VF display, the screen view and the key code mapping on their own. A dialog test writes its
// files, builds the dialog, works its widgets or calls its handlers, and then compares the
// widgets, the settings object and the files read back from disk. The input files have to be in
// place before the dialog is built. The display tests instead grab a widget into an image and read
// single pixels. Items returns a list's texts in row order without sorting, which the tape test's
// order checks need.
QStringList Items(const QListWidget& List)
{
    QStringList items;
    for (int i = 0; i < List.count(); ++i)
        items << List.item(i)->text();
    return items;
}

TEST_F(HomeTest, OptionsCancelRestoresTheStoredValues)
{
    WriteText(Home / "Config.Ini", "[ComPorts]\nBaud=2\n[TCPIP]\nISEnabled=0\n");
    nb::TOptionsSettings options;
    // The dialog writes its choices back into this object on OK, so options has to outlive the
    // window.
    options.Load(nb::ReadConfigIni(Home));
    nb::TOptionsDialog window(options, Home);
    window.show();
    // The button ids are the stored Baud values themselves, so no mapping lies between file and
    // group.
    EXPECT_EQ(window.BaudGroup().checkedId(), 2);
    // TCP switched off: its controls are off too.
    EXPECT_FALSE(window.edAddress().isEnabled());
    EXPECT_FALSE(window.edPort().isEnabled());
    EXPECT_FALSE(window.cmbLocalAddr().isEnabled());
    EXPECT_FALSE(window.RGGroup().button(0)->isEnabled());

    // Clicks change only the widgets; the settings object and the file wait for accept.
    window.BaudGroup().button(6)->click();
    window.chkEnabled().click();
    EXPECT_TRUE(window.edAddress().isEnabled());
    window.reject();
    // After Cancel the widgets, the settings object and the file must all still hold the old
    // value.
    EXPECT_EQ(window.BaudGroup().checkedId(), 2);
    EXPECT_FALSE(window.chkEnabled().isChecked());
    EXPECT_EQ(options.Baud, 2);
    EXPECT_EQ(nb::ReadConfigIni(Home).ReadString("ComPorts", "Baud", ""), "2");

    // The same dialog is shown again, so this also checks that a cancelled run leaves it usable.
    window.show();
    window.BaudGroup().button(6)->click();
    window.accept();
    EXPECT_EQ(options.Baud, 6);
    // Config.Ini is read afresh from disk here, so the check does not rest on the dialog's own
    // state.
    EXPECT_EQ(nb::ReadConfigIni(Home).ReadString("ComPorts", "Baud", ""), "6");
}

TEST_F(HomeTest, OptionsLocalIpBeyondTheListSelectsNothing)
{
    WriteText(Home / "Config.Ini", "[TCPIP]\nLocalIP=999\n");
    nb::TOptionsSettings options;
    nb::TOptionsDialog window(options, Home);
    window.show();
    // -1 is Qt's index for no current item; an index past the end must not fall back to some other
    // address.
    EXPECT_EQ(window.cmbLocalAddr().currentIndex(), -1);
}

TEST_F(HomeTest, OptionsDeviceAndBoundIpAreTheChannelsOwn)
{
    WriteText(Home / "Config.Ini", "[ComPorts]\nDevice=/dev/pts/99\n[TCPIP]\nISEnabled=1\nLocalIP=0\n");
    nb::TOptionsSettings options;
    options.Load(nb::ReadConfigIni(Home));
    nb::TOptionsDialog window(options, Home);
    window.show();
    // The stored device name is shown as it stands in the file.
    EXPECT_EQ(window.cmbDevice().currentText(), QStringLiteral("/dev/pts/99"));
    // "Bound IP" lists what the channels index, loopback first.
    ASSERT_GT(window.cmbLocalAddr().count(), 0);
    EXPECT_EQ(window.cmbLocalAddr().itemText(0), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(window.cmbLocalAddr().currentIndex(), 0);

    // Typed into the edit field as a user would, so the name need not be in the drop-down list.
    window.cmbDevice().setEditText(QStringLiteral("/dev/ttyUSB0"));
    window.accept();
    EXPECT_EQ(options.ComDevice, "/dev/ttyUSB0");
    EXPECT_EQ(nb::ReadConfigIni(Home).ReadString("ComPorts", "Device", ""), "/dev/ttyUSB0");
}

// A first run: no device and no bound address were chosen, so none is stored
// (the first host port would open for every com port, and a TCP client bound
// to loopback could reach no other host).
TEST_F(HomeTest, OptionsFirstRunStoresNoDeviceAndNoBoundIp)
{
    // Device and LocalIP are absent from the file, which is the state of a first run.
    WriteText(Home / "Config.Ini", "[ComPorts]\nPort=1\n");
    nb::TOptionsSettings options;
    options.Load(nb::ReadConfigIni(Home));
    nb::TOptionsDialog window(options, Home);
    window.show();
    EXPECT_EQ(window.cmbDevice().currentText(), QString());
    // With addresses in the list, the -1 below means that none was chosen, not that there was
    // nothing to choose.
    ASSERT_GT(window.cmbLocalAddr().count(), 0);
    EXPECT_EQ(window.cmbLocalAddr().currentIndex(), -1);
    window.accept();
    EXPECT_EQ(options.ComDevice, "");
    EXPECT_EQ(options.LocalIP, -1);
    const nb::TIniFile stored = nb::ReadConfigIni(Home);
    // The default "?" tells an empty stored value from a missing key, which an empty default would
    // hide.
    EXPECT_EQ(stored.ReadString("ComPorts", "Device", "?"), "");
    EXPECT_EQ(stored.ReadString("TCPIP", "LocalIP", ""), "-1");
    // Shown again, the window still shows no choice.
    window.show();
    EXPECT_EQ(window.cmbDevice().currentText(), QString());
    EXPECT_EQ(window.cmbLocalAddr().currentIndex(), -1);
}

TEST_F(HomeTest, RomVersionWindowKeepsItsIndexInConfigIni)
{
    // These are the images that rows 0 and 3 need. Without them the dialog would not store those
    // versions, and the index checks below would fail.
    for (const char* name : {"Aben14.rom", "SERIES2.A#B", "SERIES2.E#F"})
        WriteFile(Home / "roms" / name, std::vector<uint8_t>(8192, 0));
    WriteText(Home / "Config.Ini", "[ROM]\nVersion=3\n");
    nb::TRomVersionDialog window(Home);
    window.show();
    // Index 3 is version 2.00, split into major 2 and minor 0.
    EXPECT_EQ(window.mjVersion(), 2);
    EXPECT_EQ(window.mnVersion(), 0);
    window.List().setCurrentRow(0);
    window.reject();  // either button writes the selection
    EXPECT_EQ(nb::StoredRomVersionIndex(nb::ReadConfigIni(Home)), 0);

    window.show();
    // No selection is stored as -1 and reported as version 0.0.
    window.List().clearSelection();
    window.accept();
    EXPECT_EQ(window.mjVersion(), 0);
    EXPECT_EQ(window.mnVersion(), 0);
    EXPECT_EQ(nb::ReadConfigIni(Home).ReadString("ROM", "Version", ""), "-1");
}

// Versions whose images are missing from roms/ say which files they need; the folder holds 1.91's.
TEST_F(HomeTest, RomVersionWindowMarksVersionsWithMissingImages)
{
    // Renamed before the dialog is built, so that the new spelling is the one it has to find.
    fs::rename(Home / "roms", Home / "Roms");  // found without regard to case
    nb::TRomVersionDialog window(Home);
    // The numbers are list rows. Row 2 has no remark because its images are in the folder; the
    // others name each file they lack, separated by commas.
    const std::pair<int, QString> cases[] = {
        {0, QStringLiteral("Version 1.4  (missing: Aben14.rom)")},
        {2, QStringLiteral("Version 1.91")},
        {3, QStringLiteral("Version 2.00 Original  (missing: SERIES2.A#B, SERIES2.E#F)")},
        {4, QStringLiteral("Version 2.00 No Ram Check  (missing: ZRT20EF.rom)")},
        {5, QStringLiteral("Version 2.00 Compiled by EMULATOR  (missing: EMU_ABROM.rom, EMU_CDROM.rom, EMU_EFROM.rom)")},
    };
    for (const auto& [row, text] : cases)
        EXPECT_EQ(window.List().item(row)->text(), text);
    fs::remove(Home / "Roms" / "cd.rom");
    // A second dialog built after the removal, so its texts describe the folder as it is now.
    nb::TRomVersionDialog without(Home);
    EXPECT_EQ(without.List().item(2)->text(), QStringLiteral("Version 1.91  (missing: cd.rom)"));
}

// OK on a version that cannot start says what it lacks and keeps the version
// chosen before; so does Cancel, silently: the next start would end the program.
TEST_F(HomeTest, RomVersionWindowNeverStoresAVersionThatCannotStart)
{
    WriteText(Home / "Config.Ini", "[ROM]\nVersion=2\n");  // 1.91, whose images are there
    nb::TRomVersionDialog window(Home);
    window.show();
    window.List().setCurrentRow(4);  // 2.00 No Ram Check: ZRT20EF.rom is missing
    // Has to exist before accept, which shows a modal message and would otherwise wait for an
    // answer.
    TModalAnswer answer;
    window.accept();
    EXPECT_TRUE(answer.Text.startsWith(QStringLiteral("Version 2.00 No Ram Check cannot start: ")))
        << answer.Text.toStdString();
    EXPECT_TRUE(answer.Text.contains(QStringLiteral("has no ZRT20EF.rom."))) << answer.Text.toStdString();
    EXPECT_TRUE(window.isVisible()) << "the window stays for another choice";
    // The selection returns to the stored version, so a second OK would not ask for the refused
    // one again.
    EXPECT_EQ(window.List().currentRow(), 2);
    EXPECT_EQ(nb::ReadConfigIni(Home).ReadString("ROM", "Version", ""), "2");

    // Row 3 lacks its images too. Cancel normally writes the selection, but here the file must
    // keep 2 and the version must read 1.91.
    window.List().setCurrentRow(3);
    window.reject();
    EXPECT_EQ(nb::ReadConfigIni(Home).ReadString("ROM", "Version", ""), "2");
    EXPECT_EQ(window.mjVersion(), 1);
    EXPECT_EQ(window.mnVersion(), 91);
}

TEST_F(HomeTest, TapeManagementListsEditsAndSaves)
{
    // Three program files and one text file; the text file must not be offered as tape content.
    for (const char* name : {"x.bas", "y.bin", "z.bas", "notes.txt"})
        WriteText(Home / "basic" / "T1" / name, "data");
    fs::create_directories(Home / "basic" / "T2");
    nb::TTapeManagerDialog window(Home);
    QStringList tapes = Items(window.Tapes());
    // Sorted first, because the order in which the folders are listed is not part of the check.
    tapes.sort();
    EXPECT_EQ(tapes, (QStringList{QStringLiteral("T1"), QStringLiteral("T2")}));

    // The row is looked up by name for the same reason: T1 may stand in either row.
    window.Tapes().setCurrentRow(static_cast<int>(Items(window.Tapes()).indexOf(QStringLiteral("T1"))));
    // Called directly, since setCurrentRow selects a row but sends no click.
    window.TapeClicked();
    EXPECT_EQ(window.Content().count(), 0);  // no "_Dir.txt" yet
    // Taken before anything moves; the orders expected below are all derived from this list.
    QStringList available = Items(window.Available());
    EXPECT_EQ(available.size(), 3);
    EXPECT_FALSE(available.contains(QStringLiteral("notes.txt")));

    window.AllToContent();  // "<<": from the last to the first
    QStringList reversed(available.rbegin(), available.rend());
    EXPECT_EQ(Items(window.Content()), reversed);
    EXPECT_EQ(window.TpFiles(), reversed);
    EXPECT_EQ(window.Available().count(), 0);

    // Moving row 2 up exchanges it with row 1, which the swap repeats on the expected list.
    window.Content().setCurrentRow(2);
    window.MoveUp();
    std::swap(reversed[1], reversed[2]);
    EXPECT_EQ(window.TpFiles(), reversed);
    // Takes the first entry off the tape again, so only reversed[1] and reversed[2] are left to
    // save.
    window.Content().setCurrentRow(0);
    window.MoveToAvailable();
    EXPECT_EQ(Items(window.Available()), QStringList{reversed[0]});

    ASSERT_TRUE(window.Save());
    // One name a line in tape order, each ended by CR LF, the last one included.
    EXPECT_EQ(ReadText(Home / "basic" / "T1" / "_Dir.txt"),
              reversed[1].toStdString() + "\r\n" + reversed[2].toStdString() + "\r\n");

    window.Tapes().clearSelection();
    // Without a selected tape the result is empty, not the tape chosen earlier.
    window.SelectClick();
    EXPECT_TRUE(window.Selected().isEmpty());
}

TEST_F(HomeTest, TapeManagementMakesANewTape)
{
    // The folder is spelt "Basic" here and "basic" in the test before; the dialog has to find
    // both, and put the new tape into the existing one.
    fs::create_directories(Home / "Basic" / "Old");
    nb::TTapeManagerDialog window(Home);
    window.show();
    // The blanks around the name are trimmed: the folder is called "Games". It gets an empty
    // "_Dir.txt" and becomes the current tape.
    ASSERT_TRUE(window.NewTape(QStringLiteral(" Games ")));
    EXPECT_TRUE(fs::is_directory(Home / "Basic" / "Games"));
    EXPECT_EQ(ReadText(Home / "Basic" / "Games" / "_Dir.txt"), "");
    EXPECT_EQ(window.Tapes().currentItem()->text(), QStringLiteral("Games"));
    EXPECT_EQ(window.Content().count(), 0);
    // The first two collide with existing tapes once case is ignored. The others hold a path
    // separator, start with a dot or are empty, and the message quotes the name as given.
    const std::pair<const char*, const char*> refused[] = {
        {"games", "A tape games exists already"},
        {"OLD", "A tape OLD exists already"},
        {"../up", "'../up' cannot name a tape"},
        {"a/b", "'a/b' cannot name a tape"},
        {".hidden", "'.hidden' cannot name a tape"},
        {"", "'' cannot name a tape"},
    };
    for (const auto& [name, message] : refused) {
        TModalAnswer answer;
        EXPECT_FALSE(window.NewTape(QString::fromLatin1(name))) << name;
        EXPECT_TRUE(answer.Text.startsWith(QString::fromLatin1(message))) << answer.Text.toStdString();
    }
    // "../up" would have landed beside the tape folder and "a/b" would have made a folder "a"
    // inside it; neither may leave anything behind.
    EXPECT_FALSE(fs::exists(Home / "up"));
    EXPECT_FALSE(fs::exists(Home / "Basic" / "a"));
    EXPECT_EQ(window.Tapes().count(), 2);
    window.SelectClick();
    EXPECT_EQ(window.Selected(), QStringLiteral("Games"));
}

TEST_F(HomeTest, PeripheralModulesExcludeEachOther)
{
    // Only the first two rows are given; row 2 has no line in the file and shows its default
    // image.
    WriteText(Home / "Peripherals.ini", "[MicroPage]\n\\MicroPage\\A.ROM\nRAM\n");
    nb::TMachineConfig config;
    config.Home = Home;
    nb::TPeripheralsDialog window(config, Home);
    window.show();
    // This reference is used again after DefaultClick, so the dialog has to refill the same grid
    // and not replace it.
    QTableWidget& micro = window.Grid(nb::TPerif::MicroPage);
    // Shown as the platform writes paths, within roms/; the file keeps its own form.
    EXPECT_EQ(micro.item(0, 2)->text(), QDir::toNativeSeparators(QStringLiteral("MicroPage/A.ROM")));
    EXPECT_EQ(micro.item(1, 2)->text(), QStringLiteral("RAM"));
    EXPECT_EQ(micro.item(2, 2)->text(), QDir::toNativeSeparators(QStringLiteral("MicroPage/MICROTER.ROM")));
    EXPECT_EQ(micro.item(0, 1)->text(), QStringLiteral("118"));

    // A click changes config at once, without a save. Enabling one module unchecks the other, and
    // clicking the enabled one again leaves none.
    window.Enabled(nb::TPerif::MicroPage).click();
    EXPECT_EQ(config.Module, nb::TPerif::MicroPage);
    window.Enabled(nb::TPerif::DataPack).click();
    EXPECT_EQ(config.Module, nb::TPerif::DataPack);
    EXPECT_FALSE(window.Enabled(nb::TPerif::MicroPage).isChecked());
    window.Enabled(nb::TPerif::DataPack).click();
    EXPECT_EQ(config.Module, nb::TPerif::pNone);

    // RamClick works on the grid's current row, so the cell has to be chosen first: row 1, which
    // is page 116.
    window.Grid(nb::TPerif::DataPack).setCurrentCell(1, 2);
    window.RamClick(nb::TPerif::DataPack);
    int page = 0;
    std::string rom;
    config.Perif.GetRom(nb::TPerif::DataPack, 1, page, rom);
    EXPECT_EQ(page, 116);
    EXPECT_EQ(rom, "RAM");
    window.SaveClick();
    // Position 0 means that the section opens the file. It began with [MicroPage] before, so
    // saving has rewritten it as a whole.
    EXPECT_EQ(ReadText(Home / "Peripherals.ini").find("[DATAPACK]"), 0u);
    // Deletes the file and puts the defaults back into the open grid: row 0 goes from A.ROM to
    // DEVPAC3.ROM.
    window.DefaultClick();
    EXPECT_FALSE(fs::exists(Home / "Peripherals.ini"));
    EXPECT_EQ(micro.item(0, 2)->text(), QDir::toNativeSeparators(QStringLiteral("MicroPage/DEVPAC3.ROM")));
}

// The tape window's default width holds its title; the picture preview opens beside its main window.
TEST_F(HomeTest, WindowsOpenAtASizeAndPlaceThatShowThem)
{
    nb::TTapeManagerDialog tapes(Home);
    const QFontMetrics title(QApplication::font("QMdiSubWindowTitleBar"));
    // Measured in the font of MDI title bars, with 100 pixels beyond the text for whatever else
    // the bar holds.
    EXPECT_GE(tapes.width(), title.horizontalAdvance(tapes.windowTitle()) + 100);

    QWidget main;
    main.setGeometry(10, 50, 100, 100);  // room on its right for the preview on the test screen
    main.show();
    // The pixels are left unset, since only the preview's position is checked.
    const QImage surface(644, 504, QImage::Format_RGB32);
    nb::TCapturePreviewWindow preview(surface, &main);
    // Compared with the frame and not the client area, so the preview must clear the window's
    // border and line up with the top of its title bar.
    EXPECT_GT(preview.x(), main.frameGeometry().right());
    EXPECT_EQ(preview.y(), main.frameGeometry().top());
}

// Sets up a strip of 16 cells with known sizes and colours, so that tests can work out which pixel
// belongs to which segment. Each test gets a new strip, so a changed setting or blink phase does
// not carry over.
class LedTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Width and gap give a cell pitch of 23 pixels, the factor the segment probes use.
        Led.SetLedWidth(20);
        Led.SetGap(3);
        Led.SetThick(2);
        Led.SetColour(Bright);
        Led.SetDimColor(Dim);
        Led.SetBackColor(Qt::black);
        Led.SetLen(16);
        // 25 pixels high, so row 24, where SegmentD looks, is the lowest one.
        Led.setFixedHeight(25);
    }
    // The colour in the middle of segment A (top bar, left half) and of D
    // (bottom bar, left half) of cell Pos.
    QRgb SegmentA(const QImage& Image, int Pos) { return Image.pixel((Pos - 1) * 23 + 3 + 5, 1); }
    // Pos counts from 1. A cell starts after its 3 pixel gap, and 5 pixels further is the middle
    // of the left half of its 20; cell 2 is read at x = 23 + 3 + 5 = 31.
    QRgb SegmentD(const QImage& Image, int Pos) { return Image.pixel((Pos - 1) * 23 + 3 + 5, 24); }
    // grab renders the widget even when it is not shown. The image is a copy, so it must be taken
    // again after a change.
    QImage Picture() { return Led.grab().toImage(); }

    const QColor Bright{0x40, 0xFF, 0x40};
    const QColor Dim{0x00, 0x40, 0x00};
    nb::TVfDisplay Led;
};

TEST_F(LedTest, StripSizeAndThickness)
{
    // 16 cells of 20 + 3 pixels are 368, and one closing gap of 3 makes 371.
    EXPECT_EQ(Led.width(), 371);
    EXPECT_EQ(Led.BlinkInterval(), 400);
    // A thickness of 1 is not taken; the 2 from SetUp stays.
    Led.SetThick(1);
    EXPECT_EQ(Led.Thick(), 2);
}

TEST_F(LedTest, ShortTextEndsInUnderlines)
{
    Led.SetText(QStringLiteral("ABCDEFGHIJ"));
    const QImage image = Picture();
    EXPECT_EQ(SegmentA(image, 1), Bright.rgb());  // "A" lights its top bar
    EXPECT_EQ(SegmentD(image, 1), Dim.rgb());     // but not the bottom one
    // Ten letters leave cells 11 to 16 without text; each shows an underline, so D is lit and A is
    // not.
    for (int pos = 11; pos <= 16; ++pos) {
        EXPECT_EQ(SegmentA(image, pos), Dim.rgb()) << pos;
        EXPECT_EQ(SegmentD(image, pos), Bright.rgb()) << pos;
    }
}

TEST_F(LedTest, CursorCodesBlink)
{
    // C1h is 41h, the letter A, with the top bit set, which makes it alternate with an underline.
    // 80h has that bit too but stays dark in the checks below.
    Led.SetText(QString(QChar(0xC1)) + QChar(0x20) + QChar(0x80));
    Led.show();
    QImage image = Picture();
    // Asserted, because the pixel checks hold only for the phase that shows the character.
    ASSERT_FALSE(Led.CursorVisible());
    EXPECT_EQ(SegmentA(image, 1), Bright.rgb());  // the character of 0x41
    // Calls the timer's handler directly to change the phase, without waiting for the 400 ms
    // interval.
    Led.DoOntimer();
    ASSERT_TRUE(Led.CursorVisible());
    image = Picture();
    EXPECT_EQ(SegmentA(image, 1), Dim.rgb());  // the underline
    EXPECT_EQ(SegmentD(image, 1), Bright.rgb());
    for (int pos : {2, 3}) {  // 0x20 and 0x80 light nothing
        EXPECT_EQ(SegmentA(image, pos), Dim.rgb());
        EXPECT_EQ(SegmentD(image, pos), Dim.rgb());
    }
}

// The view repaints only when the core's frame differs from the one it shows, and then
// shows the new one.
TEST(ScreenView, TakesOnlyFramesThatChanged)
{
    constexpr int Width = 64, Height = 40;
    std::vector<uint32_t> pixels(Width * Height, 0x000000);
    nb::TNBScreenView view;
    view.SetIntegerScale(true);
    // The view keeps the pointer: the pixels changed below reach it without another SetFrame. The
    // vector must therefore not be resized and has to outlive the view.
    view.SetFrame(pixels.data(), Width, Height);
    view.resize(view.minimumSize());
    // Nothing has changed since SetFrame, so there is nothing to repaint.
    EXPECT_FALSE(view.FrameDrawn());
    // Draws a bar one pixel wide in column 20, rows 10 to 13. The probes read (20, 12) inside it
    // and (21, 12) just to its right, so a shift or smear by one pixel shows.
    for (int y = 10; y < 14; ++y)
        pixels[static_cast<size_t>(y * Width + 20)] = 0xFF8000;
    EXPECT_TRUE(view.FrameDrawn());
    EXPECT_FALSE(view.FrameDrawn());  // the same frame again
    const QImage shown = view.grab().toImage();
    // The widget pixel in the middle of frame pixel (x, y).
    const QRectF target = view.Target();
    // Adding 0.5 aims at the middle of the scaled pixel: with a target 128 wide starting at 0,
    // frame column 20 is read at 20.5 * 128 / 64 = 41. The mask drops the alpha byte, so the
    // result compares with plain RGB values.
    const auto at = [&](int x, int y) {
        return shown.pixel(int(target.x() + (x + 0.5) * target.width() / Width),
                           int(target.y() + (y + 0.5) * target.height() / Height)) &
               0xFFFFFF;
    };
    EXPECT_EQ(at(20, 12), 0xFF8000u);
    EXPECT_EQ(at(21, 12), 0x000000u);
    EXPECT_EQ(view.RenderPath(), QStringLiteral("SOFTWARE"));  // a plain widget paints with the CPU
}

TEST(KeyCodes, QtKeysAsWindowsCodes)
{
    // A shifted symbol gives the code of the key that carries it: "!" gives 49 like 1, ")" gives
    // 48 like 0, and "<" shares 188 with the comma. Shift and Control give the codes of the
    // left-hand keys, and an unknown key gives 0.
    const std::pair<int, int> cases[] = {
        {Qt::Key_A, 65},
        {Qt::Key_Z, 90},
        {Qt::Key_0, 48},
        {Qt::Key_Exclam, 49},
        {Qt::Key_ParenRight, 48},
        {Qt::Key_Return, 13},
        {Qt::Key_Escape, 27},
        {Qt::Key_F2, 113},
        {Qt::Key_F10, 121},
        {Qt::Key_Shift, 160},
        {Qt::Key_Control, 162},
        {Qt::Key_Left, 37},
        {Qt::Key_Home, 36},
        {Qt::Key_Comma, 188},
        {Qt::Key_Less, 188},
        {Qt::Key_Colon, 186},
        {Qt::Key_CapsLock, 20},
        {Qt::Key_unknown, 0},
    };
    for (const auto& [key, vk] : cases) {
        const QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        EXPECT_EQ(nb::WindowsVirtualKey(event), vk) << std::hex << key;
    }
    // The keypad's keys are the keypad's, with Num Lock (digits) or without (their second labels).
    const std::pair<int, int> keypad[] = {
        {Qt::Key_7, 103},
        {Qt::Key_Home, 103},
        {Qt::Key_0, 96},
        {Qt::Key_Insert, 96},
        {Qt::Key_Left, 100},
        {Qt::Key_Clear, 101},
        {Qt::Key_Delete, 110},
        {Qt::Key_Plus, 107},
        {Qt::Key_Slash, 111},
    };
    // Only the modifier tells the two blocks apart: Key_Home gives 36 above and 103 here. 103 is
    // 96 + 7, so Home and 7 agree on the keypad whatever Num Lock says.
    for (const auto& [key, vk] : keypad) {
        const QKeyEvent event(QEvent::KeyPress, key, Qt::KeypadModifier);
        EXPECT_EQ(nb::WindowsVirtualKey(event), vk) << std::hex << key;
    }
}

}  // namespace
