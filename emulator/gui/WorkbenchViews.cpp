/*
 * Paints an annotated instruction listing and a memory dump, and turns mouse input into signals,
 * scrolling or a selected row. Both widgets take their first line from a scroll bar whose value
 * counts from 1, and a change of that value schedules a repaint. The listing reads the caller's
 * instructions and marks afresh at each paint and leaves selection to the receiver of its signals.
 * The dump fetches bytes through the Read callback, and its paint also works out the row geometry
 * that later clicks and address calculations use.
 */
#include "gui/WorkbenchViews.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <cmath>

namespace nb {

namespace {

constexpr int ListingTop = 15;
constexpr int MarkWidth = 15;

QFont ListingFont(bool Bold = false)
{
    QFont font(QStringLiteral("Courier New"), 8);
    font.setStyleHint(QFont::TypeWriter);
    font.setBold(Bold);
    return font;
}

QString Hex(int Value, int Digits)
{
    return QStringLiteral("%1").arg(Value, Digits, 16, QLatin1Char('0')).toUpper();
}

QString ByteChar(uint8_t Byte)
{
    // Control codes have no glyph to show, so they become dots; from 32 up the byte is used
    // directly as a Unicode code point, so 65 gives A.
    return Byte < 32 ? QStringLiteral(".") : QString(QChar(char16_t(Byte)));
}

// Notches of a wheel event, down positive.
int Notches(const QWheelEvent& Event)
{
    return -Event.angleDelta().y() / 120;
}

}  // namespace

TListingView::TListingView(const TInstrList& List, const TBreakPointList& Marks, QScrollBar& Scroll, QWidget* Parent)
    : QWidget(Parent), FList(List), FMarks(Marks), FScroll(Scroll)
{
    setMinimumSize(560, 200);
    connect(&FScroll, &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update));
}

int TListingView::LineHeight() const
{
    // The result divides heights in VisibleLines and LineAt, so it must not fall to 0.
    return std::max(1, QFontMetrics(ListingFont()).boundingRect(QStringLiteral("HHH")).height());
}

int TListingView::VisibleLines() const
{
    // Thirty pixels are held back, 15 of them for the header bar: a height of 200 with lines of 14
    // gives 170 / 14 = 12 whole lines.
    return std::max(0, (height() - 30) / LineHeight());
}

int TListingView::LineAt(int Y) const
{
    return (Y - ListingTop) / LineHeight() + FScroll.value();
}

void TListingView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    const int h = LineHeight();
    p.setFont(ListingFont(true));
    p.fillRect(QRect(0, 0, width(), ListingTop), QColor(0, 128, 0));
    p.setPen(Qt::yellow);
    p.drawText(QRect(0, 0, width(), ListingTop), Qt::AlignVCenter,
               QStringLiteral("BP   ADDR   BYTES        ASCII  LABELS    ASM              COMMENTS"));
    if (FList.Count() == 0)
        return;
    const int first = std::max(1, FScroll.value());
    for (int i = first; i <= FList.Count() && i < first + VisibleLines(); ++i) {
        const TInstr& instr = FList.GetInstr(i);
        const int y = h * (i - first) + ListingTop;
        const QRect row(0, y, width(), h);
        p.fillRect(row, i == SelectedLine ? Qt::yellow : Qt::white);
        const auto text = [&](int X, const QString& Text) {
            p.drawText(QRect(X, y, width() - X, h), Qt::AlignVCenter, Text);
        };
        p.setFont(ListingFont());
        p.setPen(Qt::black);
        text(30, Hex(instr.Addr, 4));
        QString bytes, chars;
        for (int b = 0; b < instr.Nob; ++b) {
            bytes += Hex(instr.Bytes[static_cast<size_t>(b)], 2) + QLatin1Char(' ');
            chars += ByteChar(instr.Bytes[static_cast<size_t>(b)]);
        }
        text(80, bytes);
        text(170, chars);
        const QString label = QString::fromStdString(instr.CommentsPre);
        if (label.contains(QLatin1Char(':'))) {
            p.setFont(ListingFont(true));
            p.setPen(Qt::blue);
        }
        text(210, label);
        p.setFont(ListingFont());
        p.setPen(Qt::black);
        text(280, QString::fromStdString(instr.Instr));
        text(380, QStringLiteral("; ") + QString::fromStdString(instr.Comments));
        // The dot stays within the first MarkWidth pixels, the strip where the workbench takes a
        // click as a breakpoint toggle.
        if (FMarks.Has(static_cast<uint16_t>(instr.Addr))) {
            p.setBrush(Qt::red);
            p.setPen(Qt::red);
            p.drawEllipse(QRect(2, y + 1, MarkWidth - 2, std::min(MarkWidth - 2, h - 2)));
            p.setBrush(Qt::NoBrush);
        }
    }
}

