/*
 * Draws the digitizer's samples, bytes and bits, and turns mouse actions into changes of the
 * selection, the chosen bit and the bit edges. The position, selection, bytes and chosen bit live
 * in the shared TDigitizer; the widget itself keeps the zoom, the cursor and the state of a drag.
 * SampleAt and XOf convert between pixels and sample numbers, and both painting and mouse handling
 * go through them. A mouse handler changes the digitizer, asks for a repaint and emits a signal
 * for the window to follow. Painting also records which byte lies just before the view, which the
 * window's byte stepping depends on.
 */
#include "SignalView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace nb::scribe {

namespace {
constexpr int MidLevel = 127;
constexpr int NumberGap = 6;  // pixels kept between two sample numbers
const QColor LabelBlue(110, 150, 255);
}  // namespace

TSignalView::TSignalView(TDigitizer& Digitizer, QWidget* Parent)
    : QWidget(Parent), FDigitizer(Digitizer)
{
    // Tracking delivers moves with no button held, which the tooltip and the edge cursor need.
    // With the opaque attribute Qt does not clear the background, so paintEvent must fill the
    // whole widget itself.
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumHeight(300);
}

void TSignalView::SetPixelsPerSample(int Value)
{
    const int clamped = std::clamp(Value, MinZoom, MaxZoom);
    // The comparison is with the clamped value, so turning the wheel further at either limit emits
    // no signal and paints nothing.
    if (clamped == FPixelsPerSample)
        return;
    FPixelsPerSample = clamped;
    emit ZoomChanged(clamped);
    update();
}

int64_t TSignalView::SampleAt(int X) const
{
    // The first sample drawn has the number CurrentPos + 1. With the position at 1000 and 5 pixels
    // a sample, x = 62 gives 12 / 5 = 2, so sample 1003. Any x left of the margin gives the first
    // sample.
    return FDigitizer.CurrentPos() + std::max(0, X - Margin) / FPixelsPerSample + 1;
}

int TSignalView::XOf(int64_t Sample) const
{
    // Samples before the view are moved to its first sample and those beyond it to the right
    // border, so marks partly in view can still be drawn. With the position at 1000 and 5 pixels a
    // sample, 1003 lies at 50 + 2 * 5 = 60. Taking the minimum in 64 bits keeps a far sample from
    // overflowing the int.
    const int64_t p = std::max(Sample, FDigitizer.CurrentPos() + 1);
    const int64_t x = Margin + (p - FDigitizer.CurrentPos() - 1) * FPixelsPerSample;
    return static_cast<int>(std::min<int64_t>(x, width()));
}

void TSignalView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (!FDigitizer.Source())
        return;
    PaintSamples(painter);
    const int h = height();
    if (FDigitizer.CurrentPos() < FDigitizer.SelEnd) {
        painter.setPen(QPen(Qt::red, 4));
        const int x1 = XOf(FDigitizer.SelStart);
        const int x2 = XOf(FDigitizer.SelEnd);
        painter.drawLine(x1, h - 10, x2, h - 10);
        painter.setPen(QPen(Qt::red, 2));
        painter.drawLine(x1, h - 10, x1, 0);
        painter.drawLine(x2, h - 10, x2, 0);
    }
    // The detected bytes from the one before the view on, then the marked byte.
    const TByteList& bytes = FDigitizer.Bytes;
    // Count() stands for "no byte starts at or after the position". With bytes starting at 100,
    // 280 and 460, position 280 gives first = 1 and FFirstByteInView = 0; position 500 finds none,
    // and the last but one, 1, is taken.
    size_t first = bytes.Count();
    for (size_t i = 0; i < bytes.Count(); ++i)
        if (bytes[i].FirstSample() >= FDigitizer.CurrentPos()) {
            first = i;
            break;
        }
    FFirstByteInView = first == 0 ? 0 : first - 1;
    if (first == bytes.Count() && bytes.Count() >= 2)
        FFirstByteInView = bytes.Count() - 2;
    // A fifth of the width is the number of samples that fit at the smallest zoom, so the bound is
    // wide enough at any zoom. The byte that crosses it is still painted before the loop ends.
    const int64_t viewEnd = FDigitizer.CurrentPos() + width() / 5;
    for (size_t i = FFirstByteInView; i < bytes.Count(); ++i) {
        PaintByte(painter, bytes[i], false);
        if (bytes[i].LastSample() > viewEnd)
            break;
    }
    // A first sample of 0 means that no byte is marked.
    if (FDigitizer.MarkedByte.FirstSample() != 0)
        PaintByte(painter, FDigitizer.MarkedByte, true);
    // The index is checked because the byte list can become shorter than it was when the bit was
    // chosen. The frame is drawn when both edges of the bit are in view, as XOf would otherwise
    // move an edge to the border.
    if (const auto& chosen = FDigitizer.SelectedBit; chosen && chosen->first < bytes.Count()) {
        const TBitRec& bit = bytes[chosen->first].Bits[static_cast<size_t>(chosen->second)];
        if (bit.StartSample > FDigitizer.CurrentPos() && XOf(bit.EndSample) < width()) {
            const int x1 = XOf(bit.StartSample);
            const int x2 = XOf(bit.EndSample);
            painter.setPen(Qt::white);
            painter.drawText(QRect(x1, h - 105, x2 - x1, 20), Qt::AlignCenter, QStringLiteral(" Select "));
            painter.setPen(QPen(Qt::cyan, 3, Qt::DashDotLine));
            painter.drawLine(x1, 10, x1, 300);
            painter.drawLine(x2, 10, x2, 300);
        }
    }
    if (FDragX >= 0) {
        painter.setPen(QPen(Qt::green, 3, Qt::DotLine));
        painter.drawLine(FDragX, 0, FDragX, h);
    }
    if (FCursor >= 0) {
        painter.setPen(QPen(Qt::blue, 2, Qt::DotLine));
        const int x = XOf(FCursor);
        painter.drawLine(x, 0, x, h);
    }
}

