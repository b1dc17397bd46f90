/*
 * Builds the digitizer's window and takes a recording from file to decoded output. LoadWave holds
 * the samples in memory and Tokenize cuts them into tokens for the plot; DigitizeClick runs its
 * own token stream over the same samples, decodes the blocks and saves the good ones. The handlers
 * share FSamples, FInfo and FPatterns: loading a recording sets the first two, calibrating or
 * loading patterns changes the third, and decoding uses what is current. Decoding and calibrating
 * do nothing until a recording is loaded.
 */
#include "RunscribeWindow.h"

#include "BlockSequence.h"
#include "CassetteOutput.h"
#include "RunDecoder.h"
#include "RunEdition.h"
#include "SampleSource.h"
#include "RunPlot.h"
#include "WavHeader.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <fstream>

namespace nb::scribe {

namespace fs = std::filesystem;

namespace {

QString Q(const std::string& Text)
{
    return QString::fromStdString(Text);
}

// Where samples start when the header cannot say: behind a plain 44-byte header.
constexpr int64_t PlainHeaderSize = 44;

}  // namespace

TRunscribeWindow::TRunscribeWindow(fs::path ProgramFolder, QWidget* Parent)
    : QMainWindow(Parent), FProgramFolder(std::move(ProgramFolder)), FPatterns(TRunPatternSet::Defaults())
{
    setWindowTitle(Q(Runscribe().Caption));
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);

    auto* buttons = new QHBoxLayout;
    // Action may be a lambda or a member function, as connect takes both. The buttons appear in
    // the order of the calls.
    const auto button = [&](const QString& Text, auto Action) {
        auto* b = new QPushButton(Text, central);
        buttons->addWidget(b);
        connect(b, &QPushButton::clicked, this, Action);
    };
    button(QStringLiteral("1. Load Wave"), [this] {
        const QString start = Q((FProgramFolder / "Wavs").string());
        const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Select Wave File for Import"), start,
                                                          QStringLiteral("Wav Files (*.wav)"));
        if (!path.isEmpty())
            LoadWave(path.toStdString());
    });
    button(QStringLiteral("2. Digitize"), &TRunscribeWindow::DigitizeClick);
    button(QStringLiteral("Save Patterns"), &TRunscribeWindow::SavePatternsClick);
    button(QStringLiteral("Load Patterns"), &TRunscribeWindow::LoadPatternsClick);
    button(QStringLiteral("Calibrate"), &TRunscribeWindow::CalibrateClick);
    buttons->addStretch(1);
    button(QStringLiteral("<-- GOTO"), &TRunscribeWindow::GotoClick);
    buttons->addWidget(new QLabel(QStringLiteral("Sample"), central));
    FSample = new QLineEdit(QStringLiteral("0"), central);
    FSample->setMaximumWidth(100);
    buttons->addWidget(FSample);
    layout->addLayout(buttons);

    FPlot = new TRunPlot(central);
    FScroll = new QScrollBar(Qt::Horizontal, central);
    layout->addWidget(FPlot, 1);
    layout->addWidget(FScroll);
    // LoadWave and GotoClick move the bar and the plot follows through this connection.
    connect(FScroll, &QScrollBar::valueChanged, FPlot, &TRunPlot::SetFirstSample);

    auto* memos = new QHBoxLayout;
    FBytes = new QPlainTextEdit(central);
    FMessages = new QPlainTextEdit(central);
    for (QPlainTextEdit* memo : {FBytes, FMessages}) {
        memo->setReadOnly(true);
        memo->setMaximumHeight(160);
        memos->addWidget(memo);
    }
    layout->addLayout(memos);
    setCentralWidget(central);
    resize(702, 604);

    // A throw skips the assignment, so FPatterns keeps the defaults from the initializer list.
    // This has to follow the creation of the memos because Message writes to one.
    try {
        FPatterns = LoadRunPatterns(FProgramFolder);
    } catch (const std::exception& e) {
        Message(Q(e.what()));
    }
    UpdateScrollBar();
}

TRunscribeWindow::~TRunscribeWindow() = default;

void TRunscribeWindow::Message(const QString& Text)
{
    FMessages->appendPlainText(Text);
}

