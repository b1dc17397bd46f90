// The main window's comforts on the open firmware: paste and copy through the
// clipboard, files dropped on the window, cassette recordings dropped or
// opened from the File menu, recent files, and keys typed by the character a
// German or French layout gives them.
#include "FirmwareWindow.h"
#include "ModalHelper.h"
#include "RecordingMaker.h"

#include "gui/NBScreenView.h"
#include "gui/MainWindow.h"
#include "machine/NBMachine.h"
#include "memory/NBMemory.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QFileDialog>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

#include <optional>

namespace {

using namespace nbtest;

class EditAndDropTest : public FirmwareWindowTest {
protected:
    void SetUp() override
    {
        FirmwareWindowTest::SetUp();
        OpenWindow();
    }
    QString Status1() { return QString::fromStdString(Window->Emulator().Status.Panel(1)); }
    QAction& Act(const char* Name) { return *Window->findChild<QAction*>(QString::fromLatin1(Name)); }
    void Key(QEvent::Type Type, int Key, const QString& Text, Qt::KeyboardModifiers Modifiers, quint32 ScanCode)
    {
        QKeyEvent event(Type, Key, Modifiers, ScanCode, 0, 0, Text);
        QCoreApplication::sendEvent(Window->findChild<nb::TNBScreenView*>(), &event);
    }
    void Drop(const fs::path& File)
    {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(QString::fromStdString(File.string()))});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Window.get(), &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent event(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Window.get(), &event);
        ASSERT_TRUE(event.isAccepted()) << File;
    }
};

TEST_F(EditAndDropTest, PasteTypesTheWholeTextAndCopyReadsTheScreenBack)
{
    EXPECT_FALSE(Act("Paste1").isEnabled());  // no machine runs yet
    StartFirmware();
    ASSERT_TRUE(Act("Paste1").isEnabled());
    // Six lines, 216 characters, ended the three ways platforms end lines.
    std::vector<std::string> lines;
    std::string clip;
    const char* ends[] = {"\r\n", "\n", "\r"};
    for (int i = 0; i < 6; ++i) {
        std::string payload;
        for (int k = 0; k < 30; ++k)
            payload += "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"[(i * 7 + k * 5) % 36];
        lines.push_back(payload);
        clip += "PRINT " + payload + ends[i % 3];
    }
    ASSERT_GE(clip.size(), 200u);
    QGuiApplication::clipboard()->setText(QString::fromLatin1(clip.data(), static_cast<qsizetype>(clip.size())));
    Window->Paste1Click();
    EXPECT_TRUE(Act("Paste1").isEnabled());
    EXPECT_FALSE(Window->Typing());

    const QString screen = Rows();
    for (const std::string& line : lines) {
        EXPECT_TRUE(screen.contains(QString::fromStdString("> PRINT " + line))) << line << "\n"
                                                                                << screen.toStdString();
        EXPECT_TRUE(screen.contains(QString::fromStdString("\n" + line + "\n"))) << line << "\n"
                                                                                 << screen.toStdString();
    }

    Window->CopyScreenText1Click();
    const QString copied = QGuiApplication::clipboard()->text();
    // The rows without their padding, up to the last row that holds text.
    EXPECT_EQ(copied, Rows().replace(QRegularExpression(QStringLiteral("\n+$")), QStringLiteral("\n")));
    EXPECT_FALSE(copied.contains(QStringLiteral(" \n")));
    EXPECT_TRUE(copied.endsWith(QStringLiteral("\n> \n")) || copied.endsWith(QStringLiteral("\n>\n"))) << copied.toStdString();
    for (const std::string& line : lines)
        EXPECT_TRUE(copied.contains(QString::fromStdString(line)));
    Window->CopyScreenImage1Click();
    const QImage image = QGuiApplication::clipboard()->image();
    EXPECT_EQ(image.size(), Window->findChild<nb::TNBScreenView*>()->Frame().size());
    EXPECT_FALSE(image.isNull());

    Act("Suspend1").trigger();
    EXPECT_FALSE(Act("Paste1").isEnabled());
}

