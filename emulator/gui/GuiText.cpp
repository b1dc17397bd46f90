/*
 * Shows an information box that blocks the caller until it is dismissed.
 */
#include "gui/GuiText.h"

#include <QApplication>
#include <QMessageBox>

namespace nb {

void ShowMessage(QWidget* Parent, const QString& Text)
{
    QMessageBox::information(Parent, QApplication::applicationName(), Text);
}

}  // namespace nb
