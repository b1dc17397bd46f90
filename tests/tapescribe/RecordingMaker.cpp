/*
 * Turns bytes into synthetic 8-bit mono tape recordings, in memory or as WAV files. Data is first
 * framed into blocks with a checksum, and the blocks become segments of a tape. Sampling is pulled
 * from the end of the chain: the recorder asks the resampler or the analog stage for one value at
 * a time, and that stage asks for half cycles as tape time passes, so a long tape is never held
 * whole. The stages keep references to the tape, timing and player, which must outlive them, and
 * each run needs a fresh recorder because the position only moves forward.
 */
#include "RecordingMaker.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <fstream>
#include <numbers>
#include <random>
#include <stdexcept>

namespace nbtest {

namespace {

constexpr double Pi = std::numbers::pi;

// Builds exactly 44 bytes, low byte first. With one channel of 8 bits a frame is one byte, so the
// byte rate equals the sample rate.
std::vector<uint8_t> WavHeader(int Rate, uint32_t Count)
{
    std::vector<uint8_t> wav;
    auto put = [&](uint32_t v, int n) {
        for (int i = 0; i < n; ++i)
            wav.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i)
            wav.push_back(static_cast<uint8_t>(t[i]));
    };
    tag("RIFF");
    // The RIFF length leaves out its own eight-byte start: 36 header bytes follow it, then the
    // samples, so 1000 samples give 1036.
    put(36 + Count, 4);
    tag("WAVE");
    tag("fmt ");
    put(16, 4);
    put(1, 2);
    put(1, 2);
    put(static_cast<uint32_t>(Rate), 4);
    put(static_cast<uint32_t>(Rate), 4);
    put(1, 2);
    put(8, 2);
    tag("data");
    put(Count, 4);
    return wav;
}

// A half cycle in tape time: +1 high, -1 low, 0 silence.
struct THalf {
    double Us = 0;
    int Level = 0;
};

// The halves of the tape one after the other, made as they are asked for.
class THalves {
public:
    THalves(const TTape& Tape, const TTiming& Timing)
        : FTape(Tape), FTiming(Timing)
    {
        if (Tape.LeadInMs > 0)
            FPending.push_back({Tape.LeadInMs * 1000, 0});
    }

    // Refills the queue one step at a time, so it holds at most a leader period, a byte or a
    // segment's end. After the last segment FEnded lets the 200 ms high level be queued just once;
    // the next pass finds nothing and returns false, leaving Half as it was.
    bool Next(THalf& Half)
    {
        while (FPending.empty()) {
            if (FSegment >= FTape.Segments.size()) {
                if (FEnded)
                    return false;
                FEnded = true;
                if (FTape.HeldHighAtEnd)
                    FPending.push_back({200000, 1});
                continue;
            }
            Refill(FTape.Segments[FSegment]);
        }
        Half = FPending.front();
        FPending.pop_front();
        return true;
    }

private:
    // Each cell starts high and alternates, so it needs an even number of halves to end low;
    // otherwise its last high would merge with the first high of the next cell.
    void Cell(const std::vector<double>& Halves)
    {
        int level = 1;
        for (double us : Halves) {
            FPending.push_back({us, level});
            level = -level;
        }
    }
    void Bit(bool One)
    {
        if (One) {
            Cell(FTiming.One);
        } else {
            // The '0' shapes are taken in turn, and the turn runs on across bytes and segments.
            // With three shapes the fourth '0' uses the first again.
            Cell(FTiming.Zeros[FZero % FTiming.Zeros.size()]);
            ++FZero;
        }
    }
    // One step of the segment: its leader period by period, then its bytes
    // one by one, then its tail and gap.
    void Refill(const TSegment& Segment)
    {
        if (Segment.Leader && FLeaderDone < FTiming.LeaderPeriods) {
            Cell(FTiming.Leader);
            ++FLeaderDone;
            return;
        }
        if (FByte < Segment.Bytes.size()) {
            const uint8_t value = Segment.Bytes[FByte++];
            // Ten cells per byte: a '1', the eight bits from the highest down, then a '0'. 0x41
            // goes out as 1 01000001 0.
            Bit(true);
            for (int bit = 7; bit >= 0; --bit)
                Bit((value >> bit) & 1);
            Bit(false);
            return;
        }
        if (Segment.Tail)
            FPending.push_back({FTiming.TailHigh, 1});
        if (Segment.GapMs > 0)
            FPending.push_back({Segment.GapMs * 1000, 0});
        ++FSegment;
        // The leader and byte positions belong to one segment and must start afresh for the next.
        FLeaderDone = 0;
        FByte = 0;
        // A segment with neither tail nor gap still yields one half. Its length is zero, so
        // TAnalog steps over it without taking a sample from it.
        if (FPending.empty())
            FPending.push_back({0, 0});
    }

