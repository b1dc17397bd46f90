/*
 * Shows the bits of a detected byte as rows of numbers and stores the edited numbers in that same
 * byte on Ok. The constructor fills the cells; OkClick parses them all in one pass and stores them
 * in a second, so Cancel leaves the byte as it was. The byte is held by reference and must outlive
 * the dialog.
 */
#include "ByteEditDialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QMessageBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace nb::scribe {

TByteEditDialog::TByteEditDialog(TByteDetected& Byte, QWidget* Parent)
    : QDialog(Parent), FByte(Byte), FGrid(new QTableWidget(TByteDetected::BitCount, 3, this))
{
    setWindowTitle(QStringLiteral("Byte Edit"));
    FGrid->setHorizontalHeaderLabels({QStringLiteral("From "), QStringLiteral("To "), QStringLiteral("Value ")});
    for (int i = 0; i < TByteDetected::BitCount; ++i) {
        const TBitRec& bit = Byte.Bits[static_cast<size_t>(i)];
        FGrid->setVerticalHeaderItem(i, new QTableWidgetItem(QStringLiteral("Bit %1").arg(i)));
        // The column order, start, end, value, is the one OkClick reads back by index.
        FGrid->setItem(i, 0, new QTableWidgetItem(QString::number(bit.StartSample)));
        FGrid->setItem(i, 1, new QTableWidgetItem(QString::number(bit.EndSample)));
        FGrid->setItem(i, 2, new QTableWidgetItem(QString::number(bit.BitValue)));
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &TByteEditDialog::OkClick);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FGrid);
    layout->addWidget(buttons);
    resize(360, 380);
}

void TByteEditDialog::OkClick()
{
    // Everything is checked before anything is written: a typo loses nothing.
    std::array<std::array<int, 3>, TByteDetected::BitCount> values{};
    for (int row = 0; row < TByteDetected::BitCount; ++row)
        for (int column = 0; column < 3; ++column) {
            bool ok = false;
            values[static_cast<size_t>(row)][static_cast<size_t>(column)] = FGrid->item(row, column)->text().trimmed().toInt(&ok);
            const int value = values[static_cast<size_t>(row)][static_cast<size_t>(column)];
            // A failed toInt gives 0, so only ok tells "abc" or an empty cell from a typed 0. The
            // value has to fit a uint8_t, hence 300 is refused there but accepted as a sample
            // number.
            if (!ok || (column == 2 && (value < 0 || value > 255))) {
                QMessageBox::warning(this, windowTitle(),
                                     QStringLiteral("'%1' is not a valid number (bit %2)").arg(FGrid->item(row, column)->text()).arg(row));
                // Leaves without accept, so the dialog stays open with the typed text.
                return;
            }
        }
    for (size_t i = 0; i < values.size(); ++i) {
        FByte.Bits[i].StartSample = values[i][0];
        FByte.Bits[i].EndSample = values[i][1];
        FByte.Bits[i].BitValue = static_cast<uint8_t>(values[i][2]);
    }
    accept();
}

}  // namespace nb::scribe