void TRunscribeWindow::UpdateScrollBar()
{
    // Without a recording the plot shows a ramp of 256 levels, and the range matches it.
    const int64_t count = FSamples ? FSamples->Size() : 256;
    // The scroll bar counts in int, so a longer recording is capped before the cast.
    FScroll->setRange(0, static_cast<int>(std::min<int64_t>(count, INT32_MAX)));
    FScroll->setPageStep(static_cast<int>(FPlot->VisibleSamples()));
}

fs::path TRunscribeWindow::OutputPath() const
{
    return WithExtension(FRecording, Runscribe().OutputExtension);
}

bool TRunscribeWindow::LoadWave(const fs::path& Path)
{
    const TWavInfo info = ReadWavInfo(Path);
    // Only a plain file: a FIFO would hold the window until someone writes to it.
    std::ifstream in;
    // With an error code a path that does not exist gives false instead of an exception, and the
    // stream simply stays closed.
    std::error_code ec;
    if (fs::is_regular_file(Path, ec))
        in.open(Path, std::ios::binary);
    // Nothing of the window's state has changed yet, so a failed load keeps the earlier recording.
    if (!in.is_open()) {
        QMessageBox::warning(this, windowTitle(), QStringLiteral("Cannot open %1").arg(Q(Path.string())));
        return false;
    }
    // The data chunk when the header names one, else everything behind a plain header.
    const int64_t first = info.DataOffset ? info.DataOffset : PlainHeaderSize;
    const int64_t end = info.DataOffset ? info.SamplesEnd() : info.FileSize;
    // A file of 30 bytes without a data chunk gives 30 - 44 = -14, which becomes no samples. A
    // data chunk at 44 that promises 1000 bytes in a file of 544 gives 500.
    std::vector<uint8_t> samples(static_cast<size_t>(std::max<int64_t>(0, end - first)));
    in.seekg(first);
    in.read(reinterpret_cast<char*>(samples.data()), static_cast<std::streamsize>(samples.size()));
    samples.resize(static_cast<size_t>(in.gcount()));

    FRecording = Path;
    FInfo = info;
    FWaveName = Path.stem().string();
    // Sample 0 is now the file's byte at first. The plot still points into the samples freed here,
    // so Tokenize must hand it the new ones before control returns to the event loop.
    FSamples = std::make_unique<TMemorySamples>(std::move(samples));
    Tokenize();
    UpdateScrollBar();
    FScroll->setValue(0);
    FMessages->clear();
    // A problem is only told here, and the recording stays on view; DigitizeClick makes the same
    // test and refuses.
    const std::string problem = info.Usable() ? Runscribe().RateProblem(info.SampleRate) : info.Problem;
    if (!problem.empty())
        Message(Q(problem));
    Message(QStringLiteral("%1 samples, %2 tokens").arg(FSamples->Size()).arg(FTokens.size()));
    setWindowTitle(Q(Runscribe().Caption) + QStringLiteral(" - ") + Q(FWaveName));
    return true;
}

void TRunscribeWindow::Tokenize()
{
    TTokenStream stream(*FSamples, 0, FSamples->Size(), FPatterns.Tokens);
    stream.ReadAll();
    // Copied because the stream ends with this method while the plot keeps a pointer to FTokens.
    // FSamples must be set before the call.
    FTokens.assign(stream.Tokens().begin(), stream.Tokens().end());
    FPlot->Show(&FSamples->Bytes(), &FTokens);
}

