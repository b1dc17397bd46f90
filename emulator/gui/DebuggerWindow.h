// TDebuggerWindow: the debugger window ("NewDebug"). Breakpoints in a combo box,
// the stepping buttons D, C, S and R (and F11, F9, F8 while the window has
// the focus), the stream list and memory search in the memo, and the debug
// surface that shows the debug screen's texts. The rules are TDebugger's; this
// window only shows them and passes the user's commands on.
#pragma once

#include "debug/DebugScreen.h"

#include <QWidget>

#include <vector>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

namespace nb {

class TEmulator;

// The drawing surface: black, with each text at its place in its colour.
class TDebugSurface : public QWidget {
    Q_OBJECT
public:
    explicit TDebugSurface(QWidget* Parent = nullptr);
    void SetTexts(std::vector<TDebugText> Texts);
    const std::vector<TDebugText>& Texts() const { return FTexts; }

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    std::vector<TDebugText> FTexts;
};

class TDebuggerWindow : public QWidget {
    Q_OBJECT
public:
    explicit TDebuggerWindow(TEmulator& Emulator, QWidget* Parent = nullptr);

    // The debug screen from the machine as it is now (the loop calls this
    // every twelfth tick while the window is shown).
    void PaintDebug();

    // The commands of the buttons.
    void AddBreakpoint(const QString& Text);  // "+" after the input box
    void RemoveBreakpoint();                  // "-": the selected item
    void DebugClick();                        // "D"
    void ContinueClick();                     // "C"
    void StepClick();                         // "S"
    void BackClick();                         // "B": back to before the last instruction
    void StepRunClick();                      // "R"
    void StreamsClick();
    void SearchClick();

signals:
    // The user closed the window ("Debug Screen On" loses its check mark).
    void Closed();

protected:
    void showEvent(QShowEvent* Event) override;
    void hideEvent(QHideEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;

private:
    void AskBreakpoint();
    void RefillBreakpoints();

    TEmulator& FEmulator;
    QComboBox* bpnts;
    QLineEdit* edSrch;
    QToolButton* FStepRun;
    TDebugSurface* debugscr;
    QPlainTextEdit* Memo1;
};

}  // namespace nb
