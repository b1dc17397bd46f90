/*
 * Paints the keyboard and a colour-coded mask from the same hot spots, then uses the mask to turn
 * a click into a key number. Both images have the same size and the widget is fixed to it, so a
 * widget position is also a mask pixel. Clicks only go out through OnSpotClick; the marker changes
 * when the owner calls SetMarker.
 */
#include "KeyboardPicture.h"

#include "KeyboardLayout.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace nb {

namespace {

constexpr int PictureWidth = 881;
constexpr int PictureHeight = 647;

QRect SpotRect(const THotSpot& Spot)
{
    // A QRect made from two points includes both corners, while a spot's Right and Bottom lie just
    // outside it, hence the -1: 60 to 103 gives a width of 43.
    return QRect(QPoint(Spot.Left, Spot.Top), QPoint(Spot.Right - 1, Spot.Bottom - 1));
}

}  // namespace

QImage DrawKeyboardPicture()
{
    QImage picture(PictureWidth, PictureHeight, QImage::Format_RGB32);
    picture.fill(QColor(0xD8, 0xD4, 0xCC));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);

    // The case, its top panel with the display window, and the key well.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x22, 0x22, 0x24));
    painter.drawRoundedRect(QRect(18, 150, 845, 420), 18, 18);
    painter.setBrush(QColor(0x35, 0x35, 0x38));
    painter.drawRoundedRect(QRect(34, 166, 813, 70), 8, 8);
    painter.setBrush(QColor(0x06, 0x20, 0x18));
    painter.drawRect(QRect(560, 180, 260, 42));
    painter.setPen(QColor(0x40, 0xF0, 0xC0));
    painter.setFont(QFont(QStringLiteral("Monospace"), 16, QFont::Bold));
    painter.drawText(QRect(560, 180, 260, 42), Qt::AlignCenter, QStringLiteral("NEWBRAIN"));
    painter.setPen(QColor(0xE0, 0x80, 0x20));
    painter.setFont(QFont(QStringLiteral("Sans Serif"), 20, QFont::Bold));
    painter.drawText(QRect(50, 166, 400, 70), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("NewBrain"));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x2C, 0x2C, 0x30));
    // The well must enclose all spots, which reach from 48 to 817 across and from 255 to 514 down.
    painter.drawRoundedRect(QRect(38, 245, 805, 284), 6, 6);

    for (const THotSpot& spot : HotSpots()) {
        const QRect key = SpotRect(spot);
        // Named keys such as "CTRL" get a darker cap and a smaller font, so that the word fits.
        const bool word = spot.Hint.size() > 1;
        painter.setPen(QPen(QColor(0x10, 0x10, 0x10), 1));
        painter.setBrush(word ? QColor(0x9A, 0x96, 0x8E) : QColor(0xEE, 0xEA, 0xDE));
        painter.drawRoundedRect(key.adjusted(1, 1, -1, -1), 5, 5);
        painter.setPen(QColor(0x18, 0x18, 0x18));
        painter.setFont(QFont(QStringLiteral("Sans Serif"), word ? 9 : 14, QFont::Bold));
        painter.drawText(key, Qt::AlignCenter, QString::fromStdString(spot.Hint));
    }
    return picture;
}

QImage DrawKeyboardMask()
{
    QImage mask(PictureWidth, PictureHeight, QImage::Format_RGB32);
    mask.fill(Qt::black);
    // Antialiasing stays off here: a blended edge colour would read back as another key's number.
    QPainter painter(&mask);
    for (const THotSpot& spot : HotSpots())
        painter.fillRect(SpotRect(spot), QColor(spot.Id + 1, 0, 0));
    return mask;
}

std::optional<int> KeyAtMaskPixel(const QImage& Mask, int X, int Y)
{
    if (!Mask.valid(X, Y))
        return std::nullopt;
    const int red = qRed(Mask.pixel(X, Y));
    // Red 0 is the background, which is why the mask stores the number plus one; red 1 is key 0
    // and red 57 the space bar, 56.
    if (red == 0)
        return std::nullopt;
    return red - 1;
}

TKeyboardPicture::TKeyboardPicture(QWidget* Parent)
    : QWidget(Parent), FPicture(DrawKeyboardPicture()), FMask(DrawKeyboardMask())
{
    setFixedSize(FPicture.size());
}

void TKeyboardPicture::SetMarker(std::optional<int> Id)
{
    // FMarker is either empty or a key that has a spot; paintEvent dereferences HotSpotOf without
    // a test because of this.
    FMarker = Id && HotSpotOf(*Id) ? Id : std::nullopt;
    update();
}

void TKeyboardPicture::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(0, 0, FPicture);
    if (FMarker) {
        painter.setPen(QPen(Qt::red, 3));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(SpotRect(*HotSpotOf(*FMarker)));
    }
}

void TKeyboardPicture::mousePressEvent(QMouseEvent* Event)
{
    // A click off the keys is passed on as none, so that the owner can clear its selection.
    if (OnSpotClick)
        OnSpotClick(KeyAtMaskPixel(FMask, Event->position().toPoint().x(), Event->position().toPoint().y()));
}

}  // namespace nb
