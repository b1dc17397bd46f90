#include "gui/NBScreenView.h"

#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <cstring>
#include <cmath>

namespace nb {

TNBScreenView::TNBScreenView(QWidget* Parent)
    : QWidget(Parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(320, 128);
}

void TNBScreenView::SetFrame(const uint32_t* Pixels, int Width, int Height)
{
    FPixels = Pixels;
    FWidth = Width;
    FHeight = Height;
    FShown = Frame();
    FLast.assign(Pixels, Pixels ? Pixels + static_cast<size_t>(Width) * static_cast<size_t>(Height) : Pixels);
    update();
}

bool TNBScreenView::FrameDrawn()
{
    if (FShown.isNull())
        return false;
    // Most frames repeat the last one (the OS redraws 50 times a second): a
    // row compare with the last frame taken finds the few rows that change,
    // and only they are converted and repainted.
    int top = FHeight, bottom = -1, left = FWidth, right = -1;
    const size_t rowBytes = static_cast<size_t>(FWidth) * sizeof(uint32_t);
    for (int y = 0; y < FHeight; ++y) {
        const size_t at = static_cast<size_t>(y) * static_cast<size_t>(FWidth);
        if (std::memcmp(FPixels + at, FLast.data() + at, rowBytes) == 0)
            continue;
        auto* line = reinterpret_cast<uint32_t*>(FShown.scanLine(y));
        for (int x = 0; x < FWidth; ++x) {
            if (FPixels[at + static_cast<size_t>(x)] == FLast[at + static_cast<size_t>(x)])
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            line[x] = FPixels[at + static_cast<size_t>(x)] | 0xFF000000u;
        }
        std::memcpy(FLast.data() + at, FPixels + at, rowBytes);
        top = std::min(top, y);
        bottom = y;
    }
    if (bottom < 0)
        return false;
    update(WidgetRect(left, top, right, bottom));
    return true;
}

QString TNBScreenView::RenderPath() const
{
    return FRenderPath;
}

QRect TNBScreenView::WidgetRect(int Left, int Top, int Right, int Bottom) const
{
    const QRectF target = Target();
    const double sx = target.width() / FWidth;
    const double sy = target.height() / FHeight;
    // One pixel more on each side: smooth scaling blends neighbours.
    return QRectF(target.x() + (Left - 1) * sx, target.y() + (Top - 1) * sy, (Right - Left + 3) * sx,
                  (Bottom - Top + 3) * sy)
        .toAlignedRect()
        .intersected(rect());
}

void TNBScreenView::SetIntegerScale(bool Value)
{
    FIntegerScale = Value;
    update();
}

QImage TNBScreenView::Frame() const
{
    if (!FPixels || FWidth <= 0 || FHeight <= 0)
        return {};
    // The core leaves the top byte 0; RGB32 wants it 0xFF.
    QImage image(FWidth, FHeight, QImage::Format_RGB32);
    for (int y = 0; y < FHeight; ++y) {
        auto* line = reinterpret_cast<uint32_t*>(image.scanLine(y));
        const uint32_t* source = FPixels + static_cast<size_t>(y) * static_cast<size_t>(FWidth);
        for (int x = 0; x < FWidth; ++x)
            line[x] = source[x] | 0xFF000000u;
    }
    return image;
}

QRectF TNBScreenView::Target() const
{
    if (FWidth <= 0 || FHeight <= 0)
        return {};
    const double ratio = devicePixelRatioF();
    double scale = std::min(width() / double(FWidth), height() / double(FHeight));
    if (FIntegerScale) {
        // Whole multiples of device pixels keep every emulated pixel the same size.
        const double device = std::max(1.0, std::floor(scale * ratio));
        scale = device / ratio;
    }
    const double w = FWidth * scale;
    const double h = FHeight * scale;
    return {(width() - w) / 2, (height() - h) / 2, w, h};
}

void TNBScreenView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // A widget's paint engine may only be asked while it paints.
    const QPaintEngine* engine = painter.paintEngine();
    const bool gpu = engine && (engine->type() == QPaintEngine::OpenGL2 || engine->type() == QPaintEngine::OpenGL);
    FRenderPath = gpu ? QStringLiteral("HARDWARE") : QStringLiteral("SOFTWARE");
    painter.fillRect(rect(), Qt::black);
    if (FShown.isNull())
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform, !FIntegerScale);
    painter.drawImage(Target(), FShown);
}

}  // namespace nb
