// The signal view: the samples from the current position on, the level
// scale, the selection, the detected bytes with their bits, the marked byte
// and the cursor. Zoom by the wheel (5 to 20 pixels a sample); Shift-drag
// selects; a click picks a bit, a double click flips it, and a bit's edge can
// be dragged to where the cell really begins or ends.
#pragma once

#include "Digitizer.h"

#include <QFontMetrics>
#include <QRect>
#include <QWidget>

#include <vector>

namespace nb::scribe {

class TSignalView : public QWidget {
    Q_OBJECT

public:
    static constexpr int Margin = 50;
    static constexpr int MinZoom = 5;
    static constexpr int MaxZoom = 20;

    // The levels whose numbers the scale writes in a view Height pixels high:
    // never two closer than TextHeight (the middle level and 255 first).
    static std::vector<int> LevelLabels(int Height, int TextHeight);
    // Where the number of a sample drawn at X is written, under the plot.
    static QRect SampleNumberRect(int64_t Number, int X, int Height, const QFontMetrics& Metrics);

    explicit TSignalView(TDigitizer& Digitizer, QWidget* Parent = nullptr);

    int PixelsPerSample() const { return FPixelsPerSample; }
    void SetPixelsPerSample(int Value);
    bool Filtered = false;

    // The sample under x, and the x of a sample (marks left of the view at
    // the margin).
    int64_t SampleAt(int X) const;
    int XOf(int64_t Sample) const;
    // The byte before the first byte in view, as "< Byte" and "Byte >" use it.
    size_t FirstByteInView() const { return FFirstByteInView; }

signals:
    void PointerSample(qint64 Sample, QString BitText);
    void BitChosen(QString Text);
    void ZoomChanged(int PixelsPerSample);
    void Edited();

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    void wheelEvent(QWheelEvent* Event) override;

private:
    void PaintSamples(class QPainter& Painter);
    void PaintByte(QPainter& Painter, const TByteDetected& Byte, bool Marked);
    QString BitText(int64_t Sample) const;
    QString ChosenText() const;

    TDigitizer& FDigitizer;
    int FPixelsPerSample = MinZoom;
    bool FSelecting = false;
    bool FFirstMove = false;
    int64_t FCursor = -1;
    int64_t FDragFrom = -1;
    int FDragX = -1;
    mutable size_t FFirstByteInView = 0;
};

}  // namespace nb::scribe
