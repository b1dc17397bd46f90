// The keyboard picture of padwright, drawn at start-up: a NewBrain-style
// keyboard with each key's label in its spot, and its mask, in which each
// spot is filled with a colour that names its key (red = key number + 1,
// black elsewhere). A click is looked up in the mask; the selected key is
// marked by a red frame.
#pragma once

#include <QImage>
#include <QWidget>

#include <functional>
#include <optional>

namespace nb {

QImage DrawKeyboardPicture();
QImage DrawKeyboardMask();
// The key whose spot holds the mask's pixel (X, Y), or none.
std::optional<int> KeyAtMaskPixel(const QImage& Mask, int X, int Y);

class TKeyboardPicture : public QWidget {
    Q_OBJECT
public:
    explicit TKeyboardPicture(QWidget* Parent = nullptr);

    // The red marker over a key's spot; none hides it.
    void SetMarker(std::optional<int> Id);
    std::optional<int> Marker() const { return FMarker; }

    // Called with the key clicked (none off the keys).
    std::function<void(std::optional<int>)> OnSpotClick;

protected:
    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;

private:
    QImage FPicture;
    QImage FMask;
    std::optional<int> FMarker;
};

}  // namespace nb
