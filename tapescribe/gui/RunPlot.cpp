/*
 * Paints a stretch of samples as joined boxes, with their tokens written beside the points. Show
 * takes the samples and tokens by pointer and returns to sample 0, SetFirstSample scrolls, and
 * both merely request a repaint. paintEvent reads through those pointers each time, so they must
 * still be valid then.
 */
#include "RunPlot.h"

#include <QPainter>

#include <algorithm>

namespace nb::scribe {

TRunPlot::TRunPlot(QWidget* Parent)
    : QWidget(Parent)
{
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::black);
    setPalette(palette);
    setMinimumHeight(200);
}

void TRunPlot::Show(const std::vector<uint8_t>* Samples, const std::vector<TRunToken>* Tokens)
{
    FSamples = Samples;
    FTokens = Tokens;
    FFirst = 0;
    update();
}

void TRunPlot::SetFirstSample(int64_t Sample)
{
    FFirst = std::max<int64_t>(0, Sample);
    update();
}

void TRunPlot::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int h = height();
    // At height 200 the levels share 200 - 30 = 170 pixels: level 0 lies at y 185 and level 128 at
    // 185 - 85 = 100.
    const double scale = (h - 2.0 * PlotMargin) / 255.0;
    painter.setPen(Qt::blue);
    painter.drawLine(0, PlotMargin + 2, width(), PlotMargin + 2);
    painter.drawLine(0, h - PlotMargin - 2, width(), h - PlotMargin - 2);
    painter.setPen(Qt::green);
    painter.drawLine(0, h / 2, width(), h / 2);

    const int64_t count = FSamples ? static_cast<int64_t>(FSamples->size()) : 256;
    const auto value = [&](int64_t I) { return FSamples ? (*FSamples)[static_cast<size_t>(I)] : static_cast<int>(I); };
    // The first sample in view lies at x 10, the next at 18.
    const auto x = [&](int64_t I) { return static_cast<int>((I - FFirst) * PixelsPerSample + Left); };
    const auto y = [&](int V) { return h - PlotMargin - static_cast<int>(V * scale); };
    // When FFirst is at or past the end, last is not above it and nothing is drawn.
    const int64_t last = std::min(count, FFirst + VisibleSamples());
    QPoint previous;
    for (int64_t i = FFirst; i < last; ++i) {
        const QPoint point(x(i), y(value(i)));
        painter.setPen(Qt::yellow);
        painter.drawLine(point.x(), h - 4, point.x(), h);
        if (i % 10 == 0)
            painter.drawText(point.x() - 10, h - 5, QString::number(i));
        painter.setPen(Qt::white);
        // The first sample in view has no earlier point to be joined to.
        if (i > FFirst)
            painter.drawLine(previous, point);
        painter.fillRect(point.x() - 2, point.y() - 2, 4, 4, Qt::white);
        previous = point;
    }
    // The binary search below needs the tokens in ascending order of Position.
    if (!FTokens)
        return;
    // The tokens of the samples in view, found by their positions.
    const auto from = std::lower_bound(FTokens->begin(), FTokens->end(), FFirst,
                                       [](const TRunToken& Token, int64_t P) { return Token.Position < P; });
    painter.setPen(Qt::cyan);
    for (auto token = from; token != FTokens->end() && token->Position < last; ++token) {
        if (token->Letter == 'P')
            continue;
        const int px = x(token->Position);
        const int py = y(value(token->Position));
        const QString text = QString::fromStdString(token->Text());
        const QString depth = QStringLiteral("D%1").arg(token->Depth);
        // y grows downwards, so subtracting puts the label above the point.
        if (token->Letter == 'H') {
            painter.drawText(px - 8, py - 20, text);
            painter.drawText(px - 8, py - 8, depth);
        } else {
            painter.drawText(px - 8, py + 16, text);
            painter.drawText(px - 8, py + 28, depth);
        }
    }
}

}  // namespace nb::scribe
