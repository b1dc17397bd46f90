// TDisassemblerWindow: the stand-alone disassembler window ("Z80 Disassembler"). It
// lists a range of the page in the slot of a typed address, or a whole page
// chosen from the page list, scrolls the listing and prints it through Qt's
// printing. Line addresses are offsets within the page; with symbols loaded,
// a typed address's lines show the labels defined at their addresses.
#pragma once

#include "Z80Disassembler.h"

#include <QWidget>

#include <optional>

class QComboBox;
class QLineEdit;
class QPrinter;
class QScrollBar;

namespace nb {

class TEmulator;
class TDisassemblerWindow;

// The listing's paint box.
class TDisasmView : public QWidget {
    Q_OBJECT
public:
    explicit TDisasmView(TDisassemblerWindow& Owner);

protected:
    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;

private:
    TDisassemblerWindow& FOwner;
};

class TDisassemblerWindow : public QWidget {
    Q_OBJECT
public:
    explicit TDisassemblerWindow(TEmulator& Emulator, QWidget* Parent = nullptr);

    // "Disasm": the typed start and length. False (with a message) when a text
    // is not a number or the range leaves the address space or its page.
    bool Button1Click();
    // Choosing a page in the list: false (with "Not available") when no page
    // has that number; the listing then stays.
    bool ChoosePage(int Page);
    // "Print": onto Printer, lines per page and spacing from their boxes.
    void Print(QPrinter& Printer);
    void PrintClick();
    void FillPages();
    void SetPos(int X, int Y, int W, int H);

    const TZ80Disassembler& Listing() const { return FListing; }
    int PageNo = -1;  // the page listed whole, or -1 for a typed address
    int nCabe = 0;    // listing lines that fit in the paint box
    // The text a listing line shows from column 25 on, with its label if any.
    QString Instruction(int Line) const;
    // The line's address: the CPU address for a typed range, the offset in the page for a whole page.
    QString Address(int Line) const;

private:
    friend class TDisasmView;
    void Relayout();

    TEmulator& FEmulator;
    TZ80Disassembler FListing;
    std::optional<uint16_t> FBase;  // CPU address of offset 0 for a typed address
    TDisasmView* pbShow;
    QScrollBar* sbShow;
    QLineEdit* Edit1;
    QLineEdit* Edit2;
    QLineEdit* Edit3;
    QLineEdit* Edit4;
    QComboBox* cbpAGES;
};

}  // namespace nb
