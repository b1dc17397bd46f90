// "Byte Edit": the ten bits of a detected byte in a grid, each with its first
// and last sample and its value, all editable. "Ok" writes them back.
#pragma once

#include "ByteDetected.h"

#include <QDialog>

class QTableWidget;

namespace nb::scribe {

class TByteEditDialog : public QDialog {
    Q_OBJECT

public:
    TByteEditDialog(TByteDetected& Byte, QWidget* Parent = nullptr);
    QTableWidget* Grid() const { return FGrid; }

private:
    void OkClick();

    TByteDetected& FByte;
    QTableWidget* FGrid;
};

}  // namespace nb::scribe
