// The disk windows under the offscreen platform: "Disk Management", "Drive
// Information" and the Disk menu's commands on a machine with the disk controller.
#include "GuiFixture.h"
#include "ModalHelper.h"
#include "RunEvents.h"

#include "disk/DiskDrives.h"
#include "disk/DiskController.h"
#include "gui/DiskManagerDialog.h"
#include "gui/DriveInfoWindow.h"
#include "gui/MainWindow.h"
#include "machine/Emulator.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QFileDialog>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>

#include <algorithm>
#include <memory>

namespace {

using namespace nbtest;

class DiskWindowTest : public HomeTest {
protected:
    void SetUp() override
    {
        HomeTest::SetUp();
        AddDiskSystem();
        WriteFile(Home / "Discs" / "games" / "GAME.BAS", std::vector<uint8_t>(300, 0x42));
        WriteFile(Home / "Discs" / "games" / "Intro.bas", std::vector<uint8_t>(20, 0x43));
        WriteFile(Home / "Discs" / "tools" / "EDIT.COM", std::vector<uint8_t>(5000, 0x44));
    }
    void TearDown() override
    {
        if (Window) {
            Window->hide();  // no closing: that writes Config.Ini
            Window.reset();
        }
        HomeTest::TearDown();
    }
    // The window with a started machine that has the disk controller.
    nb::TMainWindow& Started()
    {
        WriteText(Home / "Config.Ini", "[FILE]\nwithCPM=1\n[OPTIONS]\nShowInst=0\n");
        Window = std::make_unique<nb::TMainWindow>(Home);
        Window->show();
        QCoreApplication::processEvents();
        Window->Start1Click();
        return *Window;
    }
    QAction& Act(const char* Name) { return *Window->findChild<QAction*>(QString::fromLatin1(Name)); }
    static QStringList Items(const QListWidget& List)
    {
        QStringList items;
        for (int i = 0; i < List.count(); ++i)
            items << List.item(i)->text();
        items.sort();
        return items;
    }
    // Runs "Disk Management", selecting A and B (empty: no selection) and pressing OK.
    void ChooseDisks(const QString& A, const QString& B)
    {
        TModalAnswer answer([&](QWidget& Modal) {
            auto& window = dynamic_cast<nb::TDiskManagerDialog&>(Modal);
            window.Preselect(A, B);
            window.accept();
        });
        Act("DiskManagement1").trigger();
        EXPECT_TRUE(answer.Seen);
    }

    // An image of this system's own kind, packed by another drive set, at Image.
    void MakeImage(const fs::path& Image)
    {
        nb::TStatusSink status;
        nb::TDiskDrives other(Home / "Discs", status);
        WriteFile(Home / "Discs" / "made" / "HELLO.BAS", std::vector<uint8_t>(128, 0x48));
        other.SetDir1("made");
        fs::create_directories(Image.parent_path());
        other.WriteDisk(Image);
        other.SetDir1("");
        fs::remove_all(Home / "Discs" / "made");
    }

