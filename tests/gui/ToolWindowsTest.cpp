// The main window's "Design Charset" (the designer editing the renderer's
// character set) and "External Tools" (each tool started in the tools folder).
#include "GuiFixture.h"

#include "display/CharDesigner.h"
#include "gui/CharDesignerWindow.h"
#include "gui/MainWindow.h"

#include <QAction>
#include <QScreen>
#include <QDockWidget>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QThread>

#include <csignal>
#include <memory>

namespace {

using namespace nbtest;

class ToolWindowsTest : public HomeTest {
protected:
    void SetUp() override
    {
        HomeTest::SetUp();
        WriteText(Home / "Config.Ini", "[OPTIONS]\nShowInst=0\n");
        Window = std::make_unique<nb::TMainWindow>(Home);
        Window->show();
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        Window->hide();  // no closing: that writes Config.Ini
        Window.reset();
        HomeTest::TearDown();
    }
    QAction& Act(const char* Name) { return *Window->findChild<QAction*>(QString::fromLatin1(Name)); }
    static void Click(QWidget* Widget, int X, int Y)
    {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(X, Y), QPointF(X, Y), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(Widget, &press);
    }
    // Waits up to five seconds for a file that another process writes.
    static bool AppearsSoon(const fs::path& File)
    {
        for (int i = 0; i < 500 && !(fs::exists(File) && fs::file_size(File) > 0); ++i) {
            QCoreApplication::processEvents();
            QThread::msleep(10);
        }
        return fs::exists(File) && fs::file_size(File) > 0;
    }

    std::unique_ptr<nb::TMainWindow> Window;
};

TEST_F(ToolWindowsTest, DesignCharsetEditsTheRenderersSetAndKeepsItsCharacter)
{
    Act("DesignCharset1").trigger();
    auto* designer = Window->findChild<nb::TCharDesignerWindow*>();
    ASSERT_NE(designer, nullptr);
    EXPECT_EQ(designer->windowTitle(), QStringLiteral("Rom Character Designer"));
    nb::TCharSet& set = Window->Emulator().CharSet;
    set[0x41] = 0x18;
    const nb::TCharSet before = set;

    // Glyph 41h: column 65 mod 21 = 2, row 65 div 21 = 3, eight rows.
    Click(designer->findChild<QWidget*>(QStringLiteral("Grid")), 48 + 16 * 2 + 3, 8 * (6 + 2 * 3) + 2);
    EXPECT_EQ(designer->Designer().Current(), 0x41);
    Click(designer->findChild<QWidget*>(QStringLiteral("EditBox")), nb::TCharDesigner::EditX(1) + 5,
          nb::TCharDesigner::EditY(0) + 5);
    EXPECT_EQ(set, before) << "stored only by Save";
    designer->findChild<QPushButton*>(QStringLiteral("SaveChar"))->click();
    EXPECT_EQ(set[0x41], 0x98);

    designer->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Window->findChild<nb::TCharDesignerWindow*>(), nullptr) << "closing frees the window";
    Act("DesignCharset1").trigger();
    designer = Window->findChild<nb::TCharDesignerWindow*>();
    ASSERT_NE(designer, nullptr);
    EXPECT_EQ(designer->Designer().Current(), 0x41);
    EXPECT_EQ(designer->Designer().EditRows()[0], 0x19);  // 98h with its bits reversed
}

// The CPU and OS windows docked share one tab set and fit the screen; closing
// both gives the main window its height back.
TEST_F(ToolWindowsTest, DockedRegisterWindowsFitTheScreenAndGiveTheHeightBack)
{
    QCoreApplication::processEvents();
    const int before = Window->height();
    auto* cpu = Window->findChild<QDockWidget*>(QStringLiteral("fCPUWin"));
    auto* os = Window->findChild<QDockWidget*>(QStringLiteral("fOSWin"));
    ASSERT_TRUE(cpu && os);
    Act("CPUWindow1").trigger();
    Act("OSWindow1").trigger();
    QCoreApplication::processEvents();
    EXPECT_TRUE(Window->tabifiedDockWidgets(cpu).contains(os));
    EXPECT_LE(Window->minimumSizeHint().height(), std::max(before, Window->screen()->availableGeometry().height()));
    EXPECT_LE(cpu->minimumHeight(), 200);
    Act("CPUWindow1").trigger();
    Act("OSWindow1").trigger();
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(Window->height(), before);
}

TEST_F(ToolWindowsTest, ExternalToolsStartInTheToolsFolder)
{
    // Stand-ins that record the folder they were started in; a tool needs no more
    // from the emulator than its start.
    const fs::path tools = Home / "tools";
    for (const char* name : {"tapescribe", "chipaudit"}) {
        WriteText(tools / name, "#!/bin/sh\npwd -P > \"$0.cwd\"\n");
        fs::permissions(tools / name, fs::perms::owner_all);
    }
    // padwright itself: it writes its key names into the folder it starts in.
    fs::copy_file(fs::path(PADWRIGHT_PATH), tools / "padwright");

    Act("Tapescribe1").trigger();
    Act("CheckRoms1").trigger();
    Act("KeyboardMapping1").trigger();
    const std::string folder = fs::canonical(tools).string() + "\n";
    for (const char* name : {"tapescribe", "chipaudit"}) {
        ASSERT_TRUE(AppearsSoon(tools / (std::string(name) + ".cwd"))) << name;
        EXPECT_EQ(ReadText(tools / (std::string(name) + ".cwd")), folder) << name;
    }
    EXPECT_TRUE(AppearsSoon(tools / "NBKeyb.txt"));

    // End the padwright started here (found by its program file).
    const fs::path program = fs::canonical(tools / "padwright");
    for (const auto& entry : fs::directory_iterator("/proc")) {
        std::error_code ec;
        const fs::path exe = fs::read_symlink(entry.path() / "exe", ec);
        if (!ec && exe == program)
            ::kill(std::stoi(entry.path().filename().string()), SIGTERM);
    }
}

}  // namespace
