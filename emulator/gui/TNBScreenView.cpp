/*
 * Draws a borrowed frame buffer, centred on black, at a scale worked out afresh for each paint.
 * SetFrame stores just the pointer and the size and asks for a repaint; the pixels are read later,
 * when paintEvent copies them through Frame and places the copy with Target. The buffer must
 * therefore stay valid, with Width x Height pixels, until another SetFrame replaces it.
 */
#include "gui/TNBScreenView.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace nb {

TNBScreenView::TNBScreenView(QWidget* Parent) : QWidget(Parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // Promises Qt that each paint covers the whole widget; the black fill in paintEvent keeps that
    // promise, and without it the borders could show stale pixels.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(320, 128);
}

void TNBScreenView::SetFrame(const uint32_t* Pixels, int Width, int Height)
{
    FPixels = Pixels;
    FWidth = Width;
    FHeight = Height;
    update();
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
        // With a scale of 1.25 and a ratio of 1.5, 1.875 device pixels floor to 1, so the scale
        // becomes 1 / 1.5 logical pixels. The lower limit of 1 lets the frame overhang a widget
        // too small for it.
        scale = device / ratio;
    }
    const double w = FWidth * scale;
    const double h = FHeight * scale;
    return {(width() - w) / 2, (height() - h) / 2, w, h};
}

void TNBScreenView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    const QImage frame = Frame();
    if (frame.isNull())
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform, !FIntegerScale);
    painter.drawImage(Target(), frame);
}

}  // namespace nb