void TSignalView::PaintSamples(QPainter& Painter)
{
    const int h = height();
    const double scale = std::max(1, h - 50) / 255.0;
    // Leaves 50 pixels free below level 0 for the selection line and the sample numbers. At a
    // height of 305 the scale is 1, so level 255 lies at y = 0 and level 0 at y = 255.
    auto y = [&](int v) { return h - static_cast<int>(std::lround(v * scale)) - 50; };
    Painter.setPen(Qt::darkGray);
    Painter.drawLine(0, y(MidLevel), width(), y(MidLevel));
    Painter.setPen(Qt::cyan);
    Painter.setFont(QFont(Painter.font().family(), 14));
    Painter.drawText(60, 24, QString::number(FDigitizer.CurrentPos()));
    Painter.setFont(QFont(Painter.font().family(), 8));
    // Tall views keep a step of 10 levels where the step would reach 0.
    const int step = std::max(10, (3 - (h - 50) / 255) * 10);
    Painter.setPen(Qt::blue);
    for (int level = 0; level <= 255; ++level)
        if (level % step == 0 || level == 255 || level == MidLevel)
            Painter.drawLine(10, y(level), 50, y(level));
    // The numbers in a blue light enough to read on black, none over another.
    Painter.setPen(LabelBlue);
    for (const int level : LevelLabels(h, Painter.fontMetrics().height()))
        Painter.drawText(10, std::max(y(level) - 2, Painter.fontMetrics().ascent()), QString::number(level));
    const int count = width() / FPixelsPerSample + 1;
    std::vector<uint8_t> samples(static_cast<size_t>(count));
    // Near the end of the recording Read returns fewer samples than asked for; the vector shrinks
    // to that number, so no unread zeros are drawn as signal.
    samples.resize(FDigitizer.Source()->Read(FDigitizer.CurrentPos(), samples));
    QPoint previous;
    // The smallest int lets the first number through, and adding the gap to it cannot overflow.
    int numbersEnd = std::numeric_limits<int>::min();  // where the last sample number written ends
    for (size_t k = 0; k < samples.size(); ++k) {
        const int value = Filtered ? FDigitizer.Engine().Quantize(samples[k]) : samples[k];
        const QPoint point(Margin + static_cast<int>(k) * FPixelsPerSample, y(value));
        Painter.setPen(Qt::yellow);
        if (k > 0)
            Painter.drawLine(previous, point);
        Painter.fillRect(point.x() - 2, point.y() - 2, 4, 4, Qt::yellow);
        previous = point;
        const int64_t number = FDigitizer.CurrentPos() + static_cast<int64_t>(k);
        // Sample numbers count from 1 while k counts from 0. At position 1000, k = 9 is drawn as
        // sample 1010, at the same x that XOf(1010) gives.
        if ((number + 1) % 10 == 0) {
            Painter.setPen(Qt::blue);
            Painter.drawLine(point.x(), h - 33, point.x(), h - 53);
            // Long numbers at a close zoom would run into each other: one is left out then.
            const QRect text = SampleNumberRect(number + 1, point.x(), h, Painter.fontMetrics());
            if (text.left() > numbersEnd + NumberGap) {
                Painter.setPen(Qt::lightGray);
                Painter.drawText(text, Qt::AlignCenter, QString::number(number + 1));
                numbersEnd = text.right();
            }
        }
    }
}

