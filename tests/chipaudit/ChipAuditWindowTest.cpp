// chipaudit's window offscreen: "Load Roms" lists the folder, "Scan Selected"
// writes the selected files' tables into the memo.
#include "RomHeader.h"
#include "ChipAuditWindow.h"

#include "../TestFiles.h"

#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// Gives each test a folder with two valid images and a subfolder. The class under test is
// nb::TChipAuditWindow; this fixture only shares part of its name.
class ChipAuditWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // One folder per test: ctest runs the tests of this file side by side.
        Roms = fs::temp_directory_path() / "nb-chipaudit-window" /
               ::testing::UnitTest::GetInstance()->current_test_info()->name() / "roms";
        // Clears what an interrupted earlier run may have left, which would otherwise show up in
        // the list.
        fs::remove_all(Roms.parent_path());
        // A user program entry whose name starts at file offset 4, then the end mark FF. The name
        // is 48 C9: bit 7 marks the last letter, so C9 is 49 with that bit set and the name reads
        // HI.
        nbtest::WriteFile(Roms / "b.rom", {0x05, 0x04, 0x00, 0xFF, 0x48, 0xC9});
        nbtest::WriteFile(Roms / "a.rom", {0x01, 0x00, 0xE0, 0xFF});
        fs::create_directories(Roms / "old");
    }
    void TearDown() override { fs::remove_all(Roms.parent_path()); }

    QStringList Listed(nb::TChipAuditWindow& Window)
    {
        QStringList names;
        // Widgets are found by object name, so renaming one in the window makes findChild return
        // null here.
        auto* list = Window.findChild<QListWidget*>(QStringLiteral("FileList"));
        for (int row = 0; row < list->count(); ++row)
            names << list->item(row)->text();
        return names;
    }
    QString Memo(nb::TChipAuditWindow& Window) { return Window.findChild<QPlainTextEdit*>(QStringLiteral("Memo"))->toPlainText(); }

    fs::path Roms;
};

TEST_F(ChipAuditWindow, LoadsTheFolderAndScansTheSelectedFilesTopToBottom)
{
    nb::TChipAuditWindow window(QString::fromStdString(Roms.string()));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Check NewBrain Roms"));
    window.findChild<QPushButton*>(QStringLiteral("LoadRoms"))->click();
    EXPECT_EQ(Listed(window), (QStringList{QStringLiteral("a.rom"), QStringLiteral("b.rom"), QStringLiteral("old")}));

    window.findChild<QPushButton*>(QStringLiteral("ScanSelected"))->click();
    // The memo is compared before anything is selected, so the later text can only come from the
    // second click.
    EXPECT_EQ(Memo(window), QString()) << "nothing selected, nothing written";

    auto* list = window.findChild<QListWidget*>(QStringLiteral("FileList"));
    // Selected from the bottom up on purpose: the expected report has a.rom first, so the scan
    // must follow the list's order and not that of the selection. It also needs a list that allows
    // more than one selected row.
    list->item(1)->setSelected(true);
    list->item(0)->setSelected(true);
    window.findChild<QPushButton*>(QStringLiteral("ScanSelected"))->click();
    const nb::TRomReport expected = nb::ReportRomFiles({Roms / "a.rom", Roms / "b.rom"});
    ASSERT_EQ(expected.Error, "");
    // The memo's text has no line end after its last line, while the text built here ends every
    // line with one, so one is added on the left.
    EXPECT_EQ(Memo(window).toStdString() + "\n", [&] {
        std::string text;
        for (const auto& line : expected.Lines)
            text += line + "\n";
        return text;
    }());
    EXPECT_TRUE(Memo(window).contains(QStringLiteral("User Program at Offs : 4 (HI)")));
}

TEST_F(ChipAuditWindow, AFolderThatCannotBeListedEmptiesTheList)
{
    nb::TChipAuditWindow window(QString::fromStdString(Roms.string()));
    window.LoadRomsClick();
    // Shows that the list was filled first; without this, a window that never lists anything would
    // pass.
    ASSERT_FALSE(Listed(window).isEmpty());
    fs::remove_all(Roms);
    window.LoadRomsClick();
    EXPECT_TRUE(Listed(window).isEmpty());
}

TEST_F(ChipAuditWindow, ABrokenFileShowsItsErrorAfterItsLines)
{
    // Replaces the image from SetUp with a subroutine entry that has only one of its two address
    // bytes.
    nbtest::WriteFile(Roms / "a.rom", {0x01, 0x00});
    nb::TChipAuditWindow window(QString::fromStdString(Roms.string()));
    window.LoadRomsClick();
    auto* list = window.findChild<QListWidget*>(QStringLiteral("FileList"));
    list->item(0)->setSelected(true);
    list->item(1)->setSelected(true);
    window.ScanSelectedClick();
    const QStringList lines = Memo(window).split(QLatin1Char('\n'));
    // The upper rule, the file name, the dashes and the error make four lines, as the broken entry
    // gives none. The check is fatal because the lines are indexed next.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[1], QStringLiteral("a.rom"));
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("Error: "))) << lines[3].toStdString();
    // b.rom was selected too, so its absence shows that the scan stopped at the broken file.
    EXPECT_FALSE(Memo(window).contains(QStringLiteral("b.rom")));
}

}  // namespace
