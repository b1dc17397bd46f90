/*
 * Walks one position through the samples, alternating between a search for the end of a leader and
 * the decoding of the bytes behind it. RunDetection drives this loop: PilotSearch stops on the
 * first one cell after a leader, DetectBytes reads from there until a byte fails, and
 * CheckRunBlock judges the result. FPos, PilotFound and ByteInProgress carry the state from one
 * step or run to the next, which is how Continue resumes an unfinished block. ByteInProgress
 * points into Bytes, so whatever shortens that list must also put the pointer right.
 */
#include "Digitizer.h"

#include <algorithm>
#include <vector>
#include <cstdio>

namespace nb::scribe {

namespace {

// A leader holds more pilot cells than this before its first one cell; no run
// of zero cells inside a block is this long (a byte always starts with a one).
constexpr int PilotsBeforeData = 10;
constexpr int MissesBeforeRestart = 5;
// Pilots that start within this many pilot cells of a broken-off leader's
// end carry on the same leader.
constexpr int ResumeCells = 4;
// How often long loops let the window repaint and handle events.
constexpr int64_t ByteStepPeriod = 200;
constexpr int64_t PilotStepPeriod = 250;

std::string ByteMessage(const TByteDetected& Byte)
{
    char text[160];
    // Values below 32 are control characters, which would upset the line, so they are shown as a
    // number only.
    if (Byte.Value < 32)
        std::snprintf(text, sizeof text, "%lld - %lld   --->  %d  Byte No:%d", static_cast<long long>(Byte.FirstSample()),
                      static_cast<long long>(Byte.LastSample()), Byte.Value, Byte.ByteNo);
    else
        std::snprintf(text, sizeof text, "%lld - %lld   --->  %d = %c   Byte No:%d",
                      static_cast<long long>(Byte.FirstSample()), static_cast<long long>(Byte.LastSample()), Byte.Value,
                      static_cast<char>(Byte.Value), Byte.ByteNo);
    return text;
}

}  // namespace

TDigitizer::TDigitizer(TEngineFactory Factory)
{
    if (Factory)
        FEngine = Factory(Settings, Patterns);
    else
        FEngine = std::make_unique<TPulseDetEngine>(Settings, Patterns);
    Settings.SetRate(22);
    FEngine->Attach(nullptr, &Bytes);
}

void TDigitizer::Message(const std::string& Text) const
{
    if (OnMessage)
        OnMessage(Text);
}

void TDigitizer::Step() const
{
    if (OnStep)
        OnStep();
}

void TDigitizer::Attach(const TSampleSource* Source)
{
    FSource = Source;
    FEngine->Attach(Source, &Bytes);
    SetPosition(FirstPosition);
}

void TDigitizer::SetPosition(int64_t P)
{
    // The inner maximum keeps the upper bound at 45 when there is no source and Size() is 0, so
    // the position is then 45 and AtEnd() holds.
    FPos = std::min(std::max(P, FirstPosition), std::max(Size(), FirstPosition));
}

void TDigitizer::TakeLengthsFromPatterns()
{
    // The limits and the layout of new bytes follow these lengths. SetRate puts the nominal ones
    // back, so a change of rate needs this call again.
    Settings.PilotLength = Patterns.Pilot.PatternLength;
    Settings.OneLength = Patterns.One.PatternLength;
    Settings.ZeroLength = Patterns.Zero.PatternLength;
}

bool TDigitizer::PilotSearch()
{
    TCustomDigitDetection& engine = *FEngine;
    engine.PilotMode = true;
    // The search runs at the default sensitivity whatever the user chose; the session's own is put
    // back after the loop.
    engine.ApplySensitivity(DefaultSensitivity);
    int misses = 0;
    int pilots = 0;
    bool found = false;
    // A leader that broke off: where its last pilot ended, until pilots go on
    // right behind it (a glitch inside the leader) or a block follows.
    int64_t brokenLeader = -1;
    int64_t lastPilotEnd = -1;
    // The first one cell seen outside a leader: data with no leader before it.
    int64_t strayData = -1;
    for (;;) {
        SelStart = FPos;
        engine.DetectAt(FPos);
        // A zero cell counts towards the leader just like a pilot, so a leader cell read as zero
        // does not break the count.
        if (engine.DetValue == CellPilot || engine.DetValue == CellZero) {
            // With pilots of 36 samples, one that starts up to 144 samples behind the break clears
            // the mark, and no broken leader is reported.
            if (brokenLeader >= 0 && engine.DetStart - brokenLeader <= ResumeCells * Settings.PilotLength)
                brokenLeader = -1;
            SetPosition(engine.DetStart + engine.DetLength);
            misses = 0;
            if (++pilots > PilotsBeforeData)
                lastPilotEnd = FPos;
        } else if (engine.DetValue == CellOne) {
            // The eleventh cell is the first to make a leader. The position then goes to the start
            // of the one cell, which is the start bit of the block's first byte.
            if (pilots > PilotsBeforeData) {
                SetPosition(engine.DetStart);
                found = true;
                break;
            }
            // The start is copied first because ByteDecodesAt runs the same engine, which may
            // overwrite DetStart.
            const int64_t at = engine.DetStart;
            if (strayData < 0 && ByteDecodesAt(at))
                strayData = at;
            SetPosition(at + 1);
        } else {
            SetPosition(FPos + 1);
            ++misses;
        }
        // Five misses break the count. Only a pilot or zero cell sets the misses back before that,
        // so a one cell between them does not. The end of a leader that was long enough is kept
        // for the report.
        if (misses >= MissesBeforeRestart) {
            if (pilots > PilotsBeforeData)
                brokenLeader = lastPilotEnd;
            pilots = 0;
        }
        if (FPos % PilotStepPeriod == 0)
            Step();
        if (AtEnd() || StopRequested)
            break;
        if (misses >= MissesBeforeRestart)
            misses = 0;
    }
    ApplySensitivity();
    if (StopRequested) {
        Message("Canceled by User");
    } else {
        // A leader still running when the samples end has not met its five misses, so it is marked
        // as broken off here.
        if (!found && pilots > PilotsBeforeData)
            brokenLeader = lastPilotEnd;
        // Behind a damaged block the rest of its data is no news.
        if (strayData >= 0 && !FBehindDamage)
            Finding(strayData, "data with no leader before it");
        if (brokenLeader >= 0)
            Finding(brokenLeader, "a leader with no block after it");
    }
    engine.PilotMode = false;
    FBehindDamage = false;
    return found;
}

bool TDigitizer::ByteDecodesAt(int64_t P)
{
    // Redetect moves the position and needs data cells classified with PilotMode off; both are put
    // back so that the pilot search goes on undisturbed.
    const int64_t pos = FPos;
    const bool pilotMode = FEngine->PilotMode;
    FEngine->PilotMode = false;
    TByteDetected byte(Settings.OneLength);
    byte.LayOut(P, Settings.OneLength);
    Redetect(byte);
    FEngine->PilotMode = pilotMode;
    FPos = pos;
    // A stray byte's stop bit may run on into the silence behind it: its
    // start bit and eight data bits make it data all the same.
    bool data = byte.Bits[0].BitValue == CellOne;
    for (int n = 1; n <= 8; ++n)
        data = data && (byte.Bits[static_cast<size_t>(n)].BitValue == CellOne ||
                        byte.Bits[static_cast<size_t>(n)].BitValue == CellZero);
    return data;
}

void TDigitizer::Problem(const std::string& What)
{
    ++FFindings;
    Message("*****Problem*****");
    Message(What);
}

void TDigitizer::Finding(int64_t At, const std::string& What)
{
    Problem(What + " at " + std::to_string(At));
    if (OnFinding)
        OnFinding(At, What);
}

void TDigitizer::CheckRunBlock(bool DecodeFailed)
{
    // Needs the run that DetectBytes has just closed to be the last in Runs, with its bytes still
    // in the list.
    const TBlockRun& run = Runs.back();
    std::vector<TBlockByte> bytes;
    for (size_t i = run.FirstByte; i < std::min(run.EndByte, Bytes.Count()); ++i)
        bytes.push_back({static_cast<uint8_t>(Bytes[i].Value), Bytes[i].Valid});
    const TBlockVerdict verdict = FSequence.Add(bytes, DecodeFailed);
    // A decoding fault has been reported already.
    if (!DecodeFailed && !verdict.Problem.empty())
        Problem("Block at " + std::to_string(run.PilotEnd) + ": " + verdict.Problem);
}

void TDigitizer::Redetect(TByteDetected& Byte)
{
    // A byte whose bits already decode is left alone: the engine is not run and the position does
    // not move.
    Byte.Decode();
    if (Byte.Valid)
        return;
    int64_t running = Byte.Bits[0].StartSample;
    for (TBitRec& bit : Byte.Bits) {
        bit.StartSample = static_cast<int32_t>(running);
        // Each cell is looked for where the one before it ended, so a shift carries on through the
        // byte. A cell tried at 1000 but found at 1003 with 18 samples ends at 1021, and the next
        // is tried there.
        FEngine->DetectAt(running);
        bit.BitValue = FEngine->DetValue;
        bit.Clean = !FEngine->Problem;
        // A cell the engine slid onto keeps the samples it slid over.
        if (FEngine->DetValue != CellPilot)
            bit.EndSample = static_cast<int32_t>(FEngine->DetStart + FEngine->DetLength);
        running = bit.EndSample;
    }
    SetPosition(running);
    Byte.Decode();
}

void TDigitizer::BeginBlock(int64_t PilotEnd)
{
    // The run starts out empty, both bounds at the current count; DetectBytes sets the real first
    // byte and, when it stops, the end.
    Runs.push_back({PilotEnd, Bytes.Count(), Bytes.Count(), false, false});
}

void TDigitizer::EndBlockAtClosingZeros(TByteDetected& Failed)
{
    // The cell after a block's closing zeros belongs to the gap or the next
    // leader: the byte tried there was never on tape, so it leaves the list
    // and the file keeps exactly the nine zeros that close the block. A byte
    // that the block's length still counts among its closing zeros was on
    // tape, its last cell spoilt by the silence behind it: it stays as 0.
    if (Bytes.Last() == &Failed && !WithinBlock(Bytes.Count() - 1)) {
        Bytes.Truncate(Bytes.Count() - 1);
    } else {
        Failed.Value = 0;
        Failed.ErrorText.clear();
    }
    // The byte may just have been removed from the list, so the pointer must not outlive this
    // call.
    ByteInProgress = nullptr;
}

bool TDigitizer::WithinBlock(size_t Index) const
{
    if (Runs.empty() || !Runs.back().HaveFirst || Index < Runs.back().FirstByte)
        return false;
    const size_t first = Runs.back().FirstByte;
    // Only the bytes before Index are checked, so the failed byte has no say in the length. Until
    // they make up a complete block the answer is false.
    const TBlockCheck check = CheckBlock(Bytes, first, Index);
    return check.Complete && Index - first < static_cast<size_t>(check.Length) + BlockFrame;
}

bool TDigitizer::DetectBytes()
{
    // An unfinished byte takes precedence over the position. Without one, the byte already listed
    // at FPos is used, and a new one is laid out only if there is none.
    TByteDetected* byte = ByteInProgress;
    if (!byte) {
        const auto found = Bytes.FindByte(FPos);
        byte = found ? &Bytes[*found] : &Bytes.NewByte(FPos, Settings.OneLength);
    }
    ByteInProgress = byte;
    if (Runs.empty())
        BeginBlock(FPos);
    // A resumed block keeps the first byte it had, so its run grows instead of starting again.
    if (!Runs.back().HaveFirst) {
        Runs.back().FirstByte = *Bytes.IndexOf(byte);
        Runs.back().HaveFirst = true;
    }
    StopRequested = false;
    bool problem = false;
    size_t index = *Bytes.IndexOf(byte);
    for (;;) {
        if (StopRequested) {
            Message("*****User break*****");
            problem = true;
            break;
        }
        // Bytes that are already valid, from an earlier run or a hand edit, are stepped over
        // without the engine. The neighbour in the list is tried before the search by start
        // sample.
        if (byte->Valid) {
            SetPosition(byte->LastSample());
            std::optional<size_t> next;
            if (index + 1 < Bytes.Count() && Bytes[index + 1].FirstSample() == FPos)
                next = index + 1;
            else
                next = Bytes.StartingAt(FPos);
            if (next) {
                index = *next;
                byte = &Bytes[index];
            } else {
                byte = &Bytes.NewByte(FPos, Settings.OneLength);
                index = Bytes.Count() - 1;
            }
            ByteInProgress = byte;
            continue;
        }
        Redetect(*byte);
        Bytes.SetStart(index, byte->FirstSample());
        // A block's regular end also shows up as a byte that fails; IsBlockEnd tells the two apart
        // after the loop.
        if (!byte->Valid)
            break;
        if (OnMessage)
            OnMessage(ByteMessage(*byte));
        SetPosition(byte->LastSample());
        // The next byte is listed before anything is known about it, starting on the last sample
        // of this one.
        byte = &Bytes.NewByte(FPos, Settings.OneLength);
        index = Bytes.Count() - 1;
        ByteInProgress = byte;
        if (FPos % ByteStepPeriod == 0)
            Step();
    }
    if (!problem) {
        if (FEngine->IsBlockEnd()) {
            // After this call the byte may be gone from the list, so only the other branch still
            // reads it.
            EndBlockAtClosingZeros(*byte);
            Message("*****Block End*****");
        } else {
            problem = true;
            Message("*****Problem*****");
            Message("Detecting Byte at " + std::to_string(byte->FirstSample()));
            Message(byte->ErrorText);
        }
    }
    // Taken after the closing byte has been dealt with, so a removed one is not counted.
    Runs.back().EndByte = Bytes.Count();
    Runs.back().Problem = problem;
    return problem;
}

void TDigitizer::Start()
{
    // Bytes, Runs and the position are not touched: the search starts wherever the position
    // stands.
    FSequence = {};
    ApplySensitivity();
    SelectedBit.reset();
    PilotFound = false;
    Saved = false;
    SelStart = SelEnd = 0;
    PilotsFound = 0;
    if (OnPilots)
        OnPilots(PilotsFound);
    RunDetection();
}

void TDigitizer::Continue()
{
    ApplySensitivity();
    SelStart = SelEnd = 0;
    Saved = false;
    if (Bytes.Empty())
        return;
    const int64_t last = Bytes.Last()->LastSample();
    SetPosition(FEngine->FixEdge(last + 1));
    // Closing zeros mean that a leader comes next. Otherwise the block goes on, and PilotFound
    // makes RunDetection skip the search and extend the last run.
    if (FEngine->IsBlockEnd()) {
        PilotFound = false;
    } else {
        PilotFound = true;
        SetPosition(last + Settings.OneLength + 1);
    }
    RunDetection();
}

void TDigitizer::RunDetection()
{
    StopRequested = false;
    // The counter is never set back, so the verdict at the end compares it with this value to
    // judge this run alone.
    const int findings = FFindings;
    bool ended = false;
    for (;;) {
        Message("Finding Pilot End ...");
        if (!PilotFound) {
            if (!PilotSearch()) {
                Message("Error detecting pilot end");
                // Only a search that ran out of samples allows a verdict on missing blocks; a
                // stopped one says nothing about the rest.
                ended = !StopRequested;
                break;
            }
            PilotFound = true;
            if (OnPilots)
                OnPilots(++PilotsFound);
            Message("Pilot End Found at" + std::to_string(FPos));
            PartList.push_back(std::to_string(FPos));
            BeginBlock(FPos);
        }
        Message("Detecting Bytes ...");
        RunProblem = DetectBytes();
        // Must come before OnBlockDone, whose handler may call ForgetBytes and empty Runs.
        CheckRunBlock(RunProblem);
        // PilotFound and ByteInProgress stay set here, so that Continue can take up the same
        // block.
        if (RunProblem) {
            if (OnBlockDone)
                OnBlockDone();
            break;
        }
        Message("-------------------");
        Message("Next Block");
        ByteInProgress = nullptr;
        PilotFound = false;
        if (OnBlockDone)
            OnBlockDone();
        if (AtEnd()) {
            ended = true;
            break;
        }
    }
    if (ended) {
        if (const std::string missing = FSequence.Missing(); !missing.empty())
            Problem("The recording ends early: " + missing);
    }
    // Anything found wrong in this run outweighs a clean last block.
    if (FFindings == findings && (!RunProblem || (!PilotFound && !Bytes.Empty())))
        Message("Program Digitization Finished OK");
    else
        Message("Problems During Digitization");
    if (ByteInProgress)
        SetPosition(ByteInProgress->FirstSample());
}

void TDigitizer::DetectAll()
{
    Start();
    int64_t lastResume = -1;
    while (RunProblem && !StopRequested && !AtEnd() && !Bytes.Empty()) {
        // A damaged block stays as far as it was read; the next leader starts
        // the next block.
        const int64_t resume = Bytes.Last()->LastSample() + 1;
        // The resume point must move forward each time; a run that added no bytes would otherwise
        // repeat for ever.
        if (resume >= Size() || resume <= lastResume)
            break;
        lastResume = resume;
        ByteInProgress = nullptr;
        PilotFound = false;
        SetPosition(resume);
        // Makes the next search keep quiet about stray data, since it starts among the damaged
        // block's own; the search clears the flag.
        FBehindDamage = true;
        RunDetection();
    }
}

void TDigitizer::DetectPart(size_t Line)
{
    if (Line >= PartList.size())
        return;
    ApplySensitivity();
    int64_t part = 0;
    try {
        part = std::stoll(PartList[Line]);
    } catch (const std::exception&) {
        // std::stoll throws both for text that does not start with a number and for one out of
        // range.
        throw std::runtime_error("'" + PartList[Line] + "' is not a sample number");
    }
    SetPosition(part + Settings.OneLength);
    // A part detected before is found through its first byte; a fresh part
    // starts its first byte on the part's own sample.
    if (!Bytes.FindByte(FPos)) {
        SetPosition(part);
        ByteInProgress = &Bytes.NewByte(FPos, Settings.OneLength);
    }
    BeginBlock(part);
    const bool problem = DetectBytes();
    Message("-------------------");
    Message("Next Block");
    ByteInProgress = nullptr;
    PilotFound = false;
    Message(problem ? "Problems During Digitization" : "Part Digitization Finished OK");
}

void TDigitizer::ResizePartList(size_t Count)
{
    // New lines hold "0", which SetPosition raises to 45 when such a part is detected.
    PartList.resize(Count, "0");
}

std::string TDigitizer::DetectSelection(int64_t From, int Length, bool PilotMode)
{
    SelStart = From;
    // Length only sets the end of the selection; the engine classifies from the start and does not
    // get it.
    SelEnd = From + Length;
    SetPosition(SelStart);
    ApplySensitivity();
    FEngine->PilotMode = PilotMode;
    FEngine->DetectAt(FPos);
    SetPosition(FEngine->DetStart);
    FEngine->PilotMode = false;
    return FEngine->DetText;
}

std::string TDigitizer::DetectNext(int Length, bool PilotMode)
{
    const uint8_t last = FEngine->DetValue;
    // The step is the cell's length from the settings, not its measured one. After an unrecognised
    // cell it is a single sample, and FixEdge then adjusts the place.
    const int step = last == CellZero    ? Settings.ZeroLength
                     : last == CellOne   ? Settings.OneLength
                     : last == CellPilot ? Settings.PilotLength
                                         : 1;
    SetPosition(FEngine->FixEdge(FPos + step));
    return DetectSelection(FPos, Length, PilotMode);
}

void TDigitizer::DeleteBytesAfter(size_t N)
{
    Bytes.Truncate(N);
    // The pointer is only compared, not followed, as its byte may be gone.
    if (ByteInProgress && !Bytes.IndexOf(ByteInProgress))
        ByteInProgress = Bytes.Last();
    if (SelectedBit && SelectedBit->first >= Bytes.Count())
        SelectedBit.reset();
    // Cut to 20 bytes, a run of bytes 10 to 30 ends at 20, while a run that starts at 20 or later
    // is dropped.
    std::erase_if(Runs, [&](const TBlockRun& Run) { return Run.FirstByte >= Bytes.Count(); });
    for (TBlockRun& run : Runs)
        run.EndByte = std::min(run.EndByte, Bytes.Count());
    SelStart = SelEnd = 0;
}

void TDigitizer::ForgetBytes()
{
    Bytes.Clear();
    Runs.clear();
    ByteInProgress = nullptr;
    SelectedBit.reset();
}

void TDigitizer::MarkByteFrom(int64_t P)
{
    MarkedByte.Reset();
    if (P == 0)
        return;
    MarkedByte.LayOut(P, Settings.OneLength);
    Redetect(MarkedByte);
    MarkedByte.Valid = false;
    // Redetect leaves the position behind the byte, so it is taken back to the start.
    SetPosition(MarkedByte.FirstSample());
}

bool TDigitizer::ToggleBitAt(int64_t P)
{
    SelectedBit = Bytes.FindBit(P);
    if (!SelectedBit)
        return false;
    TByteDetected& byte = Bytes[SelectedBit->first];
    TBitRec& bit = byte.Bits[static_cast<size_t>(SelectedBit->second)];
    // Whatever is not a zero becomes a zero, an unrecognised cell included; only a zero becomes a
    // one.
    bit.BitValue = bit.BitValue == CellZero ? CellOne : CellZero;
    ByteEdited(byte);
    // Set after ByteEdited because decoding may judge the byte invalid. A valid byte is stepped
    // over by DetectBytes, so the edit survives later runs.
    byte.Valid = true;
    return true;
}

void TDigitizer::ByteEdited(TByteDetected& Byte)
{
    Saved = false;
    Byte.Decode();
}

TDigitizer::TChecksumView TDigitizer::FirstBlockChecksum() const
{
    // The check starts at the first byte in the list, whichever run that belongs to.
    const TBlockCheck check = CheckBlock(Bytes, 0, Bytes.Count());
    if (!check.Complete)
        return {"----", "----", "Too few bytes"};
    return {Hex4(check.Computed), Hex4(check.Stored), check.Computed == check.Stored ? "OK" : "ERR 132"};
}

}  // namespace nb::scribe
