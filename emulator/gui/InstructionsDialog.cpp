/*
 * Builds the instructions window; its second button shows a notice, tells the owner by a signal
 * and closes.
 */
#include "gui/InstructionsDialog.h"

#include "gui/GuiText.h"

#include <QFile>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace nb {

TInstructionsDialog::TInstructionsDialog(const QString& Document, QWidget* Parent)
    : QDialog(Parent)
{
    setObjectName(QStringLiteral("fInstructions"));
    setWindowTitle(tr("Quick Instructions"));
    setWindowFlag(Qt::Tool);
    // Closing deletes the dialog, so it must be made with new, and a pointer kept to it must
    // notice the deletion.
    setAttribute(Qt::WA_DeleteOnClose);
    setMinimumSize(350, 250);
    resize(520, 420);

    auto* text = new QTextBrowser(this);
    text->setOpenExternalLinks(true);
    // A missing document leaves the text area empty; the window still opens.
    if (QFile::exists(Document))
        text->setSource(QUrl::fromLocalFile(Document));
    auto* closeButton = new QPushButton(tr("Close"), this);
    auto* never = new QPushButton(tr("Do not show again"), this);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::close);
    connect(never, &QPushButton::clicked, this, [this] {
        ShowMessage(this, tr("You can always show this window again from the `Options` menu"));
        // Sent before close(), so the receiver is called while the dialog still exists.
        emit DoNotShowAgain();
        close();
    });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(never);
    buttons->addWidget(closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addLayout(buttons);
}

}  // namespace nb