TEST_F(EditAndDropTest, EscapeCancelsALongPaste)
{
    StartFirmware();
    // Long enough that no host types it all before the first look at the screen.
    constexpr int Length = 4000;
    QGuiApplication::clipboard()->setText(QString(Length, QLatin1Char('X')));
    // Esc arrives while the paste types, as soon as its first key shows on the
    // screen (not after a fixed time, which a busy host may outrun): the keys
    // are events the typing loop handles.
    QTimer poll;
    bool pressed = false;
    QObject::connect(&poll, &QTimer::timeout, Window.get(), [this, &poll, &pressed] {
        if (pressed || !ScreenText().contains(QLatin1Char('X')))
            return;
        pressed = true;
        poll.stop();
        EXPECT_TRUE(Window->Typing());
        EXPECT_TRUE(Act("CancelPaste1").isEnabled());
        Key(QEvent::KeyPress, Qt::Key_Escape, QStringLiteral("\x1b"), Qt::NoModifier, 9);
    });
    poll.start(5);
    Window->Paste1Click();
    EXPECT_TRUE(pressed);
    EXPECT_FALSE(Window->Typing());
    EXPECT_EQ(Status1(), QStringLiteral("Paste cancelled"));
}

// Key events as X11 gives them for German and French layouts: the scan code
// names the key's place, the text what the layout makes of it.
// A program of the monitor's shows each key's code: control characters in a pasted text,
// then Ctrl with letters and signs pressed in the window, reach it as 01h..1Fh.
TEST_F(EditAndDropTest, ControlKeysAndPastedControlCharactersReachAProgram)
{
    StartFirmware();
    // 2000: CALL GETKEY, CALL PHEX2, JR 2000
    const std::string clip = "POKE 2000 CD 0A E0 CD 10 E0 18 F8\rCALL 2000\r\x1a\x03\x1c\x1f";
    QGuiApplication::clipboard()->setText(QString::fromLatin1(clip.data(), static_cast<qsizetype>(clip.size())));
    Window->Paste1Click();
    ASSERT_TRUE(RunUntil([this] { return Rows().contains(QStringLiteral("\n1A031C1F")); })) << Rows().toStdString();

    struct TCase {
        int Key;
        bool Shift;
        const char* Code;
    };
    const TCase cases[] = {
        {Qt::Key_Z, false, "1A"},
        {Qt::Key_C, false, "03"},
        {Qt::Key_A, false, "01"},
        {Qt::Key_H, false, "08"},
        {Qt::Key_I, false, "09"},
        {Qt::Key_S, true, "13"},
        {Qt::Key_BracketLeft, false, "1B"},
        {Qt::Key_Backslash, false, "1C"},
        {Qt::Key_BracketRight, false, "1D"},
        {Qt::Key_AsciiCircum, true, "1E"},
        {Qt::Key_Underscore, true, "1F"},
    };
    QString shown = QStringLiteral("\n1A031C1F");
    for (const TCase& c : cases) {
        const Qt::KeyboardModifiers mods = c.Shift ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier;
        Key(QEvent::KeyPress, Qt::Key_Control, {}, Qt::ControlModifier, 37);
        if (c.Shift)
            Key(QEvent::KeyPress, Qt::Key_Shift, {}, mods, 50);
        Key(QEvent::KeyPress, c.Key, {}, mods, 0);
        Key(QEvent::KeyRelease, c.Key, {}, mods, 0);
        if (c.Shift)
            Key(QEvent::KeyRelease, Qt::Key_Shift, {}, Qt::ControlModifier, 50);
        Key(QEvent::KeyRelease, Qt::Key_Control, {}, Qt::NoModifier, 37);
        shown += QLatin1String(c.Code);
        EXPECT_TRUE(RunUntil([&] { return Rows().contains(shown); }, 5000)) << c.Code << "\n"
                                                                            << Rows().toStdString();
    }
}