    const TTape& FTape;
    const TTiming& FTiming;
    std::deque<THalf> FPending;
    size_t FSegment = 0;
    int FLeaderDone = 0;
    size_t FByte = 0;
    size_t FZero = 0;
    bool FEnded = false;
};

// A biquad low-pass section (bilinear transform).
class TBiquad {
public:
    TBiquad(double CutoffHz, double Rate, double Q)
    {
        const double w = 2 * Pi * CutoffHz / Rate;
        const double alpha = std::sin(w) / (2 * Q);
        const double c = std::cos(w);
        const double a0 = 1 + alpha;
        // Dividing by a0 normalises the section to a gain of 1 for a steady input, so long levels
        // settle at their full height.
        FB0 = (1 - c) / 2 / a0;
        FB1 = (1 - c) / a0;
        FB2 = FB0;
        FA1 = -2 * c / a0;
        FA2 = (1 - alpha) / a0;
    }
    // The output depends on the two previous inputs and outputs, so it must be called once per
    // sample, in order.
    double Step(double X)
    {
        const double y = FB0 * X + FB1 * FX1 + FB2 * FX2 - FA1 * FY1 - FA2 * FY2;
        FX2 = FX1;
        FX1 = X;
        FY2 = FY1;
        FY1 = y;
        return y;
    }

private:
    double FB0, FB1, FB2, FA1, FA2;
    double FX1 = 0, FX2 = 0, FY1 = 0, FY2 = 0;
};

// The analog signal, -1 to 1, at the render rate: the halves in tape time,
// read at the player's (wavering) speed and shaped.
class TAnalog {
public:
    // The two Q values make the cascaded sections a fourth-order Butterworth low-pass. The first
    // half is fetched here, so Next can start with a known end time.
    TAnalog(const TTape& Tape, const TTiming& Timing, const TPlayer& Player, int Rate)
        : FHalves(Tape, Timing), FPlayer(Player), FRate(Rate),
          FLow1(Player.CutoffHz, Rate, 0.5412), FLow2(Player.CutoffHz, Rate, 1.3066)
    {
        FHave = FHalves.Next(FHalf);
        FEnd = FHalf.Us;
    }

    bool Next(double& Value)
    {
        // The middle of the sample period: halves that last whole periods
        // then give exactly that many samples.
        const double t = (static_cast<double>(FCount++) + 0.5) / FRate;
        // Tape time is the integral of the speed, so it stays continuous while the speed varies: a
        // Wow of 0.03 swings it 3 % either way. At Speed 0.92 a 227 us half lasts about 247 us in
        // the recording. WowHz and FlutterHz must be nonzero even when their depths are 0, because
        // 0 / 0 would make tau NaN and the tape would never end.
        const double tau = 1e6 * FPlayer.Speed *
                           (t + FPlayer.Wow / (2 * Pi * FPlayer.WowHz) * std::sin(2 * Pi * FPlayer.WowHz * t) +
                            FPlayer.Flutter / (2 * Pi * FPlayer.FlutterHz) * std::sin(2 * Pi * FPlayer.FlutterHz * t));
        // A loop, not a single step, since one sample period may pass several short halves. Each
        // start is the previous end, which leaves no gaps between halves.
        while (FHave && tau >= FEnd) {
            FStart = FEnd;
            FHave = FHalves.Next(FHalf);
            FEnd = FStart + FHalf.Us;
        }
        if (!FHave)
            return false;
        switch (FPlayer.Shape) {
        case TShape::Square:
            Value = Squared(FHalf.Level);
            break;
        case TShape::HalfSine:
            // The phase runs from 0 to just under pi within the half, so each half is one arch.
            // Silence has level 0 and stays in the middle.
            Value = FHalf.Level * std::sin(Pi * (tau - FStart) / FHalf.Us);
            break;
        case TShape::Filtered:
            Value = FLow2.Step(FLow1.Step(Squared(FHalf.Level)));
            break;
        }
        return true;
    }

private:
    // A square signal knows no middle level: silence holds it low.
    static double Squared(int Level) { return Level == 0 ? -1.0 : Level; }

