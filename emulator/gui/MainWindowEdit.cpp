// The main window's comforts: paste and copy through the clipboard, files
// dropped on the window and the recent files they leave, and typing by
// character whatever the host's keyboard layout.
#include "gui/MainWindow.h"

#include "disk/DiskDrives.h"
#include "foundation/HostFiles.h"
#include "gui/DroppedFile.h"
#include "gui/GuiText.h"
#include "gui/NBScreenView.h"
#include "machine/NBMachine.h"
#include "machine/RecordingLoad.h"

#include <QAction>
#include <QBuffer>
#include <QClipboard>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QScreen>
#include <QPushButton>

#include <algorithm>
#include <array>

namespace nb {

namespace fs = std::filesystem;

namespace {

// Brings text, pictures and files from the host to the machine and back. Drops, the file dialogs
// and the recent files menu meet in OpenFile, which sorts a path by its kind, hands it to the
// tape, the disk drives, the symbols or the keyboard, and lists it as recent if its branch gets
// that far. Text goes through TypeText, which drives the emulation itself while it runs; FTyping
// and FCancelTyping tell the rest of the window about it. The dialogs share one table of
// remembered folders, and the window's place is fitted to a present screen on its return.
bool SameBytes(const fs::path& a, const fs::path& b)
{
    try {
        std::error_code ec;
        // Sizes are compared first, so files of different length are not read at all. If the first
        // size cannot be had it comes back as the largest value and the comparison fails; if the
        // second cannot, ec is set. The contents are read up to MaxSettingsFileBytes.
        return fs::file_size(a, ec) == fs::file_size(b, ec) && !ec &&
               ReadWholeFile(a, MaxSettingsFileBytes) == ReadWholeFile(b, MaxSettingsFileBytes);
    } catch (const std::runtime_error&) {
        // A file that cannot be read counts as different. OpenFile then refuses to replace the one
        // in the tape folder, which loses nothing.
        return false;
    }
}

}  // namespace

void TMainWindow::UpdateEditItems()
{
    // Pasting needs a machine that runs, as the text is typed key by key. Copying needs just its
    // screen, so the two copy items stay enabled while the emulation is suspended.
    const bool running = FEmulator.Machine() && !FEmulator.Loop.Suspended();
    Act("Paste1")->setEnabled(running && !FTyping);
    Act("CancelPaste1")->setEnabled(FTyping);
    for (const char* name : {"CopyScreenText1", "CopyScreenImage1"})
        Act(name)->setEnabled(FEmulator.Machine() != nullptr);
}

bool TMainWindow::TypeText(const std::string& Text)
{
    FTyping = true;
    // Cleared before the menu is updated: a cancel left over from an earlier text would end this
    // one at its first step.
    FCancelTyping = false;
    UpdateEditItems();
    // Import runs the ticks itself while it types; the window stays responsive.
    FTick.stop();
    // Import calls this between its steps. Each call runs one tick and lets the window handle its
    // events, which is how Cancel Paste gets through. Those events may also close the window or
    // stop the machine, so both are tested afterwards, and false ends the typing.
    const bool complete = FEmulator.Keyboard.Import(Text, [this] {
        ImportTick();
        QCoreApplication::processEvents();
        return !FCancelTyping && isVisible() && FEmulator.Machine() != nullptr;
    });
    FTyping = false;
    // One message at most: a cancelled text says so, and the characters without a key are named
    // just when it was not cancelled.
    if (FCancelTyping)
        WriteP2(tr("Paste cancelled"));
    else if (!FEmulator.Keyboard.Skipped().empty())
        WriteP2(tr("No NewBrain key: %1").arg(QString::fromStdString(TNbKeyBoard::Readable(FEmulator.Keyboard.Skipped()))));
    // The timer is started again only if the machine is still there and not suspended, since
    // either may have changed in the events handled while typing.
    if (FEmulator.Machine() && !FEmulator.Loop.Suspended())
        FTick.start();
    UpdateEditItems();
    return complete && !FCancelTyping;
}

void TMainWindow::Paste1Click()
{
    // The same conditions that enable the menu item, tested again because the item is only as
    // fresh as the last UpdateEditItems.
    if (FTyping || !FEmulator.Machine() || FEmulator.Loop.Suspended())
        return;
    const QString text = QGuiApplication::clipboard()->text();
    if (text.isEmpty())
        return;
    // The NewBrain's characters are one byte each; others are named as skipped.
    const QByteArray bytes = text.toLatin1();
    TypeText(TNbKeyBoard::NewLines(std::string(bytes.constData(), static_cast<size_t>(bytes.size()))));
}

void TMainWindow::CancelPaste1Click()
{
    // Just leaves a mark. The callback in TypeText sees it after handling events, and TypeText
    // then ends the text and resets the menu.
    FCancelTyping = true;
}

void TMainWindow::CopyScreenText1Click()
{
    TNBMachine* machine = FEmulator.Machine();
    if (!machine)
        return;
    // The rows as a user would type them: no padding after each, no empty rows at the end.
    std::vector<std::string> rows = machine->Screen().TextRows();
    for (std::string& row : rows)
        row.erase(row.find_last_not_of(' ') + 1);
    // Stops at the last row with text, so empty rows between others are kept. The test for empty
    // comes first because back() on an empty vector is undefined.
    while (!rows.empty() && rows.back().empty())
        rows.pop_back();
    QString text;
    for (const std::string& row : rows)
        text += QString::fromLatin1(row.data(), static_cast<qsizetype>(row.size())) + QLatin1Char('\n');
    QGuiApplication::clipboard()->setText(text);
}

void TMainWindow::CopyScreenImage1Click()
{
    if (FEmulator.Machine())
        QGuiApplication::clipboard()->setImage(FScreen->Frame());
}

void TMainWindow::SymbolicKeyboard1Click()
{
    FSettings.SymbolicKeyboard = Act("SymbolicKeyboard1")->isChecked();
    // Character keys still held are let go along with the change of mode, so that none stays down
    // because its release is handled in the other way.
    FEmulator.Keyboard.ReleaseCharKeys();
}

void TMainWindow::dragEnterEvent(QDragEnterEvent* Event)
{
    // Accepted for URLs of any sort; without this Qt would deliver no drop. Whether the URL is a
    // local file is decided in dropEvent.
    if (Event->mimeData()->hasUrls())
        Event->acceptProposedAction();
}

void TMainWindow::dropEvent(QDropEvent* Event)
{
    const QList<QUrl> urls = Event->mimeData()->urls();
    // Only the first of several dropped files is opened. An address that is not a local file is
    // ignored without accepting the drop.
    if (urls.isEmpty() || !urls.first().isLocalFile())
        return;
    Event->acceptProposedAction();
    OpenFile(urls.first().toLocalFile());
}

void TMainWindow::OpenFile(const QString& File)
{
    const fs::path path = File.toStdString();
    const QString name = QFileInfo(File).fileName();
    std::error_code ec;
    // The error_code form turns an unreachable path into a plain false. A recent file that has
    // been moved or deleted since ends here with a message.
    if (!fs::is_regular_file(path, ec)) {
        WriteP2(tr("%1 is no file").arg(name));
        return;
    }
    TNBMachine* machine = FEmulator.Machine();
    const TDroppedKind kind = DroppedFileKind(path);
    // Disk images, symbols and unknown files are dealt with before the machine is required:
    // symbols load without one, ExtractDiskImage has its own message for missing drives, and an
    // unknown file should not send the user off to start the emulation first.
    if (kind == TDroppedKind::DiskImage) {
        if (ExtractDiskImage(path))
            AddRecent(QFileInfo(File).absoluteFilePath());
        return;
    }
    if (kind == TDroppedKind::Symbols) {
        LoadSymbols(File);
        AddRecent(QFileInfo(File).absoluteFilePath());
        return;
    }
    if (kind == TDroppedKind::Unknown) {
        ShowMessage(this, tr("%1 is none of the files the emulator opens: a cassette file (.bas, .bin), "
                             "a cassette recording (.wav), a .LDR with its .BIN, a text file (.txt) to type, a disk "
                             "image (.dsk, .img) or a symbols file (.gsym, .sym)")
                              .arg(name));
        return;
    }
    if (!machine) {
        WriteP2(tr("Start the emulation first, then drop %1").arg(name));
        return;
    }
    // A branch that breaks reaches AddRecent at the end; one that returns leaves the file out of
    // the recent list.
    switch (kind) {
    case TDroppedKind::Cassette: {
        // The next LOAD reads from the tape folder: a file of a tape becomes the
        // loaded tape's file; any other is copied in, never over another file.
        if (const std::string tape = TapeOf(FHome, path); !tape.empty())
            machine->Tape().LoadTape(tape);
        // Read after a possible LoadTape, because the folder to look in may be that of the tape
        // just loaded.
        const fs::path root = machine->Cop().Root();
        auto present = ResolveInFolder(root, path.filename().string());
        if (present && !fs::exists(*present, ec))
            present.reset();
        // The file itself, or the copy an earlier drop made of it.
        const bool same = present && (fs::equivalent(*present, path, ec) || SameBytes(*present, path));
        if (!same) {
            if (present) {
                WriteP2(tr("%1 is in the tape folder already as another file: not replaced").arg(name));
                return;
            }
            // Without an overwrite option copy_file reports an existing target as an error, so a
            // file that appeared since the test above is not replaced either.
            fs::copy_file(path, root / path.filename(), ec);
            if (ec) {
                WriteP2(tr("Cannot copy %1: %2").arg(name, QString::fromStdString(ec.message())));
                return;
            }
        }
        // Selected by its bare name, which is looked for in the tape folder, so the copy has to be
        // there first.
        if (!machine->Cop().SelectFile(path.filename())) {
            WriteP2(tr("%1 is no cassette file (.bas or .bin)").arg(name));
            return;
        }
        WriteP2(tr("LOAD reads %1 next").arg(name));
        break;
    }
    case TDroppedKind::Recording:
        if (!LoadRecordingFile(path))
            return;
        break;
    case TDroppedKind::BinaryPair: {
        QString ldr = File;
        // Either half of the pair may be dropped, but the loader wants the .LDR: for "game.bin",
        // "game.LDR" is looked up in the same folder. The suffix is compared without regard to
        // case.
        if (QFileInfo(File).suffix().compare(QStringLiteral("bin"), Qt::CaseInsensitive) == 0)
            ldr = QString::fromStdString(ResolveInFolder(path.parent_path(), path.stem().string() + ".LDR")->string());
        LoadBinaryFile(ldr);
        break;
    }
    case TDroppedKind::Text:
        // Asked here because a drop or a recent file may be a slip; the import command calls
        // ImportTextFile directly and does not ask. Any answer but Yes types nothing.
        if (QMessageBox::question(this, QCoreApplication::applicationName(),
                                  tr("Type %1 into the machine?").arg(name)) != QMessageBox::Yes)
            return;
        ImportTextFile(File);
        break;
    default:
        return;
    }
    AddRecent(QFileInfo(File).absoluteFilePath());
}

void TMainWindow::OpenRecording1Click()
{
    const QString file =
        AskOpenFile("Recording", tr("Open Wav File"), QString::fromStdString(FHome.string()), tr("WAV (*.wav)"));
    if (!file.isEmpty())
        OpenFile(file);
}

void TMainWindow::Open1Click()
{
    const QString file = AskOpenFile(
        "Open", tr("Open"), QString::fromStdString(FHome.string()),
        tr("Files the emulator opens (*.bas *.BAS *.bin *.BIN *.wav *.WAV *.ldr *.LDR *.txt *.TXT *.asc *.ASC *.lst "
           "*.LST *.dsk *.DSK *.img *.IMG *.gsym *.GSYM *.sym *.SYM);;All files (*)"));
    if (!file.isEmpty())
        OpenFile(file);
}

void TMainWindow::SaveScreenshot1Click()
{
    const QString start = DialogFolder("Screenshot", QString::fromStdString(FHome.string()));
    const QString file = QFileDialog::getSaveFileName(this, tr("Save Screenshot"),
                                                      start + QStringLiteral("/newbrain.png"), tr("PNG (*.png)"));
    if (file.isEmpty())
        return;
    RememberFolder("Screenshot", file);
    // A name without a suffix gets one: "shot" becomes "shot.png". Another suffix is kept, but the
    // contents are PNG all the same.
    SaveScreenshot(QFileInfo(file).suffix().isEmpty() ? file + QStringLiteral(".png") : file);
}

bool TMainWindow::SaveScreenshot(const QString& File)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // The picture is encoded in memory first, so a failure here has not touched the file the user
    // chose.
    if (!FScreen->Frame().save(&buffer, "PNG")) {
        ShowMessage(this, tr("The screen could not be made into a PNG picture"));
        return false;
    }
    try {
        WriteFileAtomically(File.toStdString(),
                            std::span(reinterpret_cast<const uint8_t*>(png.constData()), static_cast<size_t>(png.size())));
    } catch (const std::exception& e) {
        ShowMessage(this, QString::fromStdString(e.what()));
        return false;
    }
    WriteP2(tr("Screenshot saved as %1").arg(QFileInfo(File).fileName()));
    return true;
}

