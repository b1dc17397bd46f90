// The digitizer's main window, "Tapescribe 3.0": the signal view over the
// message list, the detection panel and the tabs of tools. The window owns
// one digitizing session and the recording it reads; its commands are thin
// calls into the session. The 2.7 build's window is the same window with its
// engine and its commands on a panel of buttons instead of menus, and no
// sound input.
#pragma once

#include "Digitizer.h"
#include "Edition.h"
#include "SampleSource.h"
#include "WavHeader.h"

#include <QMainWindow>

#include <filesystem>
#include <memory>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollBar;
class QSlider;
class QTabWidget;

namespace nb::scribe {

class TAudioMonitor;
class TSignalView;

class TTapescribeWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit TTapescribeWindow(std::filesystem::path ProgramFolder, const TScribeEdition& Edition = Tapescribe(),
                               QWidget* Parent = nullptr);
    ~TTapescribeWindow() override;

    TDigitizer& Digitizer() { return FDigitizer; }
    TSignalView* View() const { return FView; }
    TAudioMonitor* Monitor() const { return FMonitor; }
    QListWidget* Messages() const { return ListBox1; }

    // The commands, as the menus and buttons run them.
    bool OpenFile(const std::filesystem::path& Path);
    void StartClick();
    void StopClick();
    void ContClick();
    void CalibrateClick();
    bool SaveClick();
    bool SaveByPartClick();
    void SavePartListClick();
    void DetectSelectionClick();
    void NxtClick();
    void SetPosition(int64_t P);

protected:
    void closeEvent(QCloseEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;

private:
    QWidget* BuildDetectionPanel();
    QWidget* BuildSelectionTab();
    QWidget* BuildPatternsTab();
    QWidget* BuildPartsTab();
    QWidget* BuildBytesTab();
    QWidget* BuildRecordTab();
    void BuildMenus();
    QWidget* BuildButtonPanel();
    void OpenClick();
    void Page(int64_t Samples);

    void Message(const QString& Text);
    void UpdateScrollBar();
    void Repaint();
    bool CanDetect();
    std::optional<int64_t> Number(QLineEdit* Edit);
    void ShowError(const QString& Text);
    void LoadPatternsForRecording();
    void ShowPattern(const TCustomPattern& Pattern);
    void MessageDoubleClick();
    void FromClick();
    void MarkByteFromClick();
    void StepByte(int Direction);
    void FixSelectedByteClick();
    void DeleteBytesClick();
    void PartCountEntered();
    void DetectPartClick();
    void DetectAllPartsClick();
    void ChecksumClick();
    void RefreshParts();
    void RecordToggled(bool On);
    void MonitorBuffer();
    void MonitorStopped(const QString& Path);

    const TScribeEdition& FEdition;
    TDigitizer FDigitizer;
    std::filesystem::path FProgramFolder;
    std::filesystem::path FRecording;
    std::unique_ptr<TFileSamples> FFile;
    // The recording halved, when this program reads its rate so; detection
    // and the view work on it.
    std::unique_ptr<THalvedSamples> FHalved;
    const TSampleSource* FileSource() const
    {
        return FHalved ? static_cast<const TSampleSource*>(FHalved.get()) : FFile.get();
    }
    TWavInfo FInfo;
    QString FCaption;
    bool FDetecting = false;

    TSignalView* FView;
    QScrollBar* ScrollBar1;
    QLabel* FStatus[3];
    QListWidget* ListBox1;
    QLabel* FPilots;
    QLabel* lblprc;
    QSlider* Sens;
    QTabWidget* FTabs;
    QAction* FFilteredAction = nullptr;
    QCheckBox* FNameByPart = nullptr;  // the 2.7 panel: Save names the file by the selected part
    // Selection tools
    QLineEdit* frmsampl;
    QLineEdit* lenSampl;
    QCheckBox* FPilotDetect;
    QLabel* FDetText;
    QLineEdit* Edit2;
    // Patterns
    QListWidget* FPatternList;
    // Parts
    QListWidget* PartList;
    QLineEdit* Edit3;
    QLineEdit* Edit4;
    QLabel* FChecksum[3];
    // Bytes
    QLineEdit* Edit1;
    // Recording
    TAudioMonitor* FMonitor = nullptr;
    QPushButton* FRecordButton = nullptr;
};

}  // namespace nb::scribe
