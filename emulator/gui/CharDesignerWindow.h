// The character designer window "Rom Character Designer": the grid of all 256
// glyphs of the renderer's character set, an enlarged edit box for the one
// being edited, and commands to store, exchange, load and save glyphs. Not
// modal; closing frees it.
#pragma once

#include "display/CharDesigner.h"

#include <QTimer>
#include <QWidget>

#include <functional>

class QCheckBox;

namespace nb {

class TNBMemory;

class TCharDesignerWindow : public QWidget {
    Q_OBJECT
public:
    // Memory: the running machine's memory, or nullptr before the start.
    TCharDesignerWindow(TCharSet& CharSet, int& Current, std::function<TNBMemory*()> Memory, QWidget* Parent = nullptr);

    TCharDesigner& Designer() { return FDesigner; }

    void SetFromRomClick();
    void LoadClick();
    void SaveSetClick();
    void ExchangeClick();
    // The file commands without their dialogs.
    void LoadFile(const QString& Name);
    void SaveFile(const QString& Name);

    void GridClick(int X, int Y);
    void EditClick(int X, int Y);

protected:
    void changeEvent(QEvent* Event) override;

private:
    void Redraw();

    TCharDesigner FDesigner;
    std::function<TNBMemory*()> FMemory;
    QCheckBox* TenRows;
    QWidget* Grid;
    QWidget* EditBox;
    QTimer FTimer;
};

}  // namespace nb