QString TMainWindow::DialogFolder(const char* Dialog, const QString& Start) const
{
    const auto found = FSettings.LastFolders.find(Dialog);
    if (found == FSettings.LastFolders.end())
        return Start;
    const QString folder = QString::fromStdString(found->second);
    // A remembered folder may have been deleted or its drive removed since; the caller's start
    // folder is used then.
    return QFileInfo(folder).isDir() ? folder : Start;
}

void TMainWindow::RememberFolder(const char* Dialog, const QString& File)
{
    // Stores the folder without the file name: "/a/b/c.bas" leaves "/a/b" under this dialog's key.
    FSettings.LastFolders[Dialog] = QFileInfo(File).absolutePath().toStdString();
}

QString TMainWindow::AskOpenFile(const char* Dialog, const QString& Title, const QString& Start, const QString& Filter)
{
    const QString file = QFileDialog::getOpenFileName(this, Title, DialogFolder(Dialog, Start), Filter);
    // After Cancel the name is empty, which the callers test for, and the remembered folder stays
    // as it was.
    if (!file.isEmpty())
        RememberFolder(Dialog, file);
    return file;
}

void TMainWindow::RestoreGeometry()
{
    const TWindowSettings::TGeometry& g = FSettings.Geometry;
    // A size of zero or less means no usable geometry is stored, and the window keeps its own.
    // KeepGeometry never writes such a size.
    if (g.Width <= 0 || g.Height <= 0)
        return;
    // On the screen the window was on, or the one it would be on now, and never bigger than it.
    const QRect stored(g.Left, g.Top, g.Width, g.Height);
    // Null if the centre lies on no present screen, as after a monitor was unplugged.
    const QScreen* screen = QGuiApplication::screenAt(stored.center());
    if (!screen)
        screen = this->screen();
    const QRect area = screen->availableGeometry();
    // Limited to the screen first and raised to the window's minimum after that, so on a very
    // small screen the minimum wins.
    QRect fitted(stored.topLeft(), stored.size().boundedTo(area.size()).expandedTo(minimumSize()));
    // QRect's right() is left + width - 1, hence the + 1: on an area from 0 to 1919 a window 800
    // wide may start at 1120 at most. If the window is wider than the area, that limit would fall
    // below the left edge; the inner max keeps clamp's bounds in order and pins the window to the
    // left.
    fitted.moveLeft(std::clamp(fitted.left(), area.left(), std::max(area.left(), area.right() - fitted.width() + 1)));
    fitted.moveTop(std::clamp(fitted.top(), area.top(), std::max(area.top(), area.bottom() - fitted.height() + 1)));
    setGeometry(fitted);
    // Maximized after the normal rectangle is set, so that leaving the maximized state returns to
    // it.
    if (g.Maximized)
        showMaximized();
}