std::vector<int> TSignalView::LevelLabels(int Height, int TextHeight)
{
    const double scale = std::max(1, Height - 50) / 255.0;
    // Must equal the step of the ticks in PaintSamples, or numbers would stand beside no tick. A
    // height of 300 gives 30, a height of 305 gives 20. The lower limit of 10 also lets the loop
    // below end.
    const int step = std::max(10, (3 - (Height - 50) / 255) * 10);
    // The middle level and the top first: a step number too close to one of them gives way.
    std::vector<int> levels{MidLevel, 255};
    for (int level = 0; level < 255; level += step)
        levels.push_back(level);
    std::vector<int> shown;
    for (const int level : levels) {
        // Distance is measured in pixels. At height 300 the scale is 0.98, so with text 12 pixels
        // high level 120 is about 7 pixels from 127 and is dropped, while 240 is nearly 15 from
        // 255 and stays.
        const bool clear = std::ranges::none_of(shown, [&](int other) {
            return std::abs(level - other) * scale < TextHeight;
        });
        if (clear)
            shown.push_back(level);
    }
    // The levels were taken in order of priority, so they are sorted before they are returned.
    std::ranges::sort(shown);
    return shown;
}

QRect TSignalView::SampleNumberRect(int64_t Number, int X, int Height, const QFontMetrics& Metrics)
{
    const int width = Metrics.horizontalAdvance(QString::number(Number));
    return {X - width / 2, Height - 30, width, Metrics.height()};
}

void TSignalView::PaintByte(QPainter& Painter, const TByteDetected& Byte, bool Marked)
{
    // The marked byte is drawn 140 pixels lower, so that it does not cover a detected byte at the
    // same samples.
    const int top = Marked ? 150 : 10;
    const int x1 = XOf(Byte.FirstSample());
    const int x2 = XOf(Byte.LastSample());
    Painter.setPen(QPen(Qt::green, 3));
    Painter.drawLine(x1, top, x2, top);
    Painter.drawLine(x1, top, x1, 400);
    Painter.drawLine(x2, top, x2, 400);
    Painter.drawText((x1 + x2) / 2, top + 14, QStringLiteral("[ %1 ] : %2").arg(Byte.ByteNo).arg(Byte.Value));
    for (int i = 0; i < TByteDetected::BitCount; ++i) {
        const TBitRec& bit = Byte.Bits[static_cast<size_t>(i)];
        if (bit.EndSample <= FDigitizer.CurrentPos())
            continue;
        const int y = (i == 0 || i == 9 ? 25 : 30) + (Marked ? 140 : 0);
        // Red means a value that does not fit the place: bit 0 must be CellOne and bit 9 CellZero,
        // while the bits between may be either but nothing else.
        QColor colour = Qt::green;
        if (i == 0)
            colour = bit.BitValue == CellOne ? Qt::cyan : Qt::red;
        else if (i == 9)
            colour = bit.BitValue == CellZero ? Qt::magenta : Qt::red;
        else if (bit.BitValue != CellZero && bit.BitValue != CellOne)
            colour = Qt::red;
        const int b1 = XOf(bit.StartSample);
        const int b2 = XOf(bit.EndSample);
        Painter.setPen(QPen(colour, 2));
        Painter.drawLine(b1, y + 10, b2, y + 10);
        Painter.drawLine(b1, y + 10, b1, 300);
        Painter.drawLine(b2, y + 10, b2, 300);
        Painter.drawText((b1 + b2) / 2 - 4, y + 4, QString::number(bit.BitValue));
    }
}

QString TSignalView::BitText(int64_t Sample) const
{
    const auto found = FDigitizer.Bytes.FindBit(Sample);
    if (!found)
        return {};
    const TByteDetected& byte = FDigitizer.Bytes[found->first];
    const TBitRec& bit = byte.Bits[static_cast<size_t>(found->second)];
    // Bytes are numbered from 1 and bits from 0. The last number is the cell's length in samples:
    // edges 1000 and 1018 show 18.
    return QStringLiteral("Byte = %1 - Bit = %2 - Bitvalue = %3 (%4 - %5) %6")
        .arg(found->first + 1)
        .arg(found->second)
        .arg(bit.BitValue)
        .arg(bit.StartSample)
        .arg(bit.EndSample)
        .arg(bit.EndSample - bit.StartSample);
}

