/*
 * Shows a character set as a grid of 256 glyphs beside an enlarged box where the current glyph is
 * edited. FDesigner holds the editing state; both paint boxes draw from it and hand it their
 * clicks. The buttons run either a handler of the window or an operation of the designer. Changes
 * reach the screen through Redraw or an update of the edit box, and a timer repeats Redraw while
 * the window is active.
 */
#include "gui/CharDesignerWindow.h"

#include "gui/GuiText.h"

#include <QCheckBox>
#include <QEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace nb {

namespace {

// A surface that leaves its painting and its clicks to the window.
class TPaintBox : public QWidget {
public:
    // Both callbacks must be set, since they are called without a test. They are kept as long as
    // the box lives, so what they capture must live as long; here that is the parent window.
    TPaintBox(QSize Size, std::function<void(QPainter&)> Paint, std::function<void(int, int)> Click, QWidget* Parent)
        : QWidget(Parent), FPaint(std::move(Paint)), FClick(std::move(Click))
    {
        setFixedSize(Size);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        FPaint(painter);
    }
    // The button is not examined, so a press of any mouse button counts as a click.
    void mousePressEvent(QMouseEvent* Event) override
    {
        const QPoint at = Event->position().toPoint();
        FClick(at.x(), at.y());
    }

private:
    std::function<void(QPainter&)> FPaint;
    std::function<void(int, int)> FClick;
};

const QString CharFilter = QStringLiteral("Char Files (*.chr)");

}  // namespace

TCharDesignerWindow::TCharDesignerWindow(TCharSet& CharSet, int& Current, std::function<TNBMemory*()> Memory, QWidget* Parent)
    : QWidget(Parent, Qt::Window), FDesigner(CharSet, Current), FMemory(std::move(Memory)),
      TenRows(new QCheckBox(tr("10 Pixels"), this))
{
    setWindowTitle(tr("Rom Character Designer"));
    // The window deletes itself when closed, so it must be created with new, and a plain pointer
    // to it dangles afterwards.
    setAttribute(Qt::WA_DeleteOnClose);

    Grid = new TPaintBox(
        QSize(TCharDesigner::GridWidth, TCharDesigner::GridHeight),
        [this](QPainter& P) {
            // Black, then every glyph in yellow, one pixel per glyph pixel.
            QImage image(TCharDesigner::GridWidth, TCharDesigner::GridHeight, QImage::Format_RGB32);
            image.fill(Qt::black);
            // Glyph k has its top left corner at GridX(k), GridY(k). Only Rows() rows are drawn,
            // so the rest of a cell stays black when the set uses fewer.
            for (int k = 0; k < 256; ++k)
                for (int r = 0; r < FDesigner.Rows(); ++r)
                    for (int x = 0; x < 8; ++x)
                        if (FDesigner.GlyphPixel(k, r, x))
                            image.setPixel(FDesigner.GridX(k) + x, FDesigner.GridY(k) + r, qRgb(0xFF, 0xFF, 0x00));
            P.drawImage(0, 0, image);
        },
        [this](int X, int Y) { GridClick(X, Y); }, this);
    Grid->setObjectName(QStringLiteral("Grid"));

    // Columns count from 1 and rows from 0, so EditX(9) and EditY(10) are the positions following
    // column 8 and row 9. The box therefore has room for ten rows, whatever TenRows says.
    EditBox = new TPaintBox(
        QSize(TCharDesigner::EditX(9), TCharDesigner::EditY(10)),
        [this](QPainter& P) {
            // The lambda reads the member EditBox when a paint event arrives, by which time the
            // assignment above has been made.
            P.fillRect(EditBox->rect(), palette().window());
            QFont font = P.font();
            font.setPointSize(16);
            P.setFont(font);
            P.drawText(QRect(5, 1, 150, 30), Qt::AlignLeft | Qt::AlignTop,
                       QStringLiteral(" %1 ").arg(FDesigner.Current()));
            for (int r = 0; r < FDesigner.Rows(); ++r)
                for (int j = 1; j <= 8; ++j) {
                    // Column j is bit j - 1 of the row's byte: a byte of 5 has bits 0 and 2 set
                    // and blackens columns 1 and 3.
                    const bool set = FDesigner.EditRows()[static_cast<size_t>(r)] & (1 << (j - 1));
                    P.fillRect(TCharDesigner::EditX(j), TCharDesigner::EditY(r), TCharDesigner::EditSquare,
                               TCharDesigner::EditSquare, set ? Qt::black : Qt::white);
                }
        },
        [this](int X, int Y) { EditClick(X, Y); }, this);
    EditBox->setObjectName(QStringLiteral("EditBox"));

    const auto button = [this](const QString& Caption, const char* Name) {
        auto* b = new QPushButton(Caption, this);
        b->setObjectName(QString::fromLatin1(Name));
        return b;
    };
    // For handlers of the window itself, which see to their own redrawing.
    const auto command = [this, button](const QString& Caption, const char* Name, void (TCharDesignerWindow::*Handler)()) {
        auto* b = button(Caption, Name);
        connect(b, &QPushButton::clicked, this, Handler);
        return b;
    };
    // For operations of the designer that need no input. The redraw is added here, so a new
    // editing button takes one line and cannot forget it.
    const auto edit = [this, button](const QString& Caption, const char* Name, void (TCharDesigner::*Operation)()) {
        auto* b = button(Caption, Name);
        connect(b, &QPushButton::clicked, this, [this, Operation] {
            (FDesigner.*Operation)();
            Redraw();
        });
        return b;
    };

    auto* top = new QHBoxLayout;
    top->addWidget(command(tr("Set From Rom"), "SetFromRom", &TCharDesignerWindow::SetFromRomClick));
    top->addWidget(command(tr("Load"), "Load", &TCharDesignerWindow::LoadClick));
    top->addWidget(command(tr("Save"), "SaveSet", &TCharDesignerWindow::SaveSetClick));
    TenRows->setObjectName(QStringLiteral("TenRows"));
    top->addWidget(TenRows);
    top->addStretch();

    auto* side = new QVBoxLayout;
    side->addWidget(EditBox);
    side->addWidget(edit(tr("Reverse"), "Reverse", &TCharDesigner::Reverse));
    side->addWidget(command(tr("Exchange"), "Exchange", &TCharDesignerWindow::ExchangeClick));
    side->addWidget(edit(tr("Clear"), "Clear", &TCharDesigner::Clear));
    // Two buttons read "Save": this one calls StoreCurrent on the designer, while the one in the
    // top row writes a file. Their object names tell them apart.
    side->addWidget(edit(tr("Save"), "SaveChar", &TCharDesigner::StoreCurrent));
    side->addWidget(edit(tr("MoveUp 1 row"), "MoveUp", &TCharDesigner::MoveUp));
    side->addWidget(edit(tr("MoveDn 1 row"), "MoveDown", &TCharDesigner::MoveDown));
    side->addStretch();

    auto* body = new QHBoxLayout;
    body->addWidget(Grid, 0, Qt::AlignTop);
    body->addLayout(side);
    auto* all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addLayout(body);

    connect(TenRows, &QCheckBox::toggled, this, [this](bool On) {
        FDesigner.SetTenRows(On);
        Redraw();
    });
    // The set may change under the window (the screen loads another): redraw now and then.
    FTimer.setInterval(2000);
    connect(&FTimer, &QTimer::timeout, this, &TCharDesignerWindow::Redraw);
}

