// TNBScreenView: shows the emulated screen, the core's 32-bit frame buffer
// (0x00RRGGBB), scaled to the widget: smoothly to fit, or with crisp integer
// scaling (whole multiples of device pixels) for large and HiDPI monitors.
// The buffer belongs to the machine's screen; the view only reads it, keeps
// the frame it shows, and repaints only the part of the widget that changed.
#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <vector>

namespace nb {

class TNBScreenView : public QWidget {
    Q_OBJECT
public:
    explicit TNBScreenView(QWidget* Parent = nullptr);

    // The buffer to show (Width x Height pixels, rows packed); null shows black.
    void SetFrame(const uint32_t* Pixels, int Width, int Height);
    // The core drew a frame: repaints where it differs from the frame shown.
    // Returns whether anything differed.
    bool FrameDrawn();
    // "HARDWARE" when the widget paints through the GPU, "SOFTWARE" otherwise.
    QString RenderPath() const;
    void SetIntegerScale(bool Value);
    bool IntegerScale() const { return FIntegerScale; }
    // The frame as it is now in the core's buffer.
    QImage Frame() const;
    // Where the frame is drawn inside the widget, in logical pixels.
    QRectF Target() const;

    // The frame at one pixel per pixel.
    QSize sizeHint() const override { return FWidth > 0 ? QSize(FWidth, FHeight) : QSize(643, 514); }

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    // The widget's rectangle that shows frame rows Top..Bottom, columns Left..Right.
    QRect WidgetRect(int Left, int Top, int Right, int Bottom) const;

    QImage FShown;                                     // the frame as last taken, in the form QPainter draws
    std::vector<uint32_t> FLast;                       // the same in the core's form, to compare with
    QString FRenderPath = QStringLiteral("SOFTWARE");  // as found at the last paint
    const uint32_t* FPixels = nullptr;
    int FWidth = 0;
    int FHeight = 0;
    bool FIntegerScale = false;
};

}  // namespace nb
