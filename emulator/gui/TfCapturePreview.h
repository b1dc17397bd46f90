// TfCapturePreview: "Picture Preview", the captured screen at 640 x 256: every
// second line of the screen surface, as "ScrRaw.bin" holds it.
#pragma once

#include <QImage>
#include <QWidget>

namespace nb {

class TfCapturePreview : public QWidget {
    Q_OBJECT
public:
    TfCapturePreview(const QImage& Surface, QWidget* Parent = nullptr);

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    QImage FPicture;
};

}  // namespace nb