    THalves FHalves;
    const TPlayer& FPlayer;
    int FRate;
    TBiquad FLow1, FLow2;
    THalf FHalf;
    bool FHave = false;
    double FStart = 0;
    double FEnd = 0;
    size_t FCount = 0;
};

// Windowed-sinc resampling from one rate to another, streamed.
class TResampler {
public:
    // The filter cuts at 0.9 of the lower rate's half, to keep out aliases. From 44100 to 22050
    // the step is 2, FCut is 0.45 and the reach is ceil(12 / 0.45) = 27 source samples on each
    // side.
    TResampler(TAnalog& Source, int From, int To)
        : FSource(Source), FStep(static_cast<double>(From) / To), FCut(std::min(1.0, static_cast<double>(To) / From) * 0.9),
          FReach(static_cast<int>(std::ceil(Taps / FCut))) {}

    bool Next(double& Value)
    {
        // Multiplying a counter instead of adding up steps keeps rounding errors from piling up
        // over a long recording.
        const double x = FOut++ * FStep;
        const auto centre = static_cast<int64_t>(std::floor(x));
        // Reads ahead until the window's right side is covered or the source ends. FIn[0] is
        // source sample FBase.
        while (!FDone && FBase + static_cast<int64_t>(FIn.size()) <= centre + FReach) {
            double v = 0;
            if (FSource.Next(v))
                FIn.push_back(v);
            else
                FDone = true;
        }
        // Output goes on until its position passes the last source sample, even though the
        // window's right side is running empty by then.
        if (centre >= FBase + static_cast<int64_t>(FIn.size()))
            return false;
        while (FBase < centre - FReach) {
            FIn.pop_front();
            ++FBase;
        }
        double sum = 0, weights = 0;
        for (int64_t k = centre - FReach + 1; k <= centre + FReach; ++k) {
            if (k < FBase || k >= FBase + static_cast<int64_t>(FIn.size()))
                continue;
            const double d = (x - static_cast<double>(k)) * FCut;
            const double sinc = d == 0 ? 1 : std::sin(Pi * d) / (Pi * d);
            // The window is itself a sinc, reaching zero at Taps. At d == 0 it would be 0 / 0, so
            // the next line puts 1 in its place.
            const double window = std::abs(d) >= Taps ? 0 : std::sin(Pi * d / Taps) / (Pi * d / Taps);
            const double w = sinc * (d == 0 ? 1 : window);
            sum += w * FIn[static_cast<size_t>(k - FBase)];
            weights += w;
        }
        // Dividing by the weights actually used keeps a constant level constant, also at both ends
        // of the tape where part of the window has no samples.
        Value = weights != 0 ? sum / weights : 0;
        return true;
    }

private:
    static constexpr int Taps = 12;
    TAnalog& FSource;
    double FStep;
    double FCut;
    int FReach;
    std::deque<double> FIn;
    int64_t FBase = 0;
    bool FDone = false;
    double FOut = 0;
};

// The player's samples, chunk by chunk.
class TRecorder {
public:
    // A RenderRate of 0 means rendering at the player's own rate. FResampler refers to this
    // object's FAnalog, so a recorder must not be copied.
    TRecorder(const TTape& Tape, const TTiming& Timing, const TPlayer& Player)
        : FPlayer(Player), FAnalog(Tape, Timing, Player, Player.RenderRate ? Player.RenderRate : Player.Rate),
          FResampler(FAnalog, Player.RenderRate ? Player.RenderRate : Player.Rate, Player.Rate), FRandom(Player.NoiseStart)
    {
        if (Timing.One.size() != 4 || Timing.Zeros.empty() || Timing.Leader.empty())
            throw std::invalid_argument("a timing needs four halves for a '1' cell, '0' cells and a leader");
    }

    // Appends up to Count samples; false when the tape has ended.
    bool Take(std::vector<uint8_t>& Out, size_t Count)
    {
        // Only one of the two paths is used in a run, as both draw on the same FAnalog. When false
        // comes back, Out may still have gained samples, which callers must keep.
        const bool resample = FPlayer.RenderRate && FPlayer.RenderRate != FPlayer.Rate;
        const double mid = (FPlayer.Low + FPlayer.High) / 2.0;
        const double half = (FPlayer.High - FPlayer.Low) / 2.0;
        for (size_t i = 0; i < Count; ++i) {
            double a = 0;
            if (!(resample ? FResampler.Next(a) : FAnalog.Next(a)))
                return false;
            // Maps -1..1 to Low..High: 38 and 218 give 128 plus or minus 90. A Gain of 2.5 on
            // 28..228 gives 128 plus or minus 250, which the clamp below flattens at 0 and 255.
            double v = mid + half * FPlayer.Gain * (FPlayer.Inverted ? -a : a) + FPlayer.Offset;
            if (FPlayer.Hiss > 0)
                v += FNoise(FRandom) * FPlayer.Hiss;
            Out.push_back(static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 255.0))));
        }
        return true;
    }