    std::unique_ptr<nb::TMainWindow> Window;
};

TEST_F(DiskWindowTest, DiskManagementListsPreselectsAndClears)
{
    nb::TDiskManagerDialog window(Home / "Discs", {});
    EXPECT_EQ(Items(window.lb1()), (QStringList{QStringLiteral("games"), QStringLiteral("tools")}));
    EXPECT_EQ(Items(window.lb2()), Items(window.lb1()));
    window.Preselect(QStringLiteral("tools"), QStringLiteral("gone"));
    EXPECT_EQ(window.SelectedA(), QStringLiteral("tools"));
    EXPECT_EQ(window.SelectedB(), QString());
    // Clicking the heading "Disk A" means no disk in A.
    window.findChild<QPushButton*>(QStringLiteral("Disk A"))->click();
    EXPECT_EQ(window.SelectedA(), QString());

    EXPECT_EQ(window.ComboBox1().count(), 5);
    EXPECT_EQ(window.ComboBox1().currentText(), QStringLiteral("No Strip"));
    window.SelectPreset(2);
    EXPECT_EQ(window.vd().value(), 5120);
    EXPECT_EQ(window.sd().value(), 4608);
}

TEST_F(DiskWindowTest, ChoosingDisksPacksAndUnpacksThem)
{
    Started();
    ASSERT_TRUE(Act("DiskManagement1").isEnabled());
    nb::TDiskDrives* drives = Window->Drives();
    ASSERT_NE(drives, nullptr);
    EXPECT_EQ(drives->Dir1(), "cpmmaster");

    ChooseDisks(QStringLiteral("tools"), QStringLiteral("games"));
    EXPECT_EQ(drives->Dir1(), "tools");
    EXPECT_EQ(drives->Dir2(), "games");
    EXPECT_TRUE(fs::exists(drives->InUseImage("games")));
    EXPECT_TRUE(fs::exists(Home / "Discs" / "games" / "GAME.BAS"));

    // A and B change places in one OK.
    ChooseDisks(QStringLiteral("games"), QStringLiteral("tools"));
    EXPECT_EQ(drives->Dir1(), "games");
    EXPECT_EQ(drives->Dir2(), "tools");
    ChooseDisks(QStringLiteral("tools"), QStringLiteral("games"));

    // Drive B's folder is deleted meanwhile: the window shows no selection for B, and OK
    // takes the disk out, writing its files back into a new folder.
    fs::remove_all(Home / "Discs" / "games");
    TModalAnswer check([](QWidget& Modal) {
        auto& window = dynamic_cast<nb::TDiskManagerDialog&>(Modal);
        EXPECT_EQ(window.SelectedA(), QStringLiteral("tools"));
        EXPECT_EQ(window.SelectedB(), QString());
        window.accept();
    });
    Act("DiskManagement1").trigger();
    EXPECT_EQ(drives->Dir2(), "");
    EXPECT_TRUE(fs::exists(Home / "Discs" / "games" / "GAME.BAS"));
    EXPECT_TRUE(fs::exists(Home / "Discs" / "games" / "Intro.bas"));

    // Cancel changes nothing.
    TModalAnswer cancel([](QWidget& Modal) { dynamic_cast<nb::TDiskManagerDialog&>(Modal).Preselect({}, {}); });
    Act("DiskManagement1").trigger();
    EXPECT_EQ(drives->Dir1(), "tools");
}

TEST_F(DiskWindowTest, DriveInformationListsAndTypesLoad)
{
    Started();
    ChooseDisks(QStringLiteral("tools"), QStringLiteral("games"));
    Act("ShowDriveContents1").trigger();
    nb::TDriveInfoWindow* info = Window->DriveInfo();
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->isVisible());
    EXPECT_EQ(Items(info->ListBox1()), QStringList{QStringLiteral("EDIT.COM")});
    EXPECT_EQ(info->x(), Window->frameGeometry().right() + 1 + 3);

    info->DriveB().click();
    EXPECT_EQ(info->curinfo(), 1);
    // As the CP/M directory names them.
    EXPECT_EQ(Items(info->ListBox1()), (QStringList{QStringLiteral("GAME.BAS"), QStringLiteral("INTRO.BAS")}));
    QString typed;
    QObject::connect(info, &nb::TDriveInfoWindow::TypeRequested, [&](const QString& Text) { typed = Text; });
    info->ListBox1().setCurrentRow(0);
    emit info->ListBox1().itemDoubleClicked(info->ListBox1().item(0));
    EXPECT_EQ(typed, QStringLiteral("B:LOAD \"GAME.BAS\"\n\r"));
    info->FillInfo(0);
    EXPECT_EQ(info->LoadText(QStringLiteral("X.BAS")), QStringLiteral("LOAD \"X.BAS\"\n\r"));

    Act("ShowDriveContents1").trigger();
    EXPECT_FALSE(info->isVisible());
}

