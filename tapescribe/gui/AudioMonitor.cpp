/*
 * Records a stream of samples in memory, keeps the newest ones apart for display and writes the
 * whole capture as a WAV file at the end. StartDefaultInput opens the sound device and passes it
 * to Start; from then on readyRead drives ReadAvailable, which announces each batch with
 * BufferReady. Stop takes the last bytes, lets go of the device and saves before it emits Stopped.
 */
#include "AudioMonitor.h"

#include "CassetteOutput.h"
#include "WavHeader.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSource>
#include <QMediaDevices>

namespace nb::scribe {

TAudioMonitor::TAudioMonitor(QObject* Parent)
    : QObject(Parent) {}

TAudioMonitor::~TAudioMonitor()
{
    if (FSource)
        FSource->stop();
}

bool TAudioMonitor::StartDefaultInput()
{
    const QAudioDevice input = QMediaDevices::defaultAudioInput();
    if (input.isNull()) {
        Error = QStringLiteral("No sound input found");
        return false;
    }
    QAudioFormat format;
    format.setSampleRate(SampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::UInt8);
    if (!input.isFormatSupported(format)) {
        Error = QStringLiteral("The sound input cannot deliver 8-bit mono samples at 44100 Hz");
        return false;
    }
    FSource = std::make_unique<QAudioSource>(input, format);
    QIODevice* device = FSource->start();
    if (!device) {
        Error = QStringLiteral("The sound input could not be started");
        FSource.reset();
        return false;
    }
    Start(device);
    return true;
}

void TAudioMonitor::Start(QIODevice* Device)
{
    FCapture.clear();
    FMonitor.Bytes().clear();
    FDevice = Device;
    connect(FDevice, &QIODevice::readyRead, this, &TAudioMonitor::ReadAvailable);
    // Fetches what arrived before the signal was connected.
    ReadAvailable();
}

void TAudioMonitor::ReadAvailable()
{
    if (!FDevice)
        return;
    const QByteArray data = FDevice->readAll();
    if (data.isEmpty())
        return;
    FCapture.insert(FCapture.end(), data.begin(), data.end());
    // After 1000 samples the view holds numbers 600 to 999; below 400 it holds them all.
    const size_t keep = std::min(MonitorSize, FCapture.size());
    FMonitor.Bytes().assign(FCapture.end() - static_cast<std::ptrdiff_t>(keep), FCapture.end());
    emit BufferReady();
}

void TAudioMonitor::Stop()
{
    if (!FDevice)
        return;
    // Must come before FDevice is cleared, as ReadAvailable does nothing without a device.
    ReadAvailable();
    disconnect(FDevice, nullptr, this, nullptr);
    FDevice = nullptr;
    if (FSource) {
        FSource->stop();
        FSource.reset();
    }
    std::vector<uint8_t> wav = MakeWavHeader(SampleRate, static_cast<uint32_t>(FCapture.size()));
    wav.insert(wav.end(), FCapture.begin(), FCapture.end());
    SaveKeepingBackup(CapturePath, wav);
    emit Stopped(QString::fromStdString(CapturePath.string()));
}

}  // namespace nb::scribe