// ActivationChange arrives both when the window becomes active and when it stops being so, and
// isActiveWindow tells which. The constructor only sets the timer up; the first activation starts
// it.
void TCharDesignerWindow::changeEvent(QEvent* Event)
{
    if (Event->type() == QEvent::ActivationChange) {
        if (isActiveWindow())
            FTimer.start();
        else
            FTimer.stop();
    }
    QWidget::changeEvent(Event);
}

void TCharDesignerWindow::Redraw()
{
    // update only schedules a paint, so several calls in a row end in one repaint and Redraw is
    // cheap to call from any handler.
    Grid->update();
    EditBox->update();
}

void TCharDesignerWindow::GridClick(int X, int Y)
{
    // A click that belongs to no glyph gives no value and leaves the selection alone.
    if (const auto c = FDesigner.GridCharAt(X, Y)) {
        FDesigner.Select(*c);
        Redraw();
    }
}

void TCharDesignerWindow::EditClick(int X, int Y)
{
    if (const auto pixel = FDesigner.EditPixelAt(X, Y)) {
        FDesigner.TogglePixel(pixel->J, pixel->R);
        // Only the edit box is scheduled; the grid is left to the next Redraw.
        EditBox->update();
    }
}

void TCharDesignerWindow::SetFromRomClick()
{
    // The memory is asked for at each click instead of being kept, because there may be none yet
    // or a different one later.
    TNBMemory* memory = FMemory();
    if (!memory) {
        ShowMessage(this, tr("Start the emulation first: the character generator is in the machine's memory."));
        return;
    }
    FDesigner.SetFromRom(*memory);
    Redraw();
}

void TCharDesignerWindow::LoadClick()
{
    const QString name = QFileDialog::getOpenFileName(this, tr("Load Character Set"), QString(), CharFilter);
    if (!name.isEmpty())
        LoadFile(name);
}

void TCharDesignerWindow::SaveSetClick()
{
    QFileDialog dialog(this, tr("Save Character Set"), QString(), CharFilter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without a suffix gets one: "greek" is saved as "greek.chr". The static
    // getSaveFileName has no such setting, hence the dialog object.
    dialog.setDefaultSuffix(QStringLiteral("chr"));
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        SaveFile(dialog.selectedFiles().front());
}

void TCharDesignerWindow::LoadFile(const QString& Name)
{
    std::string error;
    // A failed load is reported, and the redraw follows either way, so the boxes show whatever the
    // designer now holds.
    if (!FDesigner.Load(Name.toStdString(), error))
        ShowMessage(this, QString::fromStdString(error));
    Redraw();
}

void TCharDesignerWindow::SaveFile(const QString& Name)
{
    std::string error;
    if (!FDesigner.Save(Name.toStdString(), error))
        ShowMessage(this, QString::fromStdString(error));
}

void TCharDesignerWindow::ExchangeClick()
{
    bool ok = false;
    // A cancelled dialog returns the starting value, so only ok tells it from a real choice. The
    // limits 0 and 255 keep n a valid glyph number.
    const int n = QInputDialog::getInt(this, tr("Exchange with"), tr("Char NO:"), FDesigner.Current(), 0, 255, 1, &ok);
    if (!ok)
        return;
    FDesigner.Exchange(n);
    Redraw();
}

}  // namespace nb
