// Small helpers shared by the windows: message boxes in the program's voice.
#pragma once

#include <QString>

class QWidget;

namespace nb {

// A plain message with an OK button, titled with the application's name.
void ShowMessage(QWidget* Parent, const QString& Text);

}  // namespace nb