TEST_F(EditAndDropTest, SymbolicModeTypesTheCharacterOfAnyLayout)
{
    Window->Start1Click();
    nb::TNbKeyBoard& keyboard = Window->Emulator().Keyboard;
    ASSERT_TRUE(Act("SymbolicKeyboard1").isChecked());
    struct TCase {
        const char* What;
        int UsKey;  // the key a US user presses for the character, with Shift when UsShift
        bool UsShift;
        int Key;
        QString Text;
        Qt::KeyboardModifiers Modifiers;
        quint32 ScanCode;
    };
    const TCase cases[] = {
        {"German AltGr+Q", Qt::Key_2, true, Qt::Key_At, QStringLiteral("@"), Qt::GroupSwitchModifier, 24},
        {"German Shift+7", Qt::Key_Slash, false, Qt::Key_Slash, QStringLiteral("/"), Qt::ShiftModifier, 16},
        {"French 5", Qt::Key_9, true, Qt::Key_ParenLeft, QStringLiteral("("), Qt::NoModifier, 14},
    };
    for (const TCase& c : cases) {
        // What the key maps give a US user for the character, by the key's place.
        Act("SymbolicKeyboard1").trigger();
        ASSERT_FALSE(Act("SymbolicKeyboard1").isChecked());
        const Qt::KeyboardModifiers usMods = c.UsShift ? Qt::ShiftModifier : Qt::NoModifier;
        if (c.UsShift)
            Key(QEvent::KeyPress, Qt::Key_Shift, {}, Qt::ShiftModifier, 50);
        Key(QEvent::KeyPress, c.UsKey, c.Text, usMods, 0);
        Key(QEvent::KeyRelease, c.UsKey, c.Text, usMods, 0);
        if (c.UsShift)
            Key(QEvent::KeyRelease, Qt::Key_Shift, {}, Qt::NoModifier, 50);
        const uint8_t expected = keyboard.NBGetKey();
        ASSERT_NE(expected, nb::TNbKeyBoard::NoKey) << c.What;

        Act("SymbolicKeyboard1").trigger();
        ASSERT_TRUE(Act("SymbolicKeyboard1").isChecked());
        if (c.Modifiers & Qt::ShiftModifier)
            Key(QEvent::KeyPress, Qt::Key_Shift, {}, Qt::ShiftModifier, 50);
        Key(QEvent::KeyPress, c.Key, c.Text, c.Modifiers, c.ScanCode);
        EXPECT_NE(keyboard.HeldCharKey(c.ScanCode), "") << c.What;
        // Shift let go first: the key stays held until its own release.
        if (c.Modifiers & Qt::ShiftModifier)
            Key(QEvent::KeyRelease, Qt::Key_Shift, {}, Qt::NoModifier, 50);
        EXPECT_NE(keyboard.HeldCharKey(c.ScanCode), "") << c.What;
        EXPECT_EQ(keyboard.QueueLength(), 1u) << c.What;
        EXPECT_EQ(keyboard.NBGetKey(), expected) << c.What;
        Key(QEvent::KeyRelease, c.Key, QString(), Qt::NoModifier, c.ScanCode);
        EXPECT_EQ(keyboard.HeldCharKey(c.ScanCode), "") << c.What;
    }
    // Keys without a character keep their place: Enter goes through the key maps.
    Key(QEvent::KeyPress, Qt::Key_Return, QStringLiteral("\r"), Qt::NoModifier, 36);
    EXPECT_EQ(keyboard.GetPCKeyID(), "ENTER");
    EXPECT_EQ(keyboard.QueueLength(), 1u);
}

