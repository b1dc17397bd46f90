/*
 * Connects the widgets to a TPadwright, which holds all the mapping state. Key events are caught
 * in eventFilter and clicks arrive through callbacks; both change FPad and then call ShowState,
 * which copies the marker and the texts back to the widgets. Focus is steered to a list box after
 * most actions so that the next key is taken as a key to map or look up.
 */
#include "PadwrightWindow.h"

#include "KeyboardPicture.h"

#include "gui/KeyCodes.h"
#include "keyboard/KeyIds.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace nb {

// FPad is built before the child widgets, so a key map that cannot be loaded throws before any of
// them exists. The children are given this window as parent, and Qt deletes them with it.
TPadwrightWindow::TPadwrightWindow(const std::filesystem::path& Folder, QWidget* Parent)
    : QWidget(Parent), FPad(Folder), Picture(new TKeyboardPicture(this)),
      ShiftedKeys(new QPushButton(tr("Shifted Newbrain Keys"), this)),
      UnShiftedKeys(new QPushButton(tr("UnShifted Newbrain Keys"), this)),
      KeyMapping(new QCheckBox(tr("Key Mapping"), this)), SaveMapping(new QPushButton(tr("Save Mapping"), this)),
      TestTranslation(new QPushButton(tr("Test Translation -->"), this)),
      TestText(new QLineEdit(QStringLiteral("Testing !@#$%^"), this)), SpotLabel(new QLabel(this)),
      KeyLabel(new QLabel(this)), CodeLabel(new QLabel(this)), FocusList(new QListWidget(this))
{
    setWindowTitle(tr("NewBrain Keyboard Mapping"));
    setFixedSize(881, 647);
    Picture->move(0, 0);

    const auto place = [](QWidget* Widget, const char* Name, int X, int Y, int W, int H) {
        Widget->setObjectName(QString::fromLatin1(Name));
        Widget->setGeometry(X, Y, W, H);
    };
    place(UnShiftedKeys, "UnShiftedKeys", 30, 20, 190, 30);
    place(ShiftedKeys, "ShiftedKeys", 30, 56, 190, 30);
    place(KeyMapping, "KeyMapping", 250, 24, 150, 24);
    place(SaveMapping, "SaveMapping", 250, 56, 150, 30);
    place(TestTranslation, "TestTranslation", 430, 20, 170, 30);
    place(TestText, "TestText", 610, 22, 240, 26);
    place(SpotLabel, "SpotLabel", 30, 578, 820, 20);
    place(KeyLabel, "KeyLabel", 30, 600, 500, 20);
    place(CodeLabel, "CodeLabel", 30, 622, 200, 20);
    // One pixel in size but not hidden, since Qt gives no keyboard focus to a hidden widget.
    place(FocusList, "FocusList", 0, 0, 1, 1);
    for (QLabel* label : {SpotLabel, KeyLabel, CodeLabel})
        label->setStyleSheet(QStringLiteral("color: black; font-weight: bold"));
    KeyMapping->setStyleSheet(QStringLiteral("color: black"));

    // A button group is exclusive by default: pressing one button releases the other, so exactly
    // one of the two maps is chosen.
    auto* group = new QButtonGroup(this);
    for (QPushButton* button : {UnShiftedKeys, ShiftedKeys}) {
        button->setCheckable(true);
        button->setFlat(true);
        group->addButton(button);
    }
    UnShiftedKeys->setChecked(true);
    // Only the list box and the test text take the focus: keys reach the mapping.
    for (QWidget* widget : std::initializer_list<QWidget*>{ShiftedKeys, UnShiftedKeys, KeyMapping, SaveMapping, TestTranslation})
        widget->setFocusPolicy(Qt::NoFocus);
    // A filter runs before the watched widget handles the event. The window also filters its own
    // events, for keys that arrive at it directly.
    FocusList->installEventFilter(this);
    TestText->installEventFilter(this);
    installEventFilter(this);

    // Watching this one button is enough: pressing the other releases it, and toggled then reports
    // false.
    connect(ShiftedKeys, &QPushButton::toggled, this, [this](bool Down) {
        FPad.MapShifted = Down;
        ShowState();
    });
    connect(KeyMapping, &QCheckBox::toggled, this, [this](bool On) {
        FPad.KeyMapping = On;
        // Takes the focus away from the test text, so the next key is not typed into it.
        FocusList->setFocus();
    });
    connect(SaveMapping, &QPushButton::clicked, this, &TPadwrightWindow::SaveMappingClick);
    connect(TestTranslation, &QPushButton::clicked, this, &TPadwrightWindow::TestTranslationClick);
    Picture->OnSpotClick = [this](std::optional<int> Id) { SpotClick(Id); };
    FocusList->setFocus();
}

bool TPadwrightWindow::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Event->type() == QEvent::KeyPress || Event->type() == QEvent::KeyRelease) {
        const auto* key = static_cast<QKeyEvent*>(Event);
        // A held key sends repeated presses and releases. Passing them on would finish the key in
        // KeyUp while it is still down, so they are dropped here, though the return below still
        // applies to them.
        if (!key->isAutoRepeat()) {
            const auto vk = GenericVirtualKey(static_cast<unsigned>(WindowsVirtualKey(*key)));
            if (Event->type() == QEvent::KeyPress) {
                const Qt::KeyboardModifiers mods = key->modifiers();
                FPad.KeyDown(vk, mods & Qt::ShiftModifier, mods & Qt::ControlModifier, mods & Qt::AltModifier);
            } else {
                FPad.KeyUp(vk);
            }
            ShowState();
        }
        // Keys typed into the test text still edit it; elsewhere they stop here.
        return Watched != TestText;
    }
    return QWidget::eventFilter(Watched, Event);
}

// FPad sends no notice of its changes, so this has to be called after each one that should be
// seen.
void TPadwrightWindow::ShowState()
{
    Picture->SetMarker(FPad.Selected());
    SpotLabel->setText(QString::fromStdString(FPad.SpotInfo));
    KeyLabel->setText(QString::fromStdString(FPad.KeyPressed));
    CodeLabel->setText(QString::fromStdString(FPad.KeyCode));
}

void TPadwrightWindow::SpotClick(std::optional<int> Id)
{
    FPad.SelectSpot(Id);
    ShowState();
}

void TPadwrightWindow::SaveMappingClick()
{
    std::string error;
    if (!FPad.SaveMapping(error))
        QMessageBox::warning(this, windowTitle(), QString::fromStdString(error));
    FocusList->setFocus();
}

void TPadwrightWindow::TestTranslationClick()
{
    // The event loop below lets the user close the window during a pause, and it may even be
    // deleted. The guarded pointer turns null in that case, so it is tested before any member is
    // touched.
    const QPointer<TPadwrightWindow> alive(this);
    // The loop walks the string returned at its start; editing the test text during a pause does
    // not change what is being typed.
    for (const QChar c : TestText->text()) {
        if (c.unicode() > 127)
            continue;  // the layout knows no key for it
        FPad.TranslateChar(static_cast<char>(c.unicode()));
        ShowState();
        // A local event loop waits without freezing the window, so each key's marker and labels
        // are painted and can be read before the next character.
        QEventLoop pause;
        QTimer::singleShot(TestPauseMs, &pause, &QEventLoop::quit);
        pause.exec();
        if (!alive || !isVisible())
            return;
    }
}

}  // namespace nb