// The list is the disk's CP/M directory as it is now: what CP/M renamed, erased
// or made since the disk went in shows, while the window stays open.
TEST_F(DiskWindowTest, DriveInformationFollowsWhatCpmChanged)
{
    Started();
    ChooseDisks(QString(), QStringLiteral("games"));
    Act("ShowDriveContents1").trigger();
    nb::TDriveInfoWindow* info = Window->DriveInfo();
    ASSERT_NE(info, nullptr);
    info->DriveB().click();
    ASSERT_EQ(Items(info->ListBox1()), (QStringList{QStringLiteral("GAME.BAS"), QStringLiteral("INTRO.BAS")}));

    // A CP/M 2.2 directory entry is 32 bytes: the user number (E5h: unused), the
    // name and type in 8 + 3 capitals padded with blanks, EX, S1, S2, RC and 16
    // block numbers. REN rewrites the name, ERA sets the user byte to E5h.
    nb::TDiskDrives& drives = Window->Emulator().Machine()->Disk()->Drives();
    auto& disk = drives.DiskBuf[1];
    const auto directory = static_cast<size_t>(drives.Geometry[1].DirectoryOffset());
    auto entry = [&](const std::string& NameType) -> uint8_t* {
        for (size_t at = directory; at < directory + 128 * 32; at += 32)
            if (disk[at] != 0xE5 && std::equal(NameType.begin(), NameType.end(), disk.begin() + static_cast<long>(at) + 1))
                return &disk[at];
        return nullptr;
    };
    uint8_t* game = entry("GAME    BAS");
    uint8_t* intro = entry("INTRO   BAS");
    ASSERT_TRUE(game && intro);
    std::copy_n("PLAY    BAS", 11, game + 1);
    intro[0] = 0xE5;
    uint8_t* free = nullptr;
    for (size_t at = directory; at < directory + 128 * 32 && !free; at += 32)
        if (disk[at] == 0xE5 && &disk[at] != intro)
            free = &disk[at];
    ASSERT_NE(free, nullptr);
    const uint8_t made[32] = {0, 'N', 'E', 'W', ' ', ' ', ' ', ' ', ' ', 'T', 'X', 'T', 0, 0, 0, 1, 100};
    std::copy_n(made, 32, free);

    EXPECT_TRUE(RunUntil([&] {
        return Items(info->ListBox1()) == QStringList{QStringLiteral("NEW.TXT"), QStringLiteral("PLAY.BAS")};
    },
                         3000))
        << Items(info->ListBox1()).join(QLatin1Char(' ')).toStdString();
}

TEST_F(DiskWindowTest, SaveDiskNowAndSaveNewSystem)
{
    Started();
    Act("SaveDiskNow1").trigger();
    // 819200 bytes is 800 * 1024, the full disk, written straight into Home.
    EXPECT_EQ(fs::file_size(Home / "temp.dsk"), 819200u);

    // Checks the suggested name before replacing it; the file saved below must carry the typed
    // name.
    TModalAnswer name([](QWidget& Modal) {
        auto& dialog = dynamic_cast<QInputDialog&>(Modal);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Sys File Name"));
        EXPECT_EQ(dialog.textValue(), QStringLiteral("System1.dsk"));
        dialog.setTextValue(QStringLiteral("Mine.dsk"));
        dialog.accept();
    });
    Act("SaveNewCPMSystem1").trigger();
    ASSERT_TRUE(name.Seen);
    // 10240 bytes is an eightieth of the full disk's 819200.
    EXPECT_EQ(fs::file_size(Home / "Discs" / "Mine.dsk"), 10240u);
}

TEST_F(DiskWindowTest, ExtractionFromTheWindow)
{
    Started();
    MakeImage(Home / "fresh.dsk");
    const std::string driveA = Window->Drives()->Dir1();
    nb::TDiskManagerDialog window(Home / "Discs", [this] { return Window->Drives(); });
    EXPECT_TRUE(window.Extract(QString::fromStdString((Home / "fresh.dsk").string())));
    EXPECT_EQ(fs::file_size(Home / "Discs" / "fresh" / "HELLO.BAS"), 128u);
    EXPECT_TRUE(fs::exists(Home / "fresh.dsk"));  // the image the user picked is theirs
    EXPECT_TRUE(window.lb1().findItems(QStringLiteral("fresh"), Qt::MatchExactly).size() == 1);
    EXPECT_EQ(Window->Drives()->Dir1(), driveA);

    // The image dialog starts where the last image was chosen.
    std::string folder = Home.string();
    window.ImageFolder = &folder;
    QString started;
    {
        TModalAnswer dialog([&](QWidget& Box) {
            auto* files = qobject_cast<QFileDialog*>(&Box);
            ASSERT_NE(files, nullptr);
            started = files->directory().absolutePath();
            files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("/nowhere/none.img"));
            static_cast<QDialog*>(files)->reject();
        });
        window.ExtractClick();
    }
    EXPECT_EQ(started.toStdString(), Home.string());

    // A file that is no image: the message says so, the file stays.
    WriteFile(Home / "junk.img", std::vector<uint8_t>(1000, 0x77));
    TModalAnswer message;
    EXPECT_FALSE(window.Extract(QString::fromStdString((Home / "junk.img").string())));
    EXPECT_EQ(message.Text, QStringLiteral("Cannot auto strip image!!!\rYou can try to strip it manually."));
    EXPECT_EQ(fs::file_size(Home / "junk.img"), 1000u);
}

