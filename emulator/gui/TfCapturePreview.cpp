/*
 * Copies the even lines of a surface into a fixed picture once, in the constructor, and paints
 * that copy, so later changes to the surface do not show.
 */
#include "gui/TfCapturePreview.h"

#include <QPainter>

namespace nb {

TfCapturePreview::TfCapturePreview(const QImage& Surface, QWidget* Parent)
    : QWidget(Parent, Qt::Window), FPicture(640, 256, QImage::Format_RGB32)
{
    setObjectName(QStringLiteral("PicturePreview"));
    setWindowTitle(tr("Picture Preview"));
    // Closing deletes the widget, so it has to be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(640, 256);
    FPicture.fill(Qt::black);
    for (int y = 0; y < 256 && 2 * y < Surface.height(); ++y) {
        for (int x = 0; x < 640 && x < Surface.width(); ++x)
            FPicture.setPixel(x, y, Surface.pixel(x, 2 * y));
    }
}

void TfCapturePreview::paintEvent(QPaintEvent*)
{
    QPainter(this).drawImage(0, 0, FPicture);
}

}  // namespace nb