size_t TRunscribeWindow::DigitizeClick()
{
    FBytes->clear();
    if (!FSamples)
        return 0;
    // A recording that is not 8-bit mono PCM is shown but not decoded.
    const std::string problem = FInfo.Usable() ? Runscribe().RateProblem(FInfo.SampleRate) : FInfo.Problem;
    if (!problem.empty()) {
        QMessageBox::warning(this, windowTitle(), Q(problem));
        return 0;
    }
    // A fresh stream from sample 0 picks up patterns changed since the plot's tokens were cut.
    TTokenStream tokens(*FSamples, 0, FSamples->Size(), FPatterns.Tokens);
    TRunDecoder decoder(tokens, FPatterns);
    // Both callbacks must be in place before DigitizeBlocks starts to decode.
    decoder.OnMessage = [this](const std::string& Text) { Message(Q(Text)); };
    decoder.OnByte = [this](const TRunByte&, const std::string& Line) { FBytes->appendPlainText(Q(Line)); };
    // Only whole blocks that check go into the file; everything else is told.
    TBlockSequence sequence;
    std::vector<uint8_t> bytes;
    int problems = 0;
    DigitizeBlocks(decoder, 0, [&](TDecodedBlock Block) {
        // A block with a note is told and never reaches the sequence. It adds to the count only if
        // Block.Problem is set, so a plain note is shown without counting.
        if (!Block.Note.empty()) {
            problems += Block.Problem;
            Message(QStringLiteral("Problem at sample %1: %2").arg(Block.Start).arg(Q(Block.Note)));
            return;
        }
        const TBlockVerdict verdict = sequence.Add(Block.Bytes, Block.Problem);
        if (!verdict.Problem.empty()) {
            ++problems;
            Message(QStringLiteral("Problem with the block at sample %1: %2").arg(Block.Start).arg(Q(verdict.Problem)));
        }
        // Tested apart from the problem text, so a verdict that carries a problem does not by
        // itself keep the block out.
        if (verdict.Good)
            AppendBlock(Block.Bytes, verdict, bytes);
    });
    // Asked after the last block, since what is missing is known only when all have been added.
    if (const std::string missing = sequence.Missing(); !missing.empty()) {
        ++problems;
        Message(QStringLiteral("Problem: %1").arg(Q(missing)));
    }
    if (problems > 0)
        Message(QStringLiteral("%1 problem(s): only the whole blocks that check are written").arg(problems));
    // With no good block nothing is saved, and an output file from an earlier run stays untouched.
    if (bytes.empty())
        return 0;
    try {
        SaveKeepingBackup(OutputPath(), bytes);
        Message(QStringLiteral("%1 bytes written to %2").arg(bytes.size()).arg(Q(OutputPath().string())));
    } catch (const std::exception& e) {
        QMessageBox::warning(this, windowTitle(), Q(e.what()));
    }
    // Counts the bytes gathered, also when saving them failed and a warning was shown.
    return bytes.size();
}

void TRunscribeWindow::SavePatternsClick()
{
    try {
        WriteRunPatterns(RunPatternsPath(FProgramFolder), FPatterns);
    } catch (const std::exception& e) {
        QMessageBox::warning(this, windowTitle(), Q(e.what()));
    }
}

void TRunscribeWindow::LoadPatternsClick()
{
    // No patterns file is not an error: the current patterns stay.
    if (!fs::exists(RunPatternsPath(FProgramFolder)))
        return;
    try {
        ReadRunPatterns(RunPatternsPath(FProgramFolder), FPatterns);
    } catch (const std::exception& e) {
        QMessageBox::warning(this, windowTitle(), Q(e.what()));
    }
}

bool TRunscribeWindow::CalibrateClick()
{
    if (!FSamples)
        return false;
    try {
        // The samples are held from the data chunk on: numbered from 0.
        TWavInfo info = FInfo;
        // Changed in a copy, so FInfo keeps the offset in the file.
        info.DataOffset = 0;
        // If this throws, FPatterns is unchanged and the tokens are not cut again.
        FPatterns = CalibrateRunPatterns(*FSamples, info);
    } catch (const std::exception& e) {
        Message(Q(e.what()));
        return false;
    }
    // The tokens as the calibrated swing cuts them.
    Tokenize();
    Message(QStringLiteral("Patterns set from the first leader"));
    return true;
}

void TRunscribeWindow::GotoClick()
{
    bool ok = false;
    const qint64 sample = FSample->text().trimmed().toLongLong(&ok);
    // Text that is no number counts as 0. The clamp comes before the cast, so a huge number cannot
    // wrap: without a recording 1000 goes to 256 and -5 to 0.
    FScroll->setValue(static_cast<int>(std::clamp<qint64>(ok ? sample : 0, 0, FScroll->maximum())));
}

}  // namespace nb::scribe