// A dropped image becomes a disk folder only when the user says so, and goes
// into the drive the user picks; the disk that leaves is written back.
TEST_F(DiskWindowTest, DroppedImageGoesIntoTheDriveTheUserPicks)
{
    nb::TMainWindow& window = Started();
    ChooseDisks(QStringLiteral("games"), QStringLiteral("tools"));
    const auto dropped = [&](const fs::path& Image, const QString& Button) {
        TModalAnswer answer([Button](QWidget& Box) {
            for (QAbstractButton* button : qobject_cast<QMessageBox*>(&Box)->buttons())
                if (button->text() == Button)
                    button->click();
        });
        window.OpenFile(QString::fromStdString(Image.string()));
        EXPECT_TRUE(answer.Text.contains(QString::fromStdString(Image.filename().string()))) << answer.Text.toStdString();
    };
    const fs::path image = Home / "downloads" / "fresh.img";
    MakeImage(image);
    // "Cancel" changes nothing.
    dropped(image, QStringLiteral("Cancel"));
    EXPECT_FALSE(fs::exists(Home / "Discs" / "fresh"));
    EXPECT_EQ(window.Drives()->Dir1(), "games");

    // "Drive A": the new disk replaces games, whose files are back in their folder.
    dropped(image, QStringLiteral("Drive A"));
    EXPECT_EQ(window.Drives()->Dir1(), "fresh");
    EXPECT_EQ(window.Drives()->Dir2(), "tools");
    EXPECT_EQ(window.Drives()->DirList[0], std::vector<std::string>{"HELLO.BAS"});
    EXPECT_TRUE(fs::exists(image));
    EXPECT_EQ(fs::file_size(Home / "Discs" / "games" / "GAME.BAS"), 300u);
    EXPECT_EQ(fs::path(window.Settings().RecentFiles.at(0)), image);

    // "Drive B" puts another one there; "Folder Only" leaves both drives as they are.
    fs::copy_file(image, Home / "downloads" / "second.img");
    dropped(Home / "downloads" / "second.img", QStringLiteral("Drive B"));
    EXPECT_EQ(window.Drives()->Dir1(), "fresh");
    EXPECT_EQ(window.Drives()->Dir2(), "second");
    fs::copy_file(image, Home / "downloads" / "third.img");
    dropped(Home / "downloads" / "third.img", QStringLiteral("Folder Only"));
    EXPECT_EQ(fs::file_size(Home / "Discs" / "third" / "HELLO.BAS"), 128u);
    EXPECT_EQ(window.Drives()->Dir2(), "second");

    // Once more: the folder holds files now, so the message says why nothing is done.
    std::unique_ptr<TModalAnswer> refusal;
    TModalAnswer question([&](QWidget& Box) {
        refusal = std::make_unique<TModalAnswer>();
        for (QAbstractButton* button : qobject_cast<QMessageBox*>(&Box)->buttons())
            if (button->text() == QStringLiteral("Folder Only"))
                button->click();
    });
    window.OpenFile(QString::fromStdString((Home / "downloads" / "third.img").string()));
    ASSERT_TRUE(refusal && refusal->Seen);
    EXPECT_TRUE(refusal->Text.contains(QStringLiteral("already holds files"))) << refusal->Text.toStdString();
}

}  // namespace
