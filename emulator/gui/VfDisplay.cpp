/*
 * Paints a row of segment characters from a text, with a timer driving the blink. The setters
 * store a value and request a repaint; the timer flips FCursorVisible and does the same.
 * paintEvent then draws each cell through PaintCell, which asks LedCellCode what to show for the
 * character in the present blink phase.
 */
#include "gui/VfDisplay.h"

#include "display/LedSegments.h"

#include <QPaintEvent>
#include <QPainter>

namespace nb {

TVfDisplay::TVfDisplay(QWidget* Parent)
    : QWidget(Parent), FBackColor(palette().color(QPalette::Button))
{
    resize(15, 30);
    setMinimumSize(20, 20);
    tmr.setInterval(400);
    connect(&tmr, &QTimer::timeout, this, &TVfDisplay::DoOntimer);
    tmr.start();
}

void TVfDisplay::SetText(const QString& Value)
{
    if (Value != FText) {
        FText = Value;
        update();
    }
}

void TVfDisplay::SetLen(int Value)
{
    FLen = Value;
    FixWidth();
    update();
}

// Runs from SetLen alone, so a new LED width or gap has to be set before SetLen for the widget's
// width to follow it.
void TVfDisplay::FixWidth()
{
    setFixedWidth(LedControlWidth(FLen, FLedWidth, FGap));
}

void TVfDisplay::SetLedWidth(int Value)
{
    if (Value != FLedWidth) {
        FLedWidth = Value;
        update();
    }
}

void TVfDisplay::SetGap(int Value)
{
    if (Value != FGap) {
        FGap = Value;
        update();
    }
}

void TVfDisplay::SetThick(int Value)
{
    if (Value > 1) {
        FThick = Value;
        update();
    }
}

void TVfDisplay::SetColour(const QColor& Value)
{
    FColour = Value;
    update();
}

void TVfDisplay::SetDimColor(const QColor& Value)
{
    if (Value != FDimColor) {
        FDimColor = Value;
        update();
    }
}

void TVfDisplay::SetBackColor(const QColor& Value)
{
    if (Value != FBackColor) {
        FBackColor = Value;
        update();
    }
}

void TVfDisplay::DoOntimer()
{
    // A hidden display keeps its blink phase, though the timer goes on running.
    if (!isVisible())
        return;
    FCursorVisible = !FCursorVisible;
    update();
}

void TVfDisplay::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), FBackColor);
    // Positions count from 1 while the text counts from 0. Cells past the end of the text pass -1,
    // which no character code can equal.
    for (int pos = 1; pos <= FLen; ++pos)
        PaintCell(painter, pos, pos <= FText.size() ? FText[pos - 1].unicode() : -1);
}

void TVfDisplay::PaintCell(QPainter& Painter, int Pos, int Digit)
{
    const auto shapes = LedCellShapes({Pos, FLedWidth, FGap, FThick, height()});
    auto draw = [&](TSegments Lit, const QColor& Colour) {
        Painter.setPen(Colour);
        for (const TLedSegmentShape& shape : shapes) {
            if (!(Lit & Segment(shape.Letter)))
                continue;
            // Right and Bottom lie just outside the rectangle, but QRect includes its corner
            // points, hence the - 1: Left 3 and Right 5 fill columns 3 and 4.
            for (const TLedRect& r : shape.Rects)
                Painter.fillRect(QRect(QPoint(r.Left, r.Top), QPoint(r.Right - 1, r.Bottom - 1)), Colour);
            for (const TLedLine& l : shape.Lines)
                Painter.drawLine(l.X1, l.Y1, l.X2, l.Y2);
        }
    };
    // All 16 segments are drawn dim first, and the lit ones then go over them; the other order
    // would hide the lit segments.
    draw(0xFFFF, FDimColor);
    const int code = LedCellCode(Digit, FCursorVisible);
    // Without a handler the cell stays dim. With the default sizes, the cell at position 2 starts
    // at 1 * (15 + 3) + 3 = 21.
    if (code == 128) {
        if (OnPaint)
            OnPaint(Painter, QRect((Pos - 1) * (FLedWidth + FGap) + FGap, 0, FLedWidth, height()));
        return;
    }
    draw(LedSegmentsFor(code), FColour);
}

}  // namespace nb
