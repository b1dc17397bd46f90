// The version 1 digitizer's window, "Tapescribe Version 1": load a
// recording, which is cut into half-cycle tokens at once, digitize it into a
// byte file beside it, keep the run patterns in "patterns.ini", and look at
// the waveform with its tokens.
#pragma once

#include "RunPattern.h"
#include "RunTokens.h"
#include "WavHeader.h"

#include <QMainWindow>

#include <filesystem>
#include <memory>
#include <vector>

class QLineEdit;
class QPlainTextEdit;
class QScrollBar;

namespace nb::scribe {

class TMemorySamples;
class TRunPlot;

class TRunscribeWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit TRunscribeWindow(std::filesystem::path ProgramFolder, QWidget* Parent = nullptr);
    ~TRunscribeWindow() override;

    // The commands as the buttons run them.
    bool LoadWave(const std::filesystem::path& Path);
    // Decodes and writes the byte file; returns the bytes decoded.
    size_t DigitizeClick();
    void SavePatternsClick();
    void LoadPatternsClick();
    // Sets the patterns from the recording's first leader and sync byte.
    bool CalibrateClick();
    void GotoClick();

    TRunPatternSet& Patterns() { return FPatterns; }
    const std::vector<TRunToken>& Tokens() const { return FTokens; }
    QPlainTextEdit* ByteMemo() const { return FBytes; }
    QPlainTextEdit* MessageMemo() const { return FMessages; }
    QLineEdit* SampleEdit() const { return FSample; }
    TRunPlot* Plot() const { return FPlot; }
    std::filesystem::path OutputPath() const;

private:
    void Message(const QString& Text);
    void UpdateScrollBar();

    std::filesystem::path FProgramFolder;
    std::filesystem::path FRecording;
    std::string FWaveName;
    std::unique_ptr<TMemorySamples> FSamples;
    TWavInfo FInfo;
    std::vector<TRunToken> FTokens;
    // The tokens of the recording with the patterns' swing, shown in the plot.
    void Tokenize();
    TRunPatternSet FPatterns;

    TRunPlot* FPlot;
    QScrollBar* FScroll;
    QLineEdit* FSample;
    QPlainTextEdit* FBytes;
    QPlainTextEdit* FMessages;
};

}  // namespace nb::scribe
