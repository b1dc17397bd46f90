// The live input monitor: samples from the sound input (8-bit unsigned mono,
// 44100 Hz) shown as they come and recorded to a WAV file.
//
// Qt's audio source delivers its buffers through a QIODevice on the window's
// thread; any other QIODevice that delivers such samples (a test's buffer, a
// pipe) can take its place.
#pragma once

#include "SampleSource.h"

#include <QObject>
#include <QString>

#include <filesystem>
#include <memory>

class QAudioSource;
class QIODevice;

namespace nb::scribe {

class TAudioMonitor : public QObject {
    Q_OBJECT

public:
    static constexpr int SampleRate = 44100;
    // The newest samples kept for the view.
    static constexpr size_t MonitorSize = 400;

    explicit TAudioMonitor(QObject* Parent = nullptr);
    ~TAudioMonitor() override;

    // Opens the default sound input; false (and Error set) when there is none.
    bool StartDefaultInput();
    // Reads from Device until Stop.
    void Start(QIODevice* Device);
    // Stops reading and writes the recording (keeping a ".bak" of an older one).
    void Stop();
    bool Recording() const { return FDevice != nullptr; }

    const TMemorySamples& Monitor() const { return FMonitor; }
    size_t Received() const { return FCapture.size(); }
    std::filesystem::path CapturePath = "Test.wav";
    QString Error;

signals:
    void BufferReady();
    void Stopped(QString Path);

private:
    void ReadAvailable();

    std::unique_ptr<QAudioSource> FSource;
    QIODevice* FDevice = nullptr;
    TMemorySamples FMonitor;
    std::vector<uint8_t> FCapture;
};

}  // namespace nb::scribe
