#include "gui/DiskManagerDialog.h"

#include "disk/DiskDrives.h"
#include "gui/GuiText.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <system_error>

namespace nb {

namespace {

QString Selected(const QListWidget& List)
{
    const QList<QListWidgetItem*> items = List.selectedItems();
    return items.isEmpty() ? QString() : items.first()->text();
}

void Select(QListWidget& List, const QString& Name)
{
    List.clearSelection();
    const QList<QListWidgetItem*> found = List.findItems(Name, Qt::MatchExactly);
    if (!Name.isEmpty() && !found.isEmpty())
        List.setCurrentItem(found.first());
}

}  // namespace

TDiskManagerDialog::TDiskManagerDialog(std::filesystem::path DisksFolder, std::function<TDiskDrives*()> Drives, QWidget* Parent)
    : QDialog(Parent), Fpth(std::move(DisksFolder)), FDrives(std::move(Drives))
{
    setObjectName(QStringLiteral("fDiskMgmt"));
    setWindowTitle(tr("Disk Management"));

    auto* drives = new QGridLayout;
    auto addDrive = [&](const QString& Caption, const char* Colour, int Column) {
        auto* heading = new QPushButton(Caption, this);
        heading->setObjectName(Caption);
        heading->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: white; font: bold 16pt; "
                                              "padding: 6px; border: none; }")
                                   .arg(QLatin1String(Colour)));
        heading->setToolTip(tr("Click for no disk in this drive"));
        auto* list = new QListWidget(this);
        list->setToolTip(tr("Dbl Click to Select & Close"));
        drives->addWidget(heading, 0, Column);
        drives->addWidget(list, 1, Column);
        connect(heading, &QPushButton::clicked, list, &QListWidget::clearSelection);
        connect(list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
        return list;
    };
    Flb1 = addDrive(tr("Disk A"), "teal", 0);
    Flb2 = addDrive(tr("Disk B"), "olive", 1);

    FComboBox1 = new QComboBox(this);
    for (const TStripPreset& preset : StripPresets)
        FComboBox1->addItem(QString::fromLatin1(preset.Text));
    auto number = [&](const QString& Caption, QGridLayout* Grid, int Row) {
        auto* box = new QSpinBox(this);
        box->setObjectName(Caption);
        box->setRange(0, static_cast<int>(DriveBytes));
        Grid->addWidget(new QLabel(Caption, this), Row, 0);
        Grid->addWidget(box, Row, 1);
        return box;
    };
    auto* strip = new QGridLayout;
    strip->addWidget(FComboBox1, 0, 0, 1, 2);
    Fvd = number(tr("Valid Data"), strip, 1);
    Fsd = number(tr("Strip Bytes"), strip, 2);
    auto* extract = new QPushButton(tr("Extract from Disk Image"), this);
    strip->addWidget(extract, 3, 0, 1, 2);

    auto* buttons = new QVBoxLayout;
    auto* ok = new QPushButton(tr("OK"), this);
    auto* cancel = new QPushButton(tr("Cancel"), this);
    ok->setDefault(true);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addStretch();
    auto* bottom = new QHBoxLayout;
    bottom->addLayout(buttons);
    bottom->addStretch();
    bottom->addLayout(strip);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(drives);
    layout->addLayout(bottom);

    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(FComboBox1, &QComboBox::activated, this, &TDiskManagerDialog::SelectPreset);
    connect(extract, &QPushButton::clicked, this, &TDiskManagerDialog::ExtractClick);
    Refresh();
    resize(460, 420);
}

void TDiskManagerDialog::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    const QString a = SelectedA();
    const QString b = SelectedB();
    Refresh();
    Preselect(a, b);
}

void TDiskManagerDialog::Refresh()
{
    for (QListWidget* list : {Flb1, Flb2})
        list->clear();
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(Fpth, ec)) {
        if (!entry.is_directory(ec))
            continue;
        const QString name = QString::fromStdString(entry.path().filename().string());
        Flb1->addItem(name);
        Flb2->addItem(name);
    }
    for (QListWidget* list : {Flb1, Flb2})
        list->clearSelection();
}

void TDiskManagerDialog::Preselect(const QString& A, const QString& B)
{
    Select(*Flb1, A);
    Select(*Flb2, B);
}

QString TDiskManagerDialog::SelectedA() const
{
    return Selected(*Flb1);
}

QString TDiskManagerDialog::SelectedB() const
{
    return Selected(*Flb2);
}

void TDiskManagerDialog::SelectPreset(int Index)
{
    FComboBox1->setCurrentIndex(Index);
    Fvd->setValue(StripPresets[static_cast<size_t>(Index)].Valid);
    Fsd->setValue(StripPresets[static_cast<size_t>(Index)].Strip);
}

bool TDiskManagerDialog::Extract(const QString& Image)
{
    TDiskDrives* drives = FDrives ? FDrives() : nullptr;
    if (!drives)
        return false;
    const std::filesystem::path image = Image.toStdString();
    const TDiskDrives::TExtractOutcome outcome = drives->Extract(image, Fvd->value(), Fsd->value());
    if (outcome.Preset != 0)
        SelectPreset(outcome.Preset);
    for (const std::string& text : outcome.Messages)
        ShowMessage(this, QString::fromStdString(text));
    if (outcome.Preset != 0 || !outcome.Done)
        SelectPreset(0);
    if (!outcome.Done)
        return false;
    // The image the user picked is theirs and stays where it is.
    const QString a = SelectedA();
    const QString b = SelectedB();
    Refresh();
    Preselect(a, b);
    return true;
}

void TDiskManagerDialog::ExtractClick()
{
    QString start = QString::fromStdString(Fpth.string());
    if (ImageFolder && QFileInfo(QString::fromStdString(*ImageFolder)).isDir())
        start = QString::fromStdString(*ImageFolder);
    const QString image =
        QFileDialog::getOpenFileName(this, tr("Select CPM Disk Image"), start, tr("IMG (*.img);;DSK (*.dsk)"));
    if (image.isEmpty())
        return;
    if (ImageFolder)
        *ImageFolder = QFileInfo(image).absolutePath().toStdString();
    Extract(image);
}

}  // namespace nb
