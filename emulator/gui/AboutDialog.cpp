/*
 * Builds the whole about box in its constructor: five widgets stacked in one layout, with OK
 * closing the dialog. The caller supplies the version text and the manual's path. The widgets have
 * the dialog as their parent, so Qt deletes them with it.
 */
#include "gui/AboutDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QUrl>
#include <QVBoxLayout>

namespace nb {

TAboutDialog::TAboutDialog(const QString& Version, const QString& Manual, QWidget* Parent)
    : QDialog(Parent)
{
    setObjectName(QStringLiteral("fAbout"));
    setWindowTitle(tr("About Ozmira"));
    setWindowFlag(Qt::Tool);
    auto* product = new QLabel(tr("OZMIRA Pro"), this);
    QFont big = product->font();
    big.setPointSize(big.pointSize() * 2);
    big.setBold(true);
    product->setFont(big);
    auto* version = new QLabel(Version, this);
    version->setObjectName(QStringLiteral("Version"));
    auto* credits = new QLabel(tr("An emulator of the Grundy NewBrain.\n"
                                  "Z80 core, machine, firmware and tools written for this suite."),
                               this);
    auto* manual = new QLabel(QStringLiteral("<a href=\"%1\">%2</a>")
                                  .arg(QUrl::fromLocalFile(Manual).toString(), tr("User manual")),
                              this);
    // Without this the label would only emit linkActivated, to which nothing here is connected,
    // and a click would open nothing.
    manual->setOpenExternalLinks(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    // The casts give the braced list a single element type; it cannot be deduced from different
    // pointer types.
    for (QWidget* w : {static_cast<QWidget*>(product), static_cast<QWidget*>(version), static_cast<QWidget*>(credits),
                       static_cast<QWidget*>(manual), static_cast<QWidget*>(buttons)})
        layout->addWidget(w);
}

}  // namespace nb