QString TSignalView::ChosenText() const
{
    const auto& chosen = FDigitizer.SelectedBit;
    if (!chosen)
        return {};
    const TBitRec& bit = FDigitizer.Bytes[chosen->first].Bits[static_cast<size_t>(chosen->second)];
    return QStringLiteral("Byte = %1 - Bit = %2 - Bitvalue =%3").arg(chosen->first + 1).arg(chosen->second).arg(bit.BitValue);
}

void TSignalView::mouseMoveEvent(QMouseEvent* Event)
{
    if (!FDigitizer.Source())
        return;
    const int64_t sample = SampleAt(static_cast<int>(Event->position().x()));
    setToolTip(QStringLiteral("%1 (%2)").arg(sample).arg(FDigitizer.Source()->At(sample)));
    if (FSelecting) {
        // The start is set by the first move and not by the press, so a Shift-click without
        // movement keeps the old selection.
        if (FFirstMove)
            FDigitizer.SelStart = sample;
        FFirstMove = false;
        FDigitizer.SelEnd = sample;
        update();
    }
    if (FDragFrom >= 0) {
        FDragX = static_cast<int>(Event->position().x());
        update();
    }
    bool nearEdge = false;
    if (const auto& chosen = FDigitizer.SelectedBit; chosen && chosen->first < FDigitizer.Bytes.Count()) {
        const TBitRec& bit = FDigitizer.Bytes[chosen->first].Bits[static_cast<size_t>(chosen->second)];
        nearEdge = std::abs(sample - bit.StartSample) <= 1 || std::abs(sample - bit.EndSample) <= 1;
    }
    // The cursor shape is more than a hint: mousePressEvent reads it to decide whether a press
    // begins an edge drag. Setting another shape near an edge would turn the drag off.
    setCursor(nearEdge || FDragFrom >= 0 ? Qt::SplitHCursor : Qt::ArrowCursor);
    emit PointerSample(sample, BitText(sample));
}

void TSignalView::mousePressEvent(QMouseEvent* Event)
{
    if (!FDigitizer.Source())
        return;
    const int64_t sample = SampleAt(static_cast<int>(Event->position().x()));
    FCursor = sample;
    if (Event->modifiers() & Qt::ShiftModifier) {
        FSelecting = true;
        FFirstMove = true;
    } else if (cursor().shape() == Qt::SplitHCursor) {
        FDragFrom = sample;
    } else {
        // A click outside the detected bits finds nothing, which clears the choice and sends an
        // empty text.
        FDigitizer.SelectedBit = FDigitizer.Bytes.FindBit(sample);
        emit BitChosen(ChosenText());
    }
    update();
}

void TSignalView::mouseReleaseEvent(QMouseEvent* Event)
{
    FSelecting = false;
    if (FDragFrom >= 0 && FDigitizer.SelectedBit) {
        const int64_t to = SampleAt(static_cast<int>(Event->position().x()));
        const auto [index, bitIndex] = *FDigitizer.SelectedBit;
        TBitRec& bit = FDigitizer.Bytes[index].Bits[static_cast<size_t>(bitIndex)];
        // The edge nearer to where the drag began moves.
        if (std::abs(FDragFrom - bit.StartSample) <= std::abs(FDragFrom - bit.EndSample)) {
            bit.StartSample = static_cast<int32_t>(to);
            // The start of bit 0 is also where the byte begins, so the byte list is told as well.
            if (bitIndex == 0)
                FDigitizer.Bytes.SetStart(index, to);
        } else {
            bit.EndSample = static_cast<int32_t>(to);
        }
        FDigitizer.Saved = false;
        emit Edited();
    }
    // Reset even when nothing was dragged; -1 tells the other handlers that no drag is going on.
    FDragFrom = -1;
    FDragX = -1;
    update();
}

void TSignalView::mouseDoubleClickEvent(QMouseEvent* Event)
{
    if (!FDigitizer.Source())
        return;
    if (FDigitizer.ToggleBitAt(SampleAt(static_cast<int>(Event->position().x())))) {
        emit BitChosen(ChosenText());
        emit Edited();
    }
    update();
}

void TSignalView::wheelEvent(QWheelEvent* Event)
{
    // Qt reports 120 for one notch of a common wheel. Smaller steps divide to 0 and leave the zoom
    // alone, but the event is still accepted, so it does not go on to a parent widget.
    const int notches = Event->angleDelta().y() / 120;
    if (notches != 0)
        SetPixelsPerSample(FPixelsPerSample + notches);
    Event->accept();
}

}  // namespace nb::scribe
