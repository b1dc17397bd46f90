/*
 * Builds two tool windows that poll the emulator on a timer and rewrite read-only boxes, one for
 * CPU registers and flags, the other for operating system variables. Each constructor lays out its
 * boxes once and records them in FBoxes, and Refresh walks that list to set the texts. The
 * register list pairs a box with a field of TRegisters, whereas the variable list relies on
 * position alone. Without a machine both refreshes leave the texts as they are.
 */
#include "gui/RegisterDocks.h"

#include "machine/Emulator.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

namespace nb {

namespace {

constexpr int RefreshMs = 500;

// A borderless, read-only value box: black on sky blue, upper case.
QLineEdit* ValueBox(QWidget* Parent, const QString& Name)
{
    // FFFF stays visible until a refresh finds a machine. The capitals come from the font, so
    // text() still returns what was set.
    auto* box = new QLineEdit(QStringLiteral("FFFF"), Parent);
    box->setObjectName(Name);
    box->setFrame(false);
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    box->setStyleSheet(QStringLiteral("QLineEdit { background: #87CEEB; color: black; }"));
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(16);
    font.setCapitalization(QFont::AllUppercase);
    box->setFont(font);
    return box;
}

constexpr int MinToolHeight = 150;

// QMainWindow recognises a dock by its object name when it saves or restores a layout, so a
// renamed window would not get its saved place back.
void SetUpToolWindow(QDockWidget& Window, const char* Name, const QString& Caption, int MaxHeight)
{
    Window.setObjectName(QString::fromLatin1(Name));
    Window.setWindowTitle(Caption);
    Window.setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable |
                       QDockWidget::DockWidgetClosable);
    Window.setFixedWidth(200);
    // The values scroll when the screen leaves less room than they need, so
    // docked windows never make the main window taller than the screen.
    Window.setMinimumHeight(MinToolHeight);
    Window.setMaximumHeight(MaxHeight);
}

void SetToolBody(QDockWidget& Window, QWidget* Body)
{
    auto* scroll = new QScrollArea(&Window);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->setWidget(Body);
    Window.setWidget(scroll);
}

}  // namespace

TRegistersDock::TRegistersDock(TEmulator& Emulator, QWidget* Parent)
    : QDockWidget(Parent), FEmulator(Emulator)
{
    SetUpToolWindow(*this, "fCPUWin", QStringLiteral("CPU Window"), 600);
    // Applies to the whole application, not just this window.
    QApplication::setEffectEnabled(Qt::UI_AnimateTooltip, false);
    auto* body = new QWidget(this);
    auto* grid = new QGridLayout(body);
    // Main set in the first column, the alternate set beside it.
    const struct {
        const char* Caption;
        const char* Box;
        // A member pointer lets Refresh read the registers in one loop; it also requires each
        // field listed here to be a uint16_t.
        uint16_t TRegisters::*Field;
        int Row, Column;
    } boxes[] = {
        {"AF", "EDAF", &TRegisters::AF, 0, 1},
        {"", "EDAF2", &TRegisters::AF2, 0, 2},
        {"BC", "EDBC", &TRegisters::BC, 1, 1},
        {"", "EDBC2", &TRegisters::BC2, 1, 2},
        {"DE", "EDDE", &TRegisters::DE, 2, 1},
        {"", "EDDE2", &TRegisters::DE2, 2, 2},
        {"HL", "EDHL", &TRegisters::HL, 3, 1},
        {"", "EDHL2", &TRegisters::HL2, 3, 2},
        {"IX", "EDIX", &TRegisters::IX, 4, 1},
        {"IY", "EDIY", &TRegisters::IY, 5, 1},
        {"IR", "EDIR", &TRegisters::IR, 6, 1},
        {"SP", "EDSP", &TRegisters::SP, 7, 1},
        {"PC", "EDPC", &TRegisters::PC, 8, 1},
        {"IFF", "EdIF1", &TRegisters::IF1, 9, 1},
        {"", "EdIF2", &TRegisters::IF2, 9, 2},
        {"IRQ", "EdIRQV", &TRegisters::IRQV, 10, 1},
        {"", "EdIRQL", &TRegisters::IRQL, 10, 2},
        {"HLT", "EdHLT", &TRegisters::HLT, 11, 1},
    };
    for (const auto& b : boxes) {
        // A box with an empty caption shares the row of the captioned one before it, as AF2 does
        // at row 0, column 2.
        if (*b.Caption)
            grid->addWidget(new QLabel(QString::fromLatin1(b.Caption), body), b.Row, 0);
        QLineEdit* box = ValueBox(body, QString::fromLatin1(b.Box));
        grid->addWidget(box, b.Row, b.Column);
        FBoxes.emplace_back(box, b.Field);
    }
    auto* flags = new QGroupBox(QStringLiteral("FLAGS"), body);
    auto* row = new QHBoxLayout(flags);
    const char* hints[] = {"Carry", "ADD/SUB", "PARITY/OVERFLOW", "Not Used", "HALF CARRY", "Not Used", "ZERO", "SIGN"};
    // hints is indexed by bit, and the count runs down so that bit 7, SIGN, stands leftmost. The
    // names go from FL8 for bit 7 to FL1 for bit 0.
    for (int bit = 7; bit >= 0; --bit) {
        auto* label = new QLabel(flags);
        label->setObjectName(QStringLiteral("FL%1").arg(bit + 1));
        label->setToolTip(QString::fromLatin1(hints[bit]));
        row->addWidget(label);
        FFlags[static_cast<size_t>(bit)] = label;
    }
    grid->addWidget(flags, 12, 0, 1, 3);
    grid->setRowStretch(13, 1);
    SetToolBody(*this, body);
    move(10, 10);

    Timer1.setInterval(RefreshMs);
    connect(&Timer1, &QTimer::timeout, this, &TRegistersDock::Refresh);
    Timer1.start();
}

