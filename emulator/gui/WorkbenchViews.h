// The workbench's two painted views: the annotated listing (breakpoint marks, addresses, bytes,
// characters, labels, instructions, comments) and the data view (a memory range in hexadecimal
// above and as characters below). Each paints state that the workbench owns and reports clicks.
#pragma once

#include "InstrList.h"

#include <QWidget>

#include <functional>

class QScrollBar;

namespace nb {

class TListingView : public QWidget {
    Q_OBJECT
public:
    TListingView(const TInstrList& List, const TBreakPointList& Marks, QScrollBar& Scroll, QWidget* Parent);

    int LineHeight() const;
    int VisibleLines() const;
    int SelectedLine = 0;  // 1-based; 0 for none

signals:
    // Line: the 1-based listing line under the point.
    void Pressed(int Line, int X);
    void DoubleClicked(int Line, int X);

protected:
    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    void wheelEvent(QWheelEvent* Event) override;

private:
    int LineAt(int Y) const;

    const TInstrList& FList;
    const TBreakPointList& FMarks;
    QScrollBar& FScroll;
};

class TDataView : public QWidget {
    Q_OBJECT
public:
    // Read: a byte of the range shown, nothing past its end.
    TDataView(QScrollBar& Scroll, QWidget* Parent);

    TMemoryReader Read;
    int32_t DatAddr = 0;
    int32_t DatLen = 0;
    bool Filled = false;  // once "Show Data" has run
    int DataLineBytes = 16;
    int DataVisLines = 0;
    int DatWid = 3;  // lines per wheel notch
    int SelectedRow = -1;

    // The address the top row shows.
    int32_t TopAddress() const;

protected:
    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void wheelEvent(QWheelEvent* Event) override;

private:
    QScrollBar& FScroll;
    int FLineHeight = 1;
};

}  // namespace nb