void TMainWindow::KeepGeometry()
{
    // A maximized or full-screen window reports the screen's size as its geometry. The rectangle
    // it would return to is kept instead, with the maximized state beside it; an empty one leaves
    // the earlier values alone.
    const QRect normal = isMaximized() || isFullScreen() ? normalGeometry() : geometry();
    if (normal.width() > 0 && normal.height() > 0)
        FSettings.Geometry = {normal.left(), normal.top(), normal.width(), normal.height(), isMaximized()};
}

bool TMainWindow::LoadRecordingFile(const fs::path& Wav)
{
    // Used below without a test: the caller must make sure that a machine is running, as OpenFile
    // does.
    TNBMachine* machine = FEmulator.Machine();
    const QString name = QString::fromStdString(Wav.filename().string());
    WriteP2(tr("Decoding %1 ...").arg(name));
    // Lets the message be drawn before the decoding, which holds up the window until it is done.
    QCoreApplication::processEvents();
    const TRecordingLoad loaded = LoadRecording(*machine, Wav, FHome);
    // The decoder's lines are shown on success and on failure alike, as they tell how far the
    // recording could be read.
    QString blocks;
    for (const std::string& line : loaded.Lines)
        blocks += QLatin1Char('\n') + QString::fromStdString(line);
    if (!loaded.Done) {
        WriteP2(tr("%1: no cassette file made").arg(name));
        ShowMessage(this, QString::fromStdString(loaded.Error) + QLatin1Char('\n') + blocks);
        return false;
    }
    // The name of the cassette file that was made, not of the recording, because that is what LOAD
    // will read.
    const QString file = QString::fromStdString(loaded.File.filename().string());
    WriteP2(tr("LOAD reads %1 next").arg(file));
    QMessageBox::information(this, QCoreApplication::applicationName(),
                             tr("%1 decoded into %2, the file the next LOAD reads:").arg(name, file) + QLatin1Char('\n') +
                                 blocks);
    return true;
}

