// The digitizers' windows under Qt's offscreen platform: open a generated
// recording, detect, save; the live monitor fed by a QIODevice in place of a
// sound input (these machines have none); the 2.7 window and the version 1
// window.
#include "../gui/ModalHelper.h"
#include "CassetteSignal.h"
#include "AudioMonitor.h"
#include "SignalView.h"
#include "TestFiles.h"
#include "RunPlot.h"
#include "RunscribeWindow.h"
#include "TapescribeWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QIODevice>
#include <QImage>
#include <QListWidget>

#include <gtest/gtest.h>

#include <algorithm>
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

// The level scale writes no number over another, at any height, and always
// the middle level and the top.
TEST(SignalView, LevelNumbersNeverOverlap)
{
    for (const int height : {200, 300, 434, 600, 900, 1400}) {
        SCOPED_TRACE(height);
        const int text = 14;
        const std::vector<int> levels = TSignalView::LevelLabels(height, text);
        const double scale = (height - 50) / 255.0;
        for (size_t i = 1; i < levels.size(); ++i)
            EXPECT_GE((levels[i] - levels[i - 1]) * scale, text) << levels[i - 1] << " and " << levels[i];
        EXPECT_NE(std::ranges::find(levels, 127), levels.end());
        EXPECT_NE(std::ranges::find(levels, 255), levels.end());
        EXPECT_GE(levels.size(), 4u);
    }
}

// Far into a long recording a sample number is wider than the 50 pixels
// between two of them at the closest zoom: the numbers written under the plot
// still stand apart (the view leaves some out).
TEST(SignalView, SampleNumbersNeverOverlap)
{
    const fs::path dir = fs::temp_directory_path() / ("scribe_numbers_" + std::to_string(getpid()));
    fs::create_directories(dir);
    {
        // A plain 8-bit mono RIFF header and 12.5 million silent samples.
        const uint32_t samples = 12500000;
        std::string wav = "RIFF";
        const auto put32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) wav.push_back(static_cast<char>(v >> (8 * i))); };
        const auto put16 = [&](uint16_t v) { wav.push_back(static_cast<char>(v)); wav.push_back(static_cast<char>(v >> 8)); };
        put32(36 + samples);
        wav += "WAVEfmt ";
        put32(16);
        put16(1);
        put16(1);
        put32(22050);
        put32(22050);
        put16(1);
        put16(8);
        wav += "data";
        put32(samples);
        wav.append(samples, static_cast<char>(128));
        nbtest::WriteText(dir / "long.wav", wav);
    }
    TTapescribeWindow window(dir);
    window.resize(1100, 720);
    window.show();
    ASSERT_TRUE(window.OpenFile(dir / "long.wav"));
    window.SetPosition(12340000);
    QApplication::processEvents();
    TSignalView& view = *window.View();
    ASSERT_EQ(view.PixelsPerSample(), TSignalView::MinZoom);
    const QImage image = view.grab().toImage();
    // The columns holding the numbers' light grey, joined across the small gaps inside a number.
    std::vector<std::pair<int, int>> runs;
    for (int x = 0; x < image.width(); ++x) {
        bool lit = false;
        for (int y = image.height() - 30; y < image.height() - 12 && !lit; ++y)
            lit = qGray(image.pixel(x, y)) > 100 && image.pixelColor(x, y).saturation() < 40;
        if (!lit)
            continue;
        if (!runs.empty() && x - runs.back().second <= 3)
            runs.back().second = x;
        else
            runs.emplace_back(x, x);
    }
    ASSERT_GE(runs.size(), 5u);
    QFont small = view.font();
    small.setPointSize(8);
    const int widest = QFontMetrics(small).horizontalAdvance(QStringLiteral("12345600"));
    for (const auto& [from, to] : runs)
        EXPECT_LE(to - from, widest + 2) << "numbers run together at x " << from;
    fs::remove_all(dir);
}