void TListingView::mousePressEvent(QMouseEvent* Event)
{
    emit Pressed(LineAt(Event->position().toPoint().y()), Event->position().toPoint().x());
}

void TListingView::mouseDoubleClickEvent(QMouseEvent* Event)
{
    emit DoubleClicked(LineAt(Event->position().toPoint().y()), Event->position().toPoint().x());
}

void TListingView::wheelEvent(QWheelEvent* Event)
{
    FScroll.setValue(FScroll.value() + Notches(*Event));
}

TDataView::TDataView(QScrollBar& Scroll, QWidget* Parent)
    : QWidget(Parent), FScroll(Scroll)
{
    setMinimumSize(300, 120);
    connect(&FScroll, &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update));
}

int32_t TDataView::TopAddress() const
{
    // Scroll value 1 stands for DatAddr itself: from E000 with 16 bytes per row, value 3 gives
    // E000 + 32 = E020.
    return DatAddr + (FScroll.value() - 1) * DataLineBytes;
}

void TDataView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    if (!Filled)
        return;
    QFont font(QStringLiteral("Courier"));
    font.setStyleHint(QFont::TypeWriter);
    font.setPixelSize(10);
    p.setFont(font);
    const QFontMetrics metrics(font);
    const int lh = std::max(1, metrics.height());
    FLineHeight = lh;
    const int cw = std::max(1, metrics.horizontalAdvance(QLatin1Char('W')));
    DataVisLines = height() / lh;
    // A byte takes three character cells, two digits and a space: 300 pixels with cells of 6 make
    // 50, and (50 - 2) / 3 gives 16 bytes per row. It must be set before TopAddress is called
    // below, which multiplies by it.
    DataLineBytes = std::max(1, (width() / cw - 2) / 3);
    // Rows in the data less about half of the visible lines: 8192 bytes at 16 per row are 512, and
    // 25 visible lines make it 512 - 13 + 2 = 501. That puts the top at offset 8000, from where 12
    // rows end at 8192.
    FScroll.setMaximum(std::max(1, static_cast<int>(std::lround(double(DatLen) / DataLineBytes)) -
                                       static_cast<int>(std::lround(DataVisLines / 2.0)) + 2));

    const QString header = QStringLiteral("ADDR 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F")
                               .left(3 * DataLineBytes + 5);
    p.fillRect(QRect(0, 0, width(), lh), QColor(0, 128, 0));
    p.setPen(Qt::yellow);
    p.drawText(QRect(0, 0, width(), lh), Qt::AlignVCenter, header);

    // One line goes to the header and the rest is halved between the two dumps: 25 lines give 12
    // rows each.
    const int half = (DataVisLines - 1) / 2;
    for (int i = 0; i < half; ++i) {
        const int32_t line = TopAddress() + i * DataLineBytes;
        if (line > 0xFFFF)
            break;
        QString hex = Hex(line, 4) + QLatin1Char(' ');
        QString chars = Hex(line, 4) + QLatin1Char(' ');
        for (int b = 0; b < DataLineBytes; ++b) {
            const std::optional<uint8_t> byte = Read ? Read(static_cast<uint32_t>(line + b)) : std::nullopt;
            // An absent byte ends the row early in both halves, so the last row of a range can be
            // short.
            if (line + b > 0xFFFF || !byte)
                break;
            hex += Hex(*byte, 2) + QLatin1Char(' ');
            chars += ByteChar(*byte) + QStringLiteral("  ");
        }
        const QRect upper(0, lh * (i + 1), width(), lh);
        const QRect lower(0, lh * (half + i + 1), width(), lh);
        if (i == SelectedRow) {
            p.fillRect(upper, Qt::red);
            p.fillRect(lower, Qt::red);
        }
        p.setPen(Qt::cyan);
        p.drawText(upper, Qt::AlignVCenter, hex);
        p.setPen(Qt::green);
        p.drawText(lower, Qt::AlignVCenter, chars);
    }
}

void TDataView::mousePressEvent(QMouseEvent* Event)
{
    // Row 0 is the header; a click in either half selects the same row.
    const int row = Event->position().toPoint().y() / FLineHeight - 1;
    const int half = (DataVisLines - 1) / 2;
    if (row < 0 || half <= 0)
        return;
    // With 12 rows per half, row 15 lies in the lower half and selects row 3. What is kept is a
    // position on the screen, not an address, so scrolling leaves the red bar where it is.
    SelectedRow = row >= half ? row - half : row;
    update();
}

void TDataView::wheelEvent(QWheelEvent* Event)
{
    FScroll.setValue(FScroll.value() + Notches(*Event) * DatWid);
}

}  // namespace nb
