// The main window on the open firmware: a program folder holding the firmware's ROM images,
// key maps and character set, the window opened in it, and the screen's text read back.
#pragma once

#include "GuiFixture.h"
#include "RunEvents.h"

#include "gui/MainWindow.h"
#include "machine/NBMachine.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <memory>

namespace nbtest {

class FirmwareWindowTest : public HomeTest {
protected:
    void SetUp() override
    {
        HomeTest::SetUp();
        for (const char* name : {"Aben191.rom", "ZRT20AB.rom", "cd.rom", "ef1x.rom"})
            fs::copy_file(fs::path(FIRMWARE_IMAGE_DIR) / name, Home / "roms" / name, fs::copy_options::overwrite_existing);
        for (const char* name : {"Keymap.txt", "Keymap1.txt"})
            fs::copy_file(fs::path(KEYMAP_DIR) / name, Home / name);
        fs::copy_file(fs::path(CHARSET_DIR) / "CharSet2.chr", Home / "CharSet2.chr");
        fs::create_directories(Home / "Basic");
    }
    void TearDown() override
    {
        if (Window)
            Window->hide();  // no closing: that writes Config.Ini
        Window.reset();
        HomeTest::TearDown();
    }
    // Opens the main window on the folder as it is now (Config.Ini included).
    void OpenWindow()
    {
        Window = std::make_unique<nb::TMainWindow>(Home);
        Window->show();
        QCoreApplication::processEvents();
    }
    // Starts the machine and runs it until the firmware's prompt shows.
    void StartFirmware()
    {
        Window->Start1Click();
        ASSERT_TRUE(RunUntil([this] { return ScreenText().contains(QLatin1Char('>')); })) << ScreenText().toStdString();
    }
    // The screen's rows without the spaces that pad them.
    QString Rows() { return ScreenText().replace(QRegularExpression(QStringLiteral(" +\n")), QStringLiteral("\n")); }
    QString ScreenText()
    {
        QString text;
        if (nb::TNBMachine* machine = Window->Emulator().Machine())
            for (const std::string& row : machine->Screen().TextRows())
                text += QString::fromLatin1(row.data(), static_cast<qsizetype>(row.size())) + QLatin1Char('\n');
        return text;
    }

    std::unique_ptr<nb::TMainWindow> Window;
};

}  // namespace nbtest