bool TMainWindow::ExtractDiskImage(const fs::path& Image)
{
    const QString name = QString::fromStdString(Image.filename().string());
    TDiskDrives* drives = Drives();
    if (!drives) {
        ShowMessage(this, tr("%1 is a disk image: choose \"With Disk Controller (2 Drives - CP/M)\", start "
                             "the emulation and drop it again to extract it into a disk folder")
                              .arg(name));
        return false;
    }
    // The disk folder takes the image's name without its suffix: "work.dsk" goes to "work".
    const QString folder = QString::fromStdString(Image.stem().string());
    QMessageBox box(QMessageBox::Question, QCoreApplication::applicationName(),
                    tr("Extract %1 into the disk folder \"%2\" and put that disk into a drive? The disk that "
                       "leaves the drive is written back to its folder first; the image itself stays as it is.")
                        .arg(name, folder),
                    QMessageBox::NoButton, this);
    // The buttons stand in drive order, so a button's position in the array is the drive's number.
    const std::array<QPushButton*, TDiskDrives::DriveCount> driveButtons{
        box.addButton(tr("Drive A"), QMessageBox::AcceptRole), box.addButton(tr("Drive B"), QMessageBox::AcceptRole)};
    QPushButton* folderOnly = box.addButton(tr("Folder Only"), QMessageBox::AcceptRole);
    box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(driveButtons[0]);
    box.exec();
    const auto chosen = std::ranges::find(driveButtons, box.clickedButton());
    // Cancel, or closing the box, matches neither a drive nor the folder button, and nothing has
    // been extracted yet.
    if (chosen == driveButtons.end() && box.clickedButton() != folderOnly)
        return false;
    // A dropped image, like one picked in the disk window, is the user's own file: it is read, never removed.
    const TDiskDrives::TExtractOutcome outcome = drives->Extract(Image, 0, 0);
    // The messages are shown before Done is looked at, as a successful extraction may have
    // something to report too.
    for (const std::string& text : outcome.Messages)
        ShowMessage(this, QString::fromStdString(text));
    if (!outcome.Done)
        return false;
    WriteP2(tr("Extracted to disk folder %1").arg(folder));
    if (chosen != driveButtons.end()) {
        // For Drive B the position is 1: SetDir gets drive 1, and 'A' + 1 gives the letter B in
        // the message.
        const int drive = static_cast<int>(chosen - driveButtons.begin());
        try {
            // Asked for again because the boxes above ran event loops, and the pointer from the
            // start may belong to a machine that is gone.
            if (TDiskDrives* now = Drives())
                now->SetDir(drive, folder.toStdString());
            // CP/M reads a changed disk's allocation afresh at its warm start.
            WriteP2(tr("%1 is in drive %2: press Ctrl+C at the CP/M prompt to log it in")
                        .arg(folder, QString(QLatin1Char(static_cast<char>('A' + drive)))));
        } catch (const TDiskError& e) {
            // The folder is already extracted at this point, so a failed change of disk is
            // reported but the image still counts as opened.
            ShowMessage(this, QString::fromStdString(e.what()));
        }
    }
    ShowDriveContents();
    return true;
}

void TMainWindow::AddRecent(const QString& File)
{
    std::vector<std::string>& recent = FSettings.RecentFiles;
    const std::string file = File.toStdString();
    // Removed first and then put in front, so a file is listed once and the latest stands first:
    // with a, b, c listed, opening c gives c, a, b. Paths are compared as text, which is why
    // callers pass absolute ones.
    std::erase(recent, file);
    recent.insert(recent.begin(), file);
    if (recent.size() > TWindowSettings::MaxRecentFiles)
        recent.resize(TWindowSettings::MaxRecentFiles);
    FillRecentMenu();
}

void TMainWindow::FillRecentMenu()
{
    FRecentMenu->clear();
    for (const std::string& file : FSettings.RecentFiles) {
        const QString path = QString::fromStdString(file);
        // The path is captured by value, since the action is triggered long after this loop has
        // ended. OpenFile then treats it like a dropped file.
        FRecentMenu->addAction(path, this, [this, path] { OpenFile(path); });
    }
    FRecentMenu->setEnabled(!FSettings.RecentFiles.empty());
}

}  // namespace nb
