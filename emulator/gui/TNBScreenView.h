// TNBScreenView: shows the emulated screen, the core's 32-bit frame buffer
// (0x00RRGGBB), scaled to the widget: smoothly to fit, or with crisp integer
// scaling (whole multiples of device pixels) for large and HiDPI monitors.
// The buffer belongs to the machine's screen; the view only reads it.
#pragma once

#include <QImage>
#include <QWidget>

#include <cstdint>

namespace nb {

class TNBScreenView : public QWidget {
    Q_OBJECT
public:
    explicit TNBScreenView(QWidget* Parent = nullptr);

    // The buffer to show (Width x Height pixels, rows packed); null shows black.
    void SetFrame(const uint32_t* Pixels, int Width, int Height);
    void SetIntegerScale(bool Value);
    bool IntegerScale() const { return FIntegerScale; }
    // The frame as it is now.
    QImage Frame() const;
    // Where the frame is drawn inside the widget, in logical pixels.
    QRectF Target() const;

    // The frame at one pixel per pixel.
    QSize sizeHint() const override { return FWidth > 0 ? QSize(FWidth, FHeight) : QSize(643, 514); }

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    const uint32_t* FPixels = nullptr;
    int FWidth = 0;
    int FHeight = 0;
    bool FIntegerScale = false;
};

}  // namespace nb
