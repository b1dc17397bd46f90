/*
 * Sets up a file dialog for machine states and, when loading, adds a side panel that previews the
 * highlighted file. Each change of the current file runs ShowPreview, which has Thumbnail read the
 * start of the file and fills the picture and text labels from the result.
 */
#include "gui/StateDialog.h"

#include "state/StateFile.h"

#include <QFile>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

#include <vector>

namespace nb {

namespace {
// Enough for the header and picture of any state file.
constexpr qint64 PreviewBytes = 1 << 20;
}  // namespace

TStateDialog::TStateDialog(QWidget* Parent, bool Saving, const QString& Folder)
    : QFileDialog(Parent, Saving ? tr("Save State") : tr("Load State"), Folder, tr("Machine states (*.nbs)"))
{
    setObjectName(Saving ? QStringLiteral("SaveStateDialog") : QStringLiteral("LoadStateDialog"));
    // Qt's own dialog: a native one has no room for the preview.
    setOption(QFileDialog::DontUseNativeDialog);
    setDefaultSuffix(QStringLiteral("nbs"));
    setAcceptMode(Saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    setFileMode(Saving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // Saving has no preview, so the two labels stay null; ShowPreview uses them unchecked and is
    // connected only further down.
    if (Saving)
        return;
    auto* side = new QWidget(this);
    auto* column = new QVBoxLayout(side);
    FPicture = new QLabel(side);
    FPicture->setObjectName(QStringLiteral("StatePreview"));
    FPicture->setFixedSize(161, 126);
    FPicture->setFrameShape(QFrame::Box);
    FMachine = new QLabel(side);
    FMachine->setObjectName(QStringLiteral("StateMachine"));
    FMachine->setWordWrap(true);
    FMachine->setFixedWidth(161);
    column->addWidget(FPicture);
    column->addWidget(FMachine);
    column->addStretch();
    // The grid is the layout of Qt's own dialog, hence the option set above. The panel takes a new
    // last column across the existing rows.
    if (auto* grid = qobject_cast<QGridLayout*>(layout()))
        grid->addWidget(side, 0, grid->columnCount(), grid->rowCount(), 1);
    connect(this, &QFileDialog::currentChanged, this, &TStateDialog::ShowPreview);
}

// Machine receives the name on success or the error text for a bad header, and is left alone when
// the file cannot be opened.
QImage TStateDialog::Thumbnail(const QString& File, QString& Machine)
{
    QFile file(File);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray head = file.read(PreviewBytes);
    try {
        const TStateFile state = DecodeStateHeader(
            std::span(reinterpret_cast<const uint8_t*>(head.constData()), static_cast<size_t>(head.size())));
        const TStateThumbnail& t = state.Thumbnail;
        QImage image(t.Width, t.Height, QImage::Format_RGB32);
        // Pixels are stored row by row: with a width of 100, x 5 and y 2 is entry 205.
        for (int y = 0; y < t.Height; ++y)
            for (int x = 0; x < t.Width; ++x)
                image.setPixel(x, y, t.Pixels[static_cast<size_t>(y * t.Width + x)]);
        Machine = QString::fromStdString(state.Machine);
        return image;
    } catch (const TStateError& e) {
        Machine = QString::fromStdString(e.what());
        return {};
    }
}

void TStateDialog::ShowPreview(const QString& File)
{
    QString machine;
    const QImage image = Thumbnail(File, machine);
    // A null image clears the picture of the file shown before.
    FPicture->setPixmap(QPixmap::fromImage(image));
    FMachine->setText(machine);
}

}  // namespace nb
