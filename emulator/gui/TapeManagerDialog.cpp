/*
 * Shows tape folders and edits the file list of the selected one in memory until it is saved.
 * Selecting a tape runs TapeClicked, which splits the folder's files between the CONTENT and
 * AVAILABLE lists. The move methods shift items between or within those lists and end in
 * ContentChanged, which copies CONTENT into FTpFiles, the list that Save writes. Selecting a tape
 * again reloads it from disk, so moves that were not saved are lost.
 */
#include "gui/TapeManagerDialog.h"

#include "foundation/HostFiles.h"
#include "gui/GuiText.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace nb {

namespace {

// The caption doubles as the object name, so findChild can reach a button by the text it shows.
QPushButton* AddButton(QWidget* Parent, QLayout* Layout, const QString& Caption)
{
    auto* button = new QPushButton(Caption, Parent);
    button->setObjectName(Caption);
    Layout->addWidget(button);
    return button;
}

// Fills two grid rows of one column, the label in row 0 and the list in row 1; further controls of
// the same grid start at row 2.
QListWidget* AddList(QWidget* Parent, QGridLayout* Layout, const QString& Caption, int Column)
{
    auto* list = new QListWidget(Parent);
    list->setObjectName(Caption);
    Layout->addWidget(new QLabel(Caption, Parent), 0, Column);
    Layout->addWidget(list, 1, Column);
    return list;
}

QStringList Items(const QListWidget& List)
{
    QStringList items;
    for (int i = 0; i < List.count(); ++i)
        items << List.item(i)->text();
    return items;
}

}  // namespace

