// TCapturePreviewWindow: "Picture Preview", the captured screen at 640 x 256: every
// second line of the screen surface, as "ScrRaw.bin" holds it. It opens beside
// the main window.
#pragma once

#include <QImage>
#include <QWidget>

namespace nb {

class TCapturePreviewWindow : public QWidget {
    Q_OBJECT
public:
    TCapturePreviewWindow(const QImage& Surface, QWidget* Parent = nullptr);

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    static constexpr int Gap = 8;
    void PlaceBeside(const QWidget* Parent);

    QImage FPicture;
};

}  // namespace nb
