// The version 1 digitizer's plot: 8 pixels a sample, each sample a small box
// joined to the one before, ticks and numbers under the samples, and at each
// peak or valley its token ("H7" above a peak, "L6" below a valley) with its
// swing ("D120"). The plot scrolls by whole samples; without a recording it
// shows the levels 0 to 255 as a ramp.
#pragma once

#include "RunTokens.h"

#include <QWidget>

#include <cstdint>
#include <vector>

namespace nb::scribe {

class TRunPlot : public QWidget {
    Q_OBJECT

public:
    static constexpr int PixelsPerSample = 8;
    static constexpr int Left = 10;
    static constexpr int PlotMargin = 15;

    explicit TRunPlot(QWidget* Parent = nullptr);

    // Not owned; both stay alive while shown. Null samples: the ramp.
    void Show(const std::vector<uint8_t>* Samples, const std::vector<TRunToken>* Tokens);
    // The sample at the left edge.
    void SetFirstSample(int64_t Sample);
    int64_t FirstSample() const { return FFirst; }
    int64_t VisibleSamples() const { return width() / PixelsPerSample + 1; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    const std::vector<uint8_t>* FSamples = nullptr;
    const std::vector<TRunToken>* FTokens = nullptr;
    int64_t FFirst = 0;
};

}  // namespace nb::scribe
