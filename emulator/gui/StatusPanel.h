// TStatusPanel: one panel of the main window's status bar. A text longer than
// the panel is cut with an ellipsis, and the panel's tooltip holds it whole.
#pragma once

#include <QLabel>

namespace nb {

class TStatusPanel : public QLabel {
    Q_OBJECT
public:
    explicit TStatusPanel(QWidget* Parent = nullptr);

    // The whole text, as set; text() is what fits.
    void SetFullText(const QString& Text);
    const QString& FullText() const { return FFullText; }

protected:
    void resizeEvent(QResizeEvent* Event) override;

private:
    void Fit();

    QString FFullText;
};

}  // namespace nb