private:
    const TPlayer& FPlayer;
    TAnalog FAnalog;
    TResampler FResampler;
    std::mt19937 FRandom;
    std::normal_distribution<double> FNoise{0.0, 1.0};
};

constexpr size_t Chunk = 1 << 16;

}  // namespace

// Adds 15 bytes to the data. The length field has 16 bits, so Data must stay below 65536 bytes.
std::vector<uint8_t> TapeBlock(std::span<const uint8_t> Data, uint8_t Flag)
{
    std::vector<uint8_t> block{0, static_cast<uint8_t>(Data.size()), static_cast<uint8_t>(Data.size() >> 8)};
    for (uint8_t value : Data)
        block.push_back(value);
    block.push_back(Flag);
    // The sum starts at 0x3B and skips the leading 0, but takes in length, data and flag. For
    // "SAMPLE" with flag 0x81 it is 59 + 6 + 450 + 129 = 644, stored as 0x84 0x02.
    unsigned sum = 0x3B;
    for (size_t i = 1; i < block.size(); ++i)
        sum += block[i];
    block.push_back(static_cast<uint8_t>(sum));
    block.push_back(static_cast<uint8_t>(sum >> 8));
    block.insert(block.end(), 9, 0);
    return block;
}

// The name block comes first. Across the flags, 0x80 is set for the name block and 0x40 for the
// last block, so a name without data gets both: 0xC1.
std::vector<std::vector<uint8_t>> ProgramBlocks(const std::string& Name, const std::vector<std::vector<uint8_t>>& Data)
{
    std::vector<std::vector<uint8_t>> blocks;
    const std::vector<uint8_t> name(Name.begin(), Name.end());
    blocks.push_back(TapeBlock(name, Data.empty() ? 0xC1 : 0x81));
    for (size_t i = 0; i < Data.size(); ++i)
        blocks.push_back(TapeBlock(Data[i], i + 1 == Data.size() ? 0x41 : 0x01));
    return blocks;
}

std::vector<uint8_t> Joined(const std::vector<std::vector<uint8_t>>& Blocks)
{
    std::vector<uint8_t> all;
    for (const auto& block : Blocks)
        all.insert(all.end(), block.begin(), block.end());
    return all;
}

// Both cells last nearly the same, 854 us for a '1' and 855 us for a '0'; they differ in having
// four halves or two.
TTiming DirectTiming()
{
    TTiming t;
    t.One = {227, 200, 227, 200};
    t.Zeros = {{408, 447}};
    t.Leader = {544, 272, 272, 544};
    return t;
}

TTiming Step7350Timing()
{
    // Every half a whole number of 7350 Hz sample periods: 2, 3 or 4.
    const double period = 1e6 / 7350;
    TTiming t;
    t.One = {2 * period, 2 * period, 2 * period, 2 * period};
    // Taken in turn, these make '0' cells of 6, 7 and 7 periods, against 8 for a '1'.
    t.Zeros = {{3 * period, 3 * period}, {3 * period, 4 * period}, {4 * period, 3 * period}};
    t.Leader = {4 * period, 2 * period, 2 * period, 4 * period};
    return t;
}

// One segment per block. GapsMs is repeated when short: {50, 200} gives three blocks gaps of 50,
// 200 and 50 ms. An empty list means 100 ms each.
TTape TapeOf(const std::vector<std::vector<uint8_t>>& Blocks, std::vector<double> GapsMs)
{
    TTape tape;
    for (size_t i = 0; i < Blocks.size(); ++i)
        tape.Segments.push_back({true, Blocks[i], GapsMs.empty() ? 100 : GapsMs[i % GapsMs.size()], true});
    return tape;
}

