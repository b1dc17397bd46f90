// TVfDisplay: a row of 16-segment vacuum-fluorescent characters, as the NewBrain's
// one-line display shows them: unlit segments dim, lit ones bright, and codes
// 129..255 blinking between the character of code - 128 and an underline.
// Positions past the end of the text show the underline.
#pragma once

#include <QColor>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace nb {

class TVfDisplay : public QWidget {
    Q_OBJECT
public:
    explicit TVfDisplay(QWidget* Parent = nullptr);

    const QString& Text() const { return FText; }
    void SetText(const QString& Value);
    int Len() const { return FLen; }
    // Fixes the width to (LedWidth + Gap) * Len + Gap.
    void SetLen(int Value);
    void SetLedWidth(int Value);
    void SetGap(int Value);
    int Thick() const { return FThick; }
    // Values below 2 are ignored.
    void SetThick(int Value);
    void SetColour(const QColor& Value);
    void SetDimColor(const QColor& Value);
    void SetBackColor(const QColor& Value);
    int BlinkInterval() const { return tmr.interval(); }
    bool CursorVisible() const { return FCursorVisible; }

    // Draws code 128's cell instead of a segment pattern, when set.
    std::function<void(QPainter&, const QRect& Cell)> OnPaint;

    // The blink: inverts the phase and repaints.
    void DoOntimer();

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    void FixWidth();
    void PaintCell(QPainter& Painter, int Pos, int Digit);

    QString FText = QStringLiteral("8");
    int FLen = 0;
    int FLedWidth = 15;
    int FGap = 3;
    int FThick = 2;
    QColor FColour = Qt::red;
    QColor FDimColor = QColor(0x00, 0x28, 0x00);
    QColor FBackColor;
    bool FCursorVisible = false;
    QTimer tmr;
};

}  // namespace nb