void TRegistersDock::GetRegisters()
{
    FRegisters = ReadRegisters();
}

void TRegistersDock::Refresh()
{
    if (!FEmulator.Machine())
        return;
    // FLAG also reads the registers into FRegisters, so it must come before the loop below, which
    // would otherwise show the previous values.
    const uint8_t flag = FLAG();
    for (const auto& [box, field] : FBoxes) {
        const uint16_t value = FRegisters.*field;
        box->setText(QString::fromStdString(Hex4(value)));
        box->setToolTip(QString::fromStdString(RegisterHint(value)));
    }
    // Letters stand in bit order, upper case for set and lower case for clear. With flag 0x41,
    // bits 6 and 0 are set and the row reads s Z x h x p n C.
    const char letters[] = "CNPXHXZS";
    for (int bit = 0; bit < 8; ++bit) {
        const char letter = letters[bit];
        const bool set = (flag >> bit) & 1;
        FFlags[static_cast<size_t>(bit)]->setText(QString(QLatin1Char(set ? letter : static_cast<char>(letter - 'A' + 'a'))));
    }
}

// Tag starts at 0, so a close is refused until other code raises it. Starting a timer that already
// runs merely begins its interval afresh.
void TRegistersDock::closeEvent(QCloseEvent* Event)
{
    if (Tag > 0) {
        Timer1.stop();
        Event->accept();
    } else {
        Timer1.start();
        Event->ignore();
    }
}

TOsVariablesDock::TOsVariablesDock(TEmulator& Emulator, QWidget* Parent)
    : QDockWidget(Parent), FEmulator(Emulator)
{
    SetUpToolWindow(*this, "fOSWin", QStringLiteral("OS Window"), 800);
    auto* body = new QWidget(this);
    auto* column = new QVBoxLayout(body);
    QFormLayout* form = nullptr;
    std::string group;
    for (const TOsValue& v : OsVariableCaptions()) {
        // A new box begins whenever the group name changes, so entries of one group must be
        // adjacent. The first entry needs a non-empty group, because form is null until the first
        // change.
        if (v.Group != group) {
            group = v.Group;
            auto* box = new QGroupBox(QString::fromStdString(group), body);
            form = new QFormLayout(box);
            form->setVerticalSpacing(1);
            column->addWidget(box);
        }
        QLineEdit* value = ValueBox(body, QStringLiteral("Ed") + QString::fromStdString(v.Caption));
        form->addRow(QString::fromStdString(v.Caption), value);
        FBoxes.push_back(value);
    }
    column->addStretch();
    SetToolBody(*this, body);

    Timer1.setInterval(RefreshMs);
    connect(&Timer1, &QTimer::timeout, this, &TOsVariablesDock::Refresh);
    Timer1.start();
}

void TOsVariablesDock::Refresh()
{
    TNBMachine* machine = FEmulator.Machine();
    if (!machine)
        return;
    const std::vector<TOsValue> values = OsVariables(machine->Memory(), machine->Screen());
    // Values match boxes by index, so OsVariables must keep the order of OsVariableCaptions. If
    // the lengths differ, the shorter sets the limit and the remaining boxes keep their text.
    for (size_t i = 0; i < values.size() && i < FBoxes.size(); ++i)
        FBoxes[i]->setText(QString::fromStdString(values[i].Value));
}

}  // namespace nb