std::vector<TKind> RecordingKinds(int Rate)
{
    const TTiming direct = DirectTiming();
    TPlayer square;
    square.Rate = Rate;
    TPlayer sine = square;
    sine.Shape = TShape::HalfSine;
    sine.Low = 28;
    sine.High = 228;
    // Takes the player by value, so every kind changes its own copy of square or sine.
    auto with = [](TPlayer Player, auto Change) {
        Change(Player);
        return Player;
    };
    std::vector<TKind> kinds = {
        {"square 0/255", direct, square},
        {"square 38/218", direct, with(square, [](TPlayer& p) { p.Low = 38; p.High = 218; })},
        {"half-sine", direct, sine},
        {"low-pass 3 kHz", direct, with(square, [](TPlayer& p) { p.Shape = TShape::Filtered; p.Low = 38; p.High = 218; })},
        {"7350 Hz step", Step7350Timing(), with(square, [](TPlayer& p) { p.RenderRate = 7350; p.Low = 38; p.High = 218; })},
        {"8 % slow", direct, with(sine, [](TPlayer& p) { p.Speed = 0.92; })},
        {"8 % fast", direct, with(sine, [](TPlayer& p) { p.Speed = 1.08; })},
        {"wow and flutter", direct, with(sine, [](TPlayer& p) { p.Wow = 0.03; p.Flutter = 0.01; })},
        {"hiss 10", direct, with(sine, [](TPlayer& p) { p.Hiss = 10; })},
        {"DC +40", direct, with(sine, [](TPlayer& p) { p.Low = 48; p.High = 208; p.Offset = 40; })},
        {"DC -40", direct, with(sine, [](TPlayer& p) { p.Low = 48; p.High = 208; p.Offset = -40; })},
        {"clipped", direct, with(sine, [](TPlayer& p) { p.Gain = 2.5; })},
        {"inverted", direct, with(sine, [](TPlayer& p) { p.Inverted = true; })},
    };
    // Rendering at the output rate would skip the resampler and only repeat the plain square, so
    // that rate is left out.
    for (int from : {22050, 44100, 48000})
        if (from != Rate)
            kinds.push_back({"from " + std::to_string(from) + " Hz", direct, with(square, [from](TPlayer& p) { p.RenderRate = from; })});
    return kinds;
}

std::vector<std::vector<uint8_t>> SampleProgram()
{
    // As 167 is odd, the 256 products modulo 256 all differ, so each byte value occurs once: 13,
    // 180, 91 and so on.
    std::vector<uint8_t> all(256);
    for (size_t i = 0; i < all.size(); ++i)
        all[i] = static_cast<uint8_t>(i * 167 + 13);
    const std::vector<uint8_t> text = {'0', 'I', ' ', 'T', 'N', 'I', 'R', 'P', 0x0D, 0x00, 0xFF, 0x55, 0xAA};
    return ProgramBlocks("SAMPLE", {all, text});
}

std::vector<uint8_t> MakeSamples(const TTape& Tape, const TTiming& Timing, const TPlayer& Player)
{
    TRecorder recorder(Tape, Timing, Player);
    std::vector<uint8_t> samples;
    while (recorder.Take(samples, Chunk)) {
    }
    return samples;
}

std::vector<uint8_t> WavBytes(std::span<const uint8_t> Samples, int Rate)
{
    std::vector<uint8_t> wav = WavHeader(Rate, static_cast<uint32_t>(Samples.size()));
    wav.insert(wav.end(), Samples.begin(), Samples.end());
    return wav;
}

void SaveWav(const std::filesystem::path& Path, std::span<const uint8_t> Samples, int Rate)
{
    const std::vector<uint8_t> wav = WavBytes(Samples, Rate);
    std::ofstream out(Path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
    if (!out)
        throw std::runtime_error("cannot write " + Path.string());
}

// Gives the same bytes as MakeSamples with WavBytes, but holds one chunk of samples at a time.
// Returns the number of samples, without the header.
size_t WriteRecording(const std::filesystem::path& Path, const TTape& Tape, const TTiming& Timing, const TPlayer& Player)
{
    std::ofstream out(Path, std::ios::binary);
    // Keeps room for the header, whose length fields are known only at the end. It must match the
    // size of WavHeader's result, or the later write would leave a hole or overwrite samples.
    out.write(std::string(44, '\0').data(), 44);
    TRecorder recorder(Tape, Timing, Player);
    std::vector<uint8_t> samples;
    size_t count = 0;
    for (bool more = true; more;) {
        samples.clear();
        more = recorder.Take(samples, Chunk);
        // Written even when Take returned false, since the last, partly filled chunk arrives with
        // that result.
        out.write(reinterpret_cast<const char*>(samples.data()), static_cast<std::streamsize>(samples.size()));
        count += samples.size();
    }
    const std::vector<uint8_t> header = WavHeader(Player.Rate, static_cast<uint32_t>(count));
    out.seekp(0);
    out.write(reinterpret_cast<const char*>(header.data()), static_cast<std::streamsize>(header.size()));
    if (!out)
        throw std::runtime_error("cannot write " + Path.string());
    return count;
}

}  // namespace nbtest