TTapeManagerDialog::TTapeManagerDialog(std::filesystem::path Home, QWidget* Parent)
    : QDialog(Parent), FHome(std::move(Home))
{
    setObjectName(QStringLiteral("fTapeMgmt"));
    setWindowTitle(tr("NewBrain Tape Management"));
    setWindowFlag(Qt::Tool);

    auto* lists = new QGridLayout;
    FTapes = AddList(this, lists, tr("TAPES"), 0);
    // Everything for editing sits in this one widget, so MgmtClick can show or hide it in a single
    // call. It starts hidden, which matches the narrow width set at the end of the constructor.
    FEditing = new QWidget(this);
    auto* editing = new QGridLayout(FEditing);
    editing->setContentsMargins(0, 0, 0, 0);
    FContent = AddList(FEditing, editing, tr("CONTENT"), 0);
    auto* moves = new QVBoxLayout;
    moves->addStretch();
    const QPushButton* toContent = AddButton(FEditing, moves, QStringLiteral("<"));
    const QPushButton* toAvailable = AddButton(FEditing, moves, QStringLiteral(">"));
    const QPushButton* allToContent = AddButton(FEditing, moves, QStringLiteral("<<"));
    const QPushButton* allToAvailable = AddButton(FEditing, moves, QStringLiteral(">>"));
    moves->addStretch();
    editing->addLayout(moves, 1, 1);
    FAvailable = AddList(FEditing, editing, tr("AVAILABLE FILES"), 2);
    auto* edits = new QHBoxLayout;
    const QPushButton* up = AddButton(FEditing, edits, tr("Move Up"));
    const QPushButton* down = AddButton(FEditing, edits, tr("Move Down"));
    const QPushButton* save = AddButton(FEditing, edits, tr("Save"));
    editing->addLayout(edits, 2, 0, 1, 3);
    editing->addWidget(new QLabel(tr("Move AVAILABLE FILES to Tape CONTENT.\n"
                                     "You can move CONTENT files up or down to change their order on tape.\n"
                                     "When you are done press Save."),
                                  FEditing),
                       3, 0, 1, 3);
    lists->addWidget(FEditing, 0, 1, 3, 1);
    FEditing->hide();
    auto* newTape = new QPushButton(tr("New Tape"), this);
    newTape->setObjectName(QStringLiteral("New Tape"));
    newTape->setToolTip(tr("Makes an empty tape; saves go onto the tape loaded"));
    lists->addWidget(newTape, 2, 0);

    auto* bottom = new QHBoxLayout;
    const QPushButton* select = AddButton(this, bottom, tr("Select"));
    const QPushButton* cancel = AddButton(this, bottom, tr("Cancel"));
    const QPushButton* mgmt = AddButton(this, bottom, tr("MGMT -->"));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(lists);
    layout->addLayout(bottom);

    connect(FTapes, &QListWidget::itemClicked, this, &TTapeManagerDialog::TapeClicked);
    // Both signals are needed: currentRowChanged follows the keyboard and the setCurrentRow call
    // in NewTape, while itemClicked also reloads a tape that is already current. Running
    // TapeClicked twice does no harm, as it rebuilds its lists from disk.
    connect(FTapes, &QListWidget::currentRowChanged, this, &TTapeManagerDialog::TapeClicked);
    connect(FTapes, &QListWidget::itemDoubleClicked, this, &TTapeManagerDialog::SelectClick);
    connect(toContent, &QPushButton::clicked, this, &TTapeManagerDialog::MoveToContent);
    connect(toAvailable, &QPushButton::clicked, this, &TTapeManagerDialog::MoveToAvailable);
    connect(allToContent, &QPushButton::clicked, this, &TTapeManagerDialog::AllToContent);
    connect(allToAvailable, &QPushButton::clicked, this, &TTapeManagerDialog::AllToAvailable);
    connect(up, &QPushButton::clicked, this, &TTapeManagerDialog::MoveUp);
    connect(down, &QPushButton::clicked, this, &TTapeManagerDialog::MoveDown);
    connect(save, &QPushButton::clicked, this, &TTapeManagerDialog::Save);
    connect(select, &QPushButton::clicked, this, &TTapeManagerDialog::SelectClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(mgmt, &QPushButton::clicked, this, &TTapeManagerDialog::MgmtClick);
    connect(newTape, &QPushButton::clicked, this, &TTapeManagerDialog::NewTapeClick);

    // The tapes, in the order the host lists them.
    std::error_code ec;
    // With ec, a folder that cannot be opened gives an empty loop instead of an exception, so the
    // dialog still opens, without tapes.
    for (const auto& entry : std::filesystem::directory_iterator(BasicFolder(), ec)) {
        if (entry.is_directory(ec))
            FTapes->addItem(QString::fromStdString(entry.path().filename().string()));
    }
    resize(NarrowWidth(), 442);
}

int TTapeManagerDialog::NarrowWidth() const
{
    // Wide enough for the title and the title bar's buttons beside it.
    const QFontMetrics metrics(QApplication::font("QMdiSubWindowTitleBar"));
    // A title 180 pixels wide gives 180 + 120 = 300; one of 100 pixels would give 220, so 249 is
    // used.
    return std::max(249, metrics.horizontalAdvance(windowTitle()) + TitleBarButtons);
}

std::filesystem::path TTapeManagerDialog::BasicFolder() const
{
    return ResolveInFolder(FHome, "basic").value_or(FHome / "Basic");
}

// Returns an empty path when no tape is selected. Callers must test for that before they append a
// file name, or the result would be a path relative to the working directory.
std::filesystem::path TTapeManagerDialog::SelectedTapeFolder() const
{
    const QListWidgetItem* item = FTapes->currentItem();
    // A list can have a current item that is not selected, for instance after it merely gained the
    // focus, so both are checked.
    if (!item || !item->isSelected())
        return {};
    return BasicFolder() / item->text().toStdString();
}

void TTapeManagerDialog::TapeClicked()
{
    const std::filesystem::path folder = SelectedTapeFolder();
    if (folder.empty())
        return;
    QStringList files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const QString name = QString::fromStdString(entry.path().filename().string());
        if (entry.is_regular_file(ec) && (name.contains(QLatin1String(".bin")) || name.contains(QLatin1String(".bas"))))
            files << name;
    }
    // Cleared before the list file is looked for, so a tape without a readable list starts with
    // empty CONTENT and not with the names of the tape shown before.
    FTpFiles.clear();
    if (const auto list = ResolveInFolder(folder, "_Dir.txt")) {
        // A list that is no plain file, or far too large, shows as empty.
        std::optional<std::string> text;
        try {
            text = ReadTextIfPresent(*list);
        } catch (const std::runtime_error&) {
        }
        std::istringstream in(text.value_or(""));
        for (std::string line; std::getline(in, line);) {
            // Lines end in CR LF and getline removes just the LF; a CR left on the name would stop
            // it from matching the file in the folder below.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            FTpFiles << QString::fromStdString(line);
        }
    }
    FContent->clear();
    FContent->addItems(FTpFiles);
    FAvailable->clear();
    // CONTENT keeps the names and the order of the list file, even for names with no file in the
    // folder. AVAILABLE gets the remaining files: with A, B and C in the folder and B in the list,
    // it shows A and C.
    for (const QString& file : files) {
        if (!FTpFiles.contains(file))
            FAvailable->addItem(file);
    }
}

// Must follow each change to the CONTENT widget, because Save writes FTpFiles and does not look at
// the widget.
void TTapeManagerDialog::ContentChanged()
{
    FTpFiles = Items(*FContent);
}

void TTapeManagerDialog::MoveToAvailable()
{
    // takeItem gives up ownership of the item and addItem takes it over, so the same item moves
    // across and nothing has to be deleted.
    if (QListWidgetItem* item = FContent->currentItem(); item && item->isSelected())
        FAvailable->addItem(FContent->takeItem(FContent->row(item)));
    ContentChanged();
}

void TTapeManagerDialog::MoveToContent()
{
    if (QListWidgetItem* item = FAvailable->currentItem(); item && item->isSelected())
        FContent->addItem(FAvailable->takeItem(FAvailable->row(item)));
    ContentChanged();
}

void TTapeManagerDialog::AllToContent()
{
    // Takes the last item each time until none is left, so A, B, C are appended as C, B, A.
    while (FAvailable->count() > 0)
        FContent->addItem(FAvailable->takeItem(FAvailable->count() - 1));
    ContentChanged();
}