TEST_F(EditAndDropTest, DroppedFilesOfEachKind)
{
    StartFirmware();
    nb::TNBMachine& machine = *Window->Emulator().Machine();
    const fs::path outside = Home / "downloads";
    // A cassette file from elsewhere is copied into the folder LOAD reads.
    WriteText(outside / "game.bas", "one");
    Drop(outside / "game.bas");
    EXPECT_EQ(machine.Cop().Filename(), "game") << Status1().toStdString();
    EXPECT_TRUE(fs::exists(machine.Cop().Root() / "game.bas"));
    // Never over another file of that name.
    WriteText(Home / "other" / "game.bas", "two");
    Drop(Home / "other" / "game.bas");
    EXPECT_TRUE(Status1().contains(QStringLiteral("not replaced"))) << Status1().toStdString();
    EXPECT_EQ(ReadText(machine.Cop().Root() / "game.bas"), "one");
    // A file of a tape folder loads that tape.
    WriteText(Home / "Basic" / "Space" / "_Dir.txt", "rock.bas\n");
    WriteText(Home / "Basic" / "Space" / "rock.bas", "x");
    Drop(Home / "Basic" / "Space" / "rock.bas");
    EXPECT_EQ(machine.Cop().Filename(), "rock");
    EXPECT_TRUE(machine.Tape().TapeLoaded());
    EXPECT_EQ(machine.Cop().Root().filename(), "Space");

    // A .LDR with its .BIN goes into memory (dropping either of the two).
    WriteText(outside / "code.ldr", "ADDRESS=7000H\nLENGTH=3\n");
    WriteFile(outside / "CODE.BIN", std::vector<uint8_t>{0x11, 0x22, 0x33});
    {
        TModalAnswer answer;
        Drop(outside / "CODE.BIN");
        EXPECT_TRUE(answer.Seen);
    }
    EXPECT_EQ(machine.Memory().GetRom(0x7001), 0x22);

    // A text file is typed when the user says yes.
    WriteText(outside / "hello.txt", "PRINT DROPPED\n");
    {
        TModalAnswer answer([](QWidget& Box) { qobject_cast<QMessageBox*>(&Box)->button(QMessageBox::Yes)->click(); });
        Drop(outside / "hello.txt");
        EXPECT_TRUE(answer.Text.contains(QStringLiteral("hello.txt")));
    }
    EXPECT_TRUE(Rows().contains(QStringLiteral("\nDROPPED\n"))) << ScreenText().toStdString();

    // Disk images and anything else get a message that says what the window takes.
    for (const char* name : {"disk.dsk", "picture.png"}) {
        WriteText(outside / name, "?");
        TModalAnswer answer;
        Drop(outside / name);
        EXPECT_TRUE(answer.Text.contains(QString::fromLatin1(name))) << name;
    }

    // The files opened are the recent files, newest first, kept in Config.Ini.
    const std::vector<std::string>& recent = Window->Settings().RecentFiles;
    ASSERT_EQ(recent.size(), 4u);
    EXPECT_EQ(fs::path(recent[0]).filename(), "hello.txt");
    EXPECT_EQ(fs::path(recent[3]).filename(), "game.bas");
    QString error;
    ASSERT_TRUE(Window->WriteSettings(error));
    nb::TMainWindow again(Home);
    again.ReadSettings();
    EXPECT_EQ(again.Settings().RecentFiles, recent);
    EXPECT_TRUE(again.Settings().SymbolicKeyboard);
}

// A recording dropped, then one opened from File > Open Recording...: each is
// decoded into a cassette file of the tape folder (the second beside the
// first, under a free name), its blocks are shown, and LOAD reads it.
TEST_F(EditAndDropTest, RecordingsBecomeTheFileLoadReads)
{
    StartFirmware();
    nb::TNBMachine& machine = *Window->Emulator().Machine();
    // A program as the monitor's SAVE writes it: the data block starts with its address.
    const auto blocks = nbtest::ProgramBlocks("TAPE", {{0x00, 0x30, 'D', 'R', 'O', 'P', 'P', 'E', 'D'}});
    nbtest::TPlayer player;
    player.Shape = nbtest::TShape::HalfSine;
    player.Low = 30;
    player.High = 220;
    const fs::path wav = Home / "downloads" / "tape.wav";
    fs::create_directories(wav.parent_path());
    nbtest::WriteRecording(wav, nbtest::TapeOf(blocks), nbtest::DirectTiming(), player);
    const std::string expected(reinterpret_cast<const char*>(nbtest::Joined(blocks).data()), nbtest::Joined(blocks).size());

    struct TCase {
        const char* How;
        const char* File;
    } cases[] = {{"dropped", "tape.bas"}, {"opened from the File menu", "tape-2.bas"}};
    for (const TCase& c : cases) {
        std::optional<nbtest::TModalAnswer> shown;
        if (std::string(c.How) == "dropped") {
            shown.emplace();
            Drop(wav);
        } else {
            // The file dialog is answered with the recording; the box of blocks follows it.
            nbtest::TModalAnswer dialog([&](QWidget& Box) {
                auto* files = qobject_cast<QFileDialog*>(&Box);
                ASSERT_NE(files, nullptr);
                shown.emplace();
                files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QString::fromStdString(wav.string()));
                static_cast<QDialog*>(files)->accept();  // QFileDialog keeps its own accept protected
            });
            Act("OpenRecording1").trigger();
            EXPECT_TRUE(dialog.Seen);
        }
        ASSERT_TRUE(shown && shown->Seen) << c.How;
        EXPECT_TRUE(shown->Text.contains(QStringLiteral("block 2: "))) << shown->Text.toStdString();
        EXPECT_TRUE(shown->Text.contains(QString::fromLatin1(c.File))) << shown->Text.toStdString();
        EXPECT_EQ(ReadText(machine.Cop().Root() / c.File), expected) << c.How;
        EXPECT_EQ(machine.Cop().Filename() + ".bas", c.File) << c.How;
    }
    // The first file is as it was; LOAD reads the second.
    EXPECT_EQ(ReadText(machine.Cop().Root() / "tape.bas"), expected);
    QGuiApplication::clipboard()->setText(QStringLiteral("LOAD\n"));
    Window->Paste1Click();
    ASSERT_TRUE(RunUntil([this] { return Rows().contains(QStringLiteral("Loaded TAPE 3000 0007")); })) << Rows().toStdString();
    EXPECT_EQ(machine.Memory().GetRom(0x3000), 'D');
    EXPECT_EQ(machine.Memory().GetRom(0x3006), 'D');
}

