// One digitizing session: a sample source, the engine, the detected bytes and
// the part list, and the detection runs that fill them ("START", "CONT.",
// "Detect Part", the pilot search, "Detect Selection", "NXT").
//
// The window owns one session and shows what it reports through the On...
// callbacks; the command line runs the same session without them. Long runs
// call OnStep now and then so a window can repaint and handle "Stop".
#pragma once

#include "BlockCheck.h"
#include "BlockSequence.h"
#include "ByteDetected.h"
#include "CustDetEngine.h"
#include "CustomPattern.h"
#include "DigitSettings.h"
#include "SampleSource.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace nb::scribe {

// The first sample behind a plain 44-byte WAV header plus one, where every
// position starts and below which it never goes.
inline constexpr int64_t FirstPosition = 45;

// One block's detection: where its leader ended and which bytes it gave.
struct TBlockRun {
    int64_t PilotEnd = 0;
    size_t FirstByte = 0;
    size_t EndByte = 0;
    bool Problem = false;
    bool HaveFirst = false;
};

class TDigitizer {
public:
    using TEngineFactory = std::function<std::unique_ptr<TCustomDigitDetection>(TDigitSettings&, TPatternSet&)>;

    // Default patterns and the pulse engine unless another factory is given;
    // the rate is set to 22.
    explicit TDigitizer(TEngineFactory Factory = {});

    TDigitSettings Settings;
    TPatternSet Patterns = TPatternSet::Defaults();
    TByteList Bytes;
    std::vector<std::string> PartList;  // one decimal sample number a line
    std::vector<TBlockRun> Runs;
    TByteDetected MarkedByte{18};
    TByteDetected* ByteInProgress = nullptr;
    std::optional<std::pair<size_t, int>> SelectedBit;  // byte index and bit
    int Sensitivity = DefaultSensitivity;
    int64_t SelStart = 0;
    int64_t SelEnd = 0;
    bool Saved = false;
    bool PilotFound = false;
    bool RunProblem = false;
    bool StopRequested = false;

    std::function<void(const std::string&)> OnMessage;
    // The leaders (pilot tones) found since START: told as each is found.
    std::function<void(int)> OnPilots;
    int PilotsFound = 0;
    std::function<void()> OnStep;
    // After each block's detection, its run last in Runs: a script can take
    // the block's bytes and, when the block ended well, ForgetBytes.
    std::function<void()> OnBlockDone;
    // A problem found outside the blocks: where, and what (a leader with no
    // block after it, data with no leader before it).
    std::function<void(int64_t, const std::string&)> OnFinding;

    TCustomDigitDetection& Engine() { return *FEngine; }

    // The source (not owned; may be null). The position goes to the start.
    void Attach(const TSampleSource* Source);
    const TSampleSource* Source() const { return FSource; }
    int64_t Size() const { return FSource ? FSource->Size() : 0; }
    int64_t CurrentPos() const { return FPos; }
    // Clamped to FirstPosition .. Size().
    void SetPosition(int64_t P);
    bool AtEnd() const { return FPos >= Size(); }

    // After loading patterns: the three cell lengths follow them.
    void TakeLengthsFromPatterns();
    void ApplySensitivity() { FEngine->ApplySensitivity(Sensitivity); }

    bool PilotSearch();
    // One block's data from the current position; true when it ended with a
    // problem (not at a block's closing zeros).
    bool DetectBytes();
    void Redetect(TByteDetected& Byte);

    void Start();
    void Continue();
    // The detection loop shared by Start and Continue.
    void RunDetection();
    // For scripts: Start, and after a damaged block go on at the next leader,
    // until the end of the recording.
    void DetectAll();
    void DetectPart(size_t Line);
    void ResizePartList(size_t Count);

    // "Detect Selection": classifies the cell at From; returns the result text.
    std::string DetectSelection(int64_t From, int Length, bool PilotMode);
    // "NXT": steps past the last classified cell and classifies the next.
    std::string DetectNext(int Length, bool PilotMode);

    // Keeps the first N bytes.
    void DeleteBytesAfter(size_t N);
    // Empties the byte list and the block runs (between blocks only).
    void ForgetBytes();
    // Marks a scratch byte at P (0 clears it) and positions the view there.
    void MarkByteFrom(int64_t P);
    // Flips the bit holding sample P; the byte takes its new value and counts as valid.
    bool ToggleBitAt(int64_t P);
    // After a hand edit of a byte's bits: its value from the bits.
    void ByteEdited(TByteDetected& Byte);

    // The first block's checksum as stored and as computed, and "OK"/"ERR 132".
    struct TChecksumView {
        std::string Computed, Stored, Verdict;
    };
    TChecksumView FirstBlockChecksum() const;

private:
    void Message(const std::string& Text) const;
    void Step() const;
    void BeginBlock(int64_t PilotEnd);
    void EndBlockAtClosingZeros(TByteDetected& Failed);
    // A problem counted and reported; Finding also says where, and tells OnFinding.
    void Problem(const std::string& What);
    void Finding(int64_t At, const std::string& What);
    // Whether a whole byte decodes from P on (the position stays).
    bool ByteDecodesAt(int64_t P);
    // Checks the block just detected as a cassette file needs it.
    void CheckRunBlock(bool DecodeFailed);
    // Whether byte Index lies inside the current block as its length states it.
    bool WithinBlock(size_t Index) const;

    std::unique_ptr<TCustomDigitDetection> FEngine;
    const TSampleSource* FSource = nullptr;
    int64_t FPos = FirstPosition;
    TBlockSequence FSequence;    // the blocks since "START"
    int FFindings = 0;           // problems found since the window opened
    bool FBehindDamage = false;  // the next pilot search starts inside a damaged block
};

}  // namespace nb::scribe