void TTapeManagerDialog::AllToAvailable()
{
    while (FContent->count() > 0)
        FAvailable->addItem(FContent->takeItem(FContent->count() - 1));
    ContentChanged();
}

void TTapeManagerDialog::MoveUp()
{
    const int row = FContent->currentRow();
    if (row > 0 && FContent->currentItem()->isSelected()) {
        // The item is taken out before insertItem runs, so row - 1 counts in the shortened list:
        // for A, B, C and row 2, taking C leaves A, B, and inserting at 1 gives A, C, B.
        FContent->insertItem(row - 1, FContent->takeItem(row));
        // Taking the item out moves the current row elsewhere; setting it back lets repeated
        // clicks carry the same file further.
        FContent->setCurrentRow(row - 1);
    }
    ContentChanged();
}

void TTapeManagerDialog::MoveDown()
{
    const int row = FContent->currentRow();
    // The last row cannot move down. For A, B, C and row 0, taking A leaves B, C, and inserting at
    // 1 gives B, A, C.
    if (row >= 0 && row < FContent->count() - 1 && FContent->currentItem()->isSelected()) {
        FContent->insertItem(row + 1, FContent->takeItem(row));
        FContent->setCurrentRow(row + 1);
    }
    ContentChanged();
}

bool TTapeManagerDialog::Save()
{
    const std::filesystem::path folder = SelectedTapeFolder();
    if (folder.empty())
        return false;
    std::string text;
    // Each name gets its own line end, so A and B become "A\r\nB\r\n", and an empty CONTENT writes
    // an empty file.
    for (const QString& file : FTpFiles)
        text += file.toStdString() + "\r\n";  // as the tape writes its list
    try {
        // Prefers the list file that ResolveInFolder finds, so TapeClicked and Save work on the
        // same file; the plain name is the fallback.
        WriteFileAtomically(ResolveInFolder(folder, "_Dir.txt").value_or(folder / "_Dir.txt"), text);
        return true;
    } catch (const std::exception& e) {
        ShowMessage(this, QString::fromStdString(e.what()));
        return false;
    }
}

void TTapeManagerDialog::SelectClick()
{
    const QListWidgetItem* item = FTapes->currentItem();
    // The dialog is accepted even with no tape selected; the caller then gets an empty Selected()
    // and has to test for it.
    FSelected = item && item->isSelected() ? item->text() : QString();
    accept();
}

void TTapeManagerDialog::MgmtClick()
{
    // The width itself is the state: up to 800 counts as narrow and opens to 807, which the next
    // click sees as wide and closes again.
    const bool wide = width() <= 800;
    FEditing->setVisible(wide);
    // Makes the layout take in the shown or hidden panel before the resize; otherwise the old
    // minimum size could still hold the window wide.
    layout()->activate();
    resize(wide ? 807 : NarrowWidth(), height());
}

void TTapeManagerDialog::NewTapeClick()
{
    bool ok = false;
    const QString name = QInputDialog::getText(this, tr("New Tape"), tr("Name of the new tape:"), QLineEdit::Normal,
                                               QString(), &ok);
    if (ok)
        NewTape(name);
}

bool TTapeManagerDialog::NewTape(const QString& Name)
{
    const QString name = Name.trimmed();
    static const QString NotInNames = QStringLiteral("/\\:*?\"<>|");
    // Refusing separators and a leading dot, which covers "." and "..", keeps the new folder
    // directly inside BasicFolder. Blanks around the name are already gone, so " Demo " becomes
    // "Demo".
    const bool plain = !name.isEmpty() && !name.startsWith(QLatin1Char('.')) && std::ranges::none_of(name, [](QChar c) { return c.unicode() < 32 || NotInNames.contains(c); });
    if (!plain) {
        ShowMessage(this, tr("'%1' cannot name a tape: use a folder name without / \\ : * ? \" < > | that does not "
                             "begin with a dot")
                              .arg(name));
        return false;
    }
    const std::filesystem::path basic = BasicFolder();
    std::error_code ec;
    // No result from ResolveInFolder counts as taken too; the name is free only when it resolves
    // to a path that does not exist.
    if (const auto found = ResolveInFolder(basic, name.toStdString()); !found || std::filesystem::exists(*found, ec)) {
        ShowMessage(this, tr("A tape %1 exists already").arg(name));
        return false;
    }
    const std::filesystem::path folder = basic / name.toStdString();
    try {
        // Also makes the tapes' parent folder when it is missing. The list file comes second
        // because it needs the folder.
        std::filesystem::create_directories(folder);
        WriteFileAtomically(folder / "_Dir.txt", "");
    } catch (const std::exception& e) {
        std::filesystem::remove(folder, ec);  // only when still empty: never a user's files
        ShowMessage(this, QString::fromStdString(e.what()));
        return false;
    }
    FTapes->addItem(name);
    // Fires currentRowChanged, so TapeClicked loads the new tape's empty list in place of the
    // previous one.
    FTapes->setCurrentRow(FTapes->count() - 1);
    return true;
}

}  // namespace nb