TEST_F(ScribeWindow, OpenDetectSave)
{
    nbtest::TCassetteSignal signal(22050);
    signal.Program(Blocks());
    signal.Save(FDir / "tape.wav");
    TTapescribeWindow window(FDir);
    window.show();
    ASSERT_TRUE(window.OpenFile(FDir / "tape.wav"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Tapescribe 3.0  - [ tape.wav ]"));
    EXPECT_EQ(window.Messages()->item(3)->text(), QStringLiteral("Format Is Supported"));
    window.StartClick();
    EXPECT_EQ(window.Messages()->item(0)->text(), QStringLiteral("Program Digitization Finished OK"));
    EXPECT_EQ(window.Digitizer().PartList.size(), 2u);
    // "Pilots :" counts the leaders found: one before each block.
    const QList<QLabel*> labels = window.findChildren<QLabel*>();
    EXPECT_TRUE(std::ranges::any_of(labels, [](const QLabel* l) { return l->text() == QStringLiteral("2 Pilots"); }));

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

// A recording as a player gives it (the cells' real lengths, inverted, at
// 44100 Hz): Calibrate learns it and START reads it whole. Without its last
// block the run ends on the problem, never on "Finished OK".
TEST_F(ScribeWindow, CalibrateLearnsARealRecordingAndMessagesTellAProblem)
{
    const auto blocks = nbtest::SampleProgram();
    nbtest::TPlayer player;
    player.Rate = 44100;
    player.Shape = nbtest::TShape::HalfSine;
    player.Low = 40;
    player.High = 210;
    player.Inverted = true;
    const std::pair<const char*, std::vector<std::vector<uint8_t>>> cases[] = {
        {"whole.wav", blocks}, {"cut.wav", {blocks[0], blocks[1]}}};
    for (const auto& [name, recorded] : cases) {
        nbtest::WriteRecording(FDir / name, nbtest::TapeOf(recorded), nbtest::DirectTiming(), player);
        TTapescribeWindow window(FDir);
        ASSERT_TRUE(window.OpenFile(FDir / name));
        window.CalibrateClick();
        EXPECT_TRUE(window.Messages()->item(0)->text().contains(QStringLiteral("inverted"))) << name;
        window.StartClick();
        EXPECT_EQ(window.Digitizer().Bytes.FileBytes(), nbtest::Joined(recorded)) << name;
        const bool whole = recorded.size() == blocks.size();
        EXPECT_EQ(window.Messages()->item(0)->text(), whole ? QStringLiteral("Program Digitization Finished OK")
                                                            : QStringLiteral("Problems During Digitization"))
            << name;
        if (!whole) {
            EXPECT_EQ(window.Messages()->findItems(QStringLiteral("The recording ends early"), Qt::MatchStartsWith).size(), 1);
        }
        window.Digitizer().Saved = true;
    }
}

TEST_F(ScribeWindow, UnsupportedRecordingIsShownButNotDetected)
{
    nbtest::TCassetteSignal signal(22050);
    signal.Program(Blocks());
    std::vector<uint8_t> wav = signal.Wav();
    wav[22] = 2;  // a header claiming stereo
    nbtest::WriteFile(FDir / "odd.wav", wav);
    TTapescribeWindow window(FDir);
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
    TTapescribeWindow window(FDir);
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

namespace nb::scribe {
namespace {

// The 2.7 window: the same session with the edge engine, its commands on buttons.
TEST_F(ScribeWindow, EdgescribeWindowDetectsAndSavesByPart)
{
    nbtest::TCassetteSignal signal(22050);
    signal.Program(Blocks());
    signal.Save(FDir / "tape.wav");
    TTapescribeWindow window(FDir, Edgescribe());
    window.show();
    ASSERT_TRUE(window.OpenFile(FDir / "tape.wav"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Tapescribe 2.7  - [ tape.wav ]"));
    EXPECT_TRUE(window.menuBar()->actions().isEmpty());
    EXPECT_EQ(window.Monitor(), nullptr);
    const auto button = [&](const QString& Text) {
        for (QPushButton* b : window.findChildren<QPushButton*>())
            if (b->text() == Text)
                return b;
        return static_cast<QPushButton*>(nullptr);
    };
    ASSERT_NE(button(QStringLiteral("Do Detection")), nullptr);
    button(QStringLiteral("Do Detection"))->click();
    EXPECT_EQ(window.Messages()->item(0)->text(), QStringLiteral("Program Digitization Finished OK"));
    const std::vector<uint8_t> expected = nbtest::Joined(Blocks());
    EXPECT_EQ(window.Digitizer().Bytes.FileBytes(), expected);
    // The sensitivity is the tolerance itself.
    auto* sens = window.findChild<QSlider*>(QString(), Qt::FindChildrenRecursively);
    ASSERT_NE(sens, nullptr);
    EXPECT_EQ(window.Digitizer().Settings.Tolerance, 2);

    // "NamebyPart": the file is named after the selected part and the list is emptied.
    for (QCheckBox* box : window.findChildren<QCheckBox*>())
        if (box->text() == QStringLiteral("NamebyPart"))
            box->setChecked(true);
    ASSERT_TRUE(window.SaveClick());
    const std::string saved = nbtest::ReadText(FDir / "tape-1.bas");
    EXPECT_EQ(std::vector<uint8_t>(saved.begin(), saved.end()), expected);
    EXPECT_TRUE(window.Digitizer().Bytes.Empty());
    EXPECT_TRUE(window.close());
}

// The 2.7 window reads a 44100 Hz recording halved, as the command line does.
TEST_F(ScribeWindow, EdgescribeReadsA44100HzRecordingHalved)
{
    nbtest::TCassetteSignal signal(44100);
    signal.Program(Blocks());
    signal.Save(FDir / "fast.wav");
    TTapescribeWindow window(FDir, Edgescribe());
    ASSERT_TRUE(window.OpenFile(FDir / "fast.wav"));
    EXPECT_FALSE(window.Messages()->findItems(QStringLiteral("Read at 22050 Hz, every two samples as one"),
                                              Qt::MatchStartsWith)
                     .isEmpty());
    EXPECT_EQ(window.Digitizer().Size(), 44 + static_cast<int64_t>(signal.Samples.size()) / 2);
    window.StartClick();
    EXPECT_EQ(window.Messages()->item(0)->text(), QStringLiteral("Program Digitization Finished OK"));
    EXPECT_EQ(window.Digitizer().Bytes.FileBytes(), nbtest::Joined(Blocks()));
    window.Digitizer().Saved = true;
}

// The version 1 window reads the file picked, wherever it is, and writes the
// byte file beside it.
TEST_F(ScribeWindow, RunscribeWindowLoadsCalibratesAndDigitizes)
{
    nbtest::TCassetteSignal signal(22050);
    signal.Program(Blocks());
    fs::create_directories(FDir / "elsewhere");
    signal.Save(FDir / "elsewhere" / "tape.wav");
    TRunscribeWindow window(FDir);
    window.show();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Tapescribe Version 1"));
    ASSERT_TRUE(window.LoadWave(FDir / "elsewhere" / "tape.wav"));
    EXPECT_GT(window.Tokens().size(), 1000u);
    // The built-in patterns do not fit these cells: nothing is decoded or written.
    EXPECT_EQ(window.DigitizeClick(), 0u);
    EXPECT_FALSE(fs::exists(FDir / "elsewhere" / "tape.bin"));
    ASSERT_TRUE(window.CalibrateClick());
    const std::vector<uint8_t> expected = nbtest::Joined(Blocks());
    EXPECT_EQ(window.DigitizeClick(), expected.size());
    const std::string written = nbtest::ReadText(FDir / "elsewhere" / "tape.bin");
    EXPECT_EQ(std::vector<uint8_t>(written.begin(), written.end()), expected);
    EXPECT_TRUE(window.ByteMemo()->toPlainText().contains(QStringLiteral(" - 87 (01010111) = W")));
    EXPECT_TRUE(window.MessageMemo()->toPlainText().contains(QStringLiteral("pilot End at ")));

    // "<-- GOTO" scrolls the plot; text that is not a number goes to 0.
    window.SampleEdit()->setText(QStringLiteral("500"));
    window.GotoClick();
    EXPECT_EQ(window.Plot()->FirstSample(), 500);
    window.SampleEdit()->setText(QStringLiteral("x"));
    window.GotoClick();
    EXPECT_EQ(window.Plot()->FirstSample(), 0);
    // A tick under every sample in view, 8 pixels apart.
    const QImage plot = window.Plot()->grab().toImage();
    int ticks = 0;
    for (int x = 0; x < plot.width(); ++x)
        ticks += plot.pixelColor(x, plot.height() - 1) == QColor(Qt::yellow);
    EXPECT_EQ(ticks, (plot.width() - TRunPlot::Left - 1) / TRunPlot::PixelsPerSample + 1);

    // Save and load the patterns through "patterns.ini" in the program's folder.
    window.Patterns().Zero.SumMax = 33;
    window.SavePatternsClick();
    window.Patterns().Zero.SumMax = 0;
    window.LoadPatternsClick();
    EXPECT_EQ(window.Patterns().Zero.SumMax, 33);
    EXPECT_TRUE(fs::exists(FDir / "patterns.ini"));

    // A 16-bit recording is shown, and refused when digitized.
    std::vector<uint8_t> wide = signal.Wav();
    wide[34] = 16;
    nbtest::WriteFile(FDir / "wide.wav", wide);
    ASSERT_TRUE(window.LoadWave(FDir / "wide.wav"));
    EXPECT_TRUE(window.MessageMemo()->toPlainText().contains(QStringLiteral("16-bit")));
    nbtest::TModalAnswer ok;
    EXPECT_EQ(window.DigitizeClick(), 0u);
    EXPECT_TRUE(ok.Seen);
    EXPECT_FALSE(fs::exists(FDir / "wide.bin"));
}

// The version 1 window writes only whole blocks that check and says what is
// missing: here a program whose last block never comes.
TEST_F(ScribeWindow, RunscribeWindowTellsWhatIsMissing)
{
    const auto blocks = nbtest::SampleProgram();
    nbtest::TTape tape = nbtest::TapeOf(blocks);
    tape.Segments.pop_back();
    nbtest::WriteRecording(FDir / "cut.wav", tape, nbtest::DirectTiming(), {});
    TRunscribeWindow window(FDir);
    ASSERT_TRUE(window.LoadWave(FDir / "cut.wav"));
    ASSERT_TRUE(window.CalibrateClick());
    const std::vector<uint8_t> whole = nbtest::Joined({blocks[0], blocks[1]});
    EXPECT_EQ(window.DigitizeClick(), whole.size());
    const std::string written = nbtest::ReadText(FDir / "cut.bin");
    EXPECT_EQ(std::vector<uint8_t>(written.begin(), written.end()), whole);
    const QString messages = window.MessageMemo()->toPlainText();
    EXPECT_TRUE(messages.contains(QStringLiteral("Problem: the last block read has the flag 0x01"))) << messages.toStdString();
    EXPECT_TRUE(messages.contains(QStringLiteral("only the whole blocks that check are written"))) << messages.toStdString();
}

}  // namespace
}  // namespace nb::scribe
