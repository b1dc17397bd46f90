// The digitizer's window under Qt's offscreen platform: open a generated
// recording, detect, save; the live monitor fed by a QIODevice in place of a
// sound input (these machines have none).
#include "../gui/ModalHelper.h"
#include "CassetteSignal.h"
#include "TAudioMonitor.h"
#include "TSignalView.h"
#include "TestFiles.h"
#include "TfTapescribe.h"

#include <QAbstractButton>
#include <QApplication>
#include <QIODevice>
#include <QImage>
#include <QListWidget>

#include <gtest/gtest.h>

#include <cstring>

namespace nb::scribe {
namespace {

namespace fs = std::filesystem;

// Samples that arrive in pieces, as a sound input delivers them.
class TSampleFeed : public QIODevice {
public:
    TSampleFeed() { open(QIODevice::ReadOnly); }
    void Push(const QByteArray& Bytes)
    {
        FData += Bytes;
        emit readyRead();
    }
    qint64 bytesAvailable() const override { return FData.size() + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char* Out, qint64 Max) override
    {
        const qint64 n = std::min<qint64>(Max, FData.size());
        std::memcpy(Out, FData.constData(), static_cast<size_t>(n));
        FData.remove(0, n);
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray FData;
};

class ScribeWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        FDir = fs::temp_directory_path() /
               ("scribe_window_" + std::to_string(getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(FDir);
        fs::create_directories(FDir);
    }
    void TearDown() override { fs::remove_all(FDir); }

    std::vector<std::vector<uint8_t>> Blocks() const
    {
        return nbtest::ProgramBlocks("WINDOW", {std::vector<uint8_t>{'1', '0', ' ', 'P', 'R', 'I', 'N', 'T'}});
    }

    fs::path FDir;
};

int GreenPixels(const QImage& Image)
{
    int count = 0;
    for (int y = 0; y < Image.height(); ++y)
        for (int x = 0; x < Image.width(); ++x)
            count += Image.pixelColor(x, y) == QColor(Qt::green);
    return count;
}

TEST_F(ScribeWindow, OpenDetectSave)
{
    nbtest::TCassetteSignal signal(22050);
    signal.Program(Blocks());
    signal.Save(FDir / "tape.wav");
    TfTapescribe window(FDir);
    window.show();
    ASSERT_TRUE(window.OpenFile(FDir / "tape.wav"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Tapescribe 3.0  - [ tape.wav ]"));
    EXPECT_EQ(window.Messages()->item(3)->text(), QStringLiteral("Format Is Supported"));
    window.StartClick();
    EXPECT_EQ(window.Messages()->item(0)->text(), QStringLiteral("Program Digitization Finished OK"));
    EXPECT_EQ(window.Digitizer().PartList.size(), 2u);

    // The view shows the detected bytes around the first block's data.
    window.SetPosition(std::stoll(window.Digitizer().PartList[0]));
    QApplication::processEvents();
    EXPECT_GT(GreenPixels(window.View()->grab().toImage()), 100);

    // Unsaved bytes: closing asks, and "No" keeps the window.
    nbtest::TModalAnswer no([](QWidget& Box) {
        static_cast<QMessageBox&>(Box).button(QMessageBox::No)->click();
    });
    EXPECT_FALSE(window.close());
    EXPECT_TRUE(no.Seen);
    EXPECT_EQ(no.Text, QStringLiteral("Program Not Saved. Are you sure you want to exit?"));

    ASSERT_TRUE(window.SaveClick());
    const std::string saved = nbtest::ReadText(FDir / "tape.bas");
    const std::vector<uint8_t> expected = nbtest::Joined(Blocks());
    EXPECT_EQ(std::vector<uint8_t>(saved.begin(), saved.end()), expected);
    EXPECT_TRUE(window.close());
}

TEST_F(ScribeWindow, UnsupportedRecordingIsShownButNotDetected)
{
    nbtest::TCassetteSignal signal(22050);
    signal.Program(Blocks());
    std::vector<uint8_t> wav = signal.Wav();
    wav[22] = 2;  // a header claiming stereo
    nbtest::WriteFile(FDir / "odd.wav", wav);
    TfTapescribe window(FDir);
    ASSERT_TRUE(window.OpenFile(FDir / "odd.wav"));
    EXPECT_EQ(window.Messages()->item(3)->text(), QStringLiteral("*** This Format Is Not Supported !!!"));
    nbtest::TModalAnswer ok;
    window.StartClick();
    EXPECT_TRUE(ok.Seen);
    EXPECT_TRUE(window.Digitizer().Bytes.Empty());
}

TEST_F(ScribeWindow, MonitorShowsTheInputAndRecordsIt)
{
    nbtest::TCassetteSignal signal(TAudioMonitor::SampleRate);
    signal.Program(Blocks());
    TfTapescribe window(FDir);
    window.show();
    TAudioMonitor& monitor = *window.Monitor();
    monitor.CapturePath = FDir / "Test.wav";
    TSampleFeed feed;
    monitor.Start(&feed);
    const QByteArray all(reinterpret_cast<const char*>(signal.Samples.data()), static_cast<qsizetype>(signal.Samples.size()));
    for (qsizetype at = 0; at < all.size(); at += 1000) {
        feed.Push(all.mid(at, 1000));
        // The view follows the newest samples.
        EXPECT_EQ(window.Digitizer().Source(), &monitor.Monitor());
        EXPECT_LE(window.Digitizer().Size(), static_cast<int64_t>(TAudioMonitor::MonitorSize));
    }
    EXPECT_EQ(monitor.Received(), signal.Samples.size());
    monitor.Stop();
    EXPECT_EQ(window.Messages()->item(0)->text(), QStringLiteral("Stopped"));
    // The recording is a WAV file the window has opened and can decode.
    const std::string text = nbtest::ReadText(FDir / "Test.wav");
    const std::vector<uint8_t> recorded(text.begin(), text.end());
    ASSERT_EQ(recorded.size(), 44 + signal.Samples.size());
    EXPECT_TRUE(std::equal(signal.Samples.begin(), signal.Samples.end(), recorded.begin() + 44));
    window.CalibrateClick();
    window.StartClick();
    const std::vector<uint8_t> expected = nbtest::Joined(Blocks());
    EXPECT_EQ(window.Digitizer().Bytes.FileBytes(), expected);
    window.Digitizer().Saved = true;
}

}  // namespace
}  // namespace nb::scribe