// With a tape loaded, a cassette file dropped, picked from Recent Files or
// chosen with Select File For Loading is what the next LOAD reads.
TEST_F(EditAndDropTest, ChosenCassetteFileIsReadWhileATapeIsLoaded)
{
    StartFirmware();
    nb::TNBMachine& machine = *Window->Emulator().Machine();
    const auto program = [](const char* Name) {
        const auto blocks = nbtest::ProgramBlocks(Name, {{0x00, 0x30, 'T', 'A', 'P', 'E'}});
        const std::vector<uint8_t> bytes = nbtest::Joined(blocks);
        return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    };
    WriteText(Home / "Basic" / "GAMES" / "_Dir.txt", "ONTAPE.bas\n");
    WriteText(Home / "Basic" / "GAMES" / "ONTAPE.bas", program("ONTAPE"));
    const fs::path dropped = Home / "downloads" / "DROPME.bas";
    WriteText(dropped, program("DROPME"));
    const auto load = [&](const char* How) {
        const int before = Rows().count(QStringLiteral("Loaded DROPME"));
        QGuiApplication::clipboard()->setText(QStringLiteral("LOAD\n"));
        Window->Paste1Click();
        EXPECT_TRUE(RunUntil([&] { return Rows().count(QStringLiteral("Loaded DROPME")) > before; }))
            << How << "\n"
            << Rows().toStdString();
        EXPECT_EQ(machine.Tape().CurrentFile(), 0) << How;
    };
    machine.Tape().LoadTape("GAMES");
    Drop(dropped);
    EXPECT_EQ(Status1(), QStringLiteral("LOAD reads DROPME.bas next"));
    load("dropped");

    QList<QAction*> recent = Window->findChild<QMenu*>(QStringLiteral("RecentFiles1"))->actions();
    ASSERT_FALSE(recent.isEmpty());
    recent.first()->trigger();
    load("from Recent Files");

    nbtest::TModalAnswer dialog([&](QWidget& Box) {
        auto* files = qobject_cast<QFileDialog*>(&Box);
        ASSERT_NE(files, nullptr);
        files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QString::fromStdString(dropped.string()));
        static_cast<QDialog*>(files)->accept();
    });
    Act("SelectFile1").trigger();
    EXPECT_TRUE(dialog.Seen);
    load("with Select File For Loading");
    EXPECT_EQ(Window->Settings().RecentFiles.size(), 1u);

    // The tape's own file comes next once a tape button is pressed.
    Window->TapeButtonClick(0);
    QGuiApplication::clipboard()->setText(QStringLiteral("LOAD\n"));
    Window->Paste1Click();
    EXPECT_TRUE(RunUntil([&] { return Rows().contains(QStringLiteral("Loaded ONTAPE")); })) << Rows().toStdString();
}

}  // namespace
