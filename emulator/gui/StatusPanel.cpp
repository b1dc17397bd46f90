#include "gui/StatusPanel.h"

#include <QResizeEvent>

namespace nb {

TStatusPanel::TStatusPanel(QWidget* Parent)
    : QLabel(Parent)
{
    // The panel takes the width the bar gives it, never the width of its text.
    setMinimumWidth(1);
}

void TStatusPanel::SetFullText(const QString& Text)
{
    FFullText = Text;
    Fit();
}

void TStatusPanel::resizeEvent(QResizeEvent* Event)
{
    QLabel::resizeEvent(Event);
    Fit();
}

void TStatusPanel::Fit()
{
    const int room = contentsRect().width();
    const QString shown = fontMetrics().elidedText(FFullText, Qt::ElideRight, room);
    setText(shown);
    setToolTip(FFullText);
}

}  // namespace nb
