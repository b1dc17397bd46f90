/*
 * Copies a surface into a fixed 640 by 256 picture once, in the constructor, and draws that copy
 * at each paint, so later changes to the surface do not show. The window's size is set before
 * PlaceBeside, which needs it to choose a position.
 */
#include "gui/CapturePreviewWindow.h"

#include <QPainter>
#include <QScreen>

#include <algorithm>

namespace nb {

TCapturePreviewWindow::TCapturePreviewWindow(const QImage& Surface, QWidget* Parent)
    : QWidget(Parent, Qt::Window), FPicture(640, 256, QImage::Format_RGB32)
{
    setObjectName(QStringLiteral("PicturePreview"));
    setWindowTitle(tr("Picture Preview"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(640, 256);
    PlaceBeside(Parent);
    FPicture.fill(Qt::black);
    // Row y comes from surface row 2 * y, so row 255 reads row 510. Where the surface is smaller,
    // the picture stays black.
    for (int y = 0; y < 256 && 2 * y < Surface.height(); ++y) {
        for (int x = 0; x < 640 && x < Surface.width(); ++x)
            FPicture.setPixel(x, y, Surface.pixel(x, 2 * y));
    }
}

void TCapturePreviewWindow::PlaceBeside(const QWidget* Parent)
{
    if (!Parent)
        return;
    // To the right of the main window, or to its left when the screen ends
    // there; always on the main window's screen.
    const QRect main = Parent->window()->frameGeometry();
    const QScreen* screen = Parent->window()->screen();
    const QRect room = screen ? screen->availableGeometry() : main;
    QPoint at(main.right() + 1 + Gap, main.top());
    if (at.x() + width() > room.right())
        at.setX(main.left() - Gap - width());
    // The inner max keeps the upper bound from dropping below the lower one on a screen smaller
    // than the window, as std::clamp requires.
    at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() - width())));
    at.setY(std::clamp(at.y(), room.top(), std::max(room.top(), room.bottom() - height())));
    move(at);
}

void TCapturePreviewWindow::paintEvent(QPaintEvent*)
{
    QPainter(this).drawImage(0, 0, FPicture);
}

}  // namespace nb
