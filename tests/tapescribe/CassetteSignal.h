// A cassette signal in the digitizer's own default cells, for tests of the
// built-in patterns and of what the programs do around them (files, windows,
// damage, the input monitor). Recordings as real players give them come from
// RecordingMaker's physical descriptions; this only chooses other halves and
// renders them with its player.
//
// The cells are the runs of the default patterns at 22050 Hz: a pilot is high
// 7, low 6, high 8, low 9 samples; a one high 5, low 4, twice; a zero high 9,
// low 8. Each half is a half sine of the given amplitude, so resampling and
// added noise give the rounded edges of a real player's output.
#pragma once

#include "RecordingMaker.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace nbtest {

class TCassetteSignal {
public:
    // Stretch > 1 plays every cell that much longer (a slow player).
    explicit TCassetteSignal(int Rate = 22050, double Stretch = 1.0, int Amplitude = 100)
        : FStretch(Stretch)
    {
        FPlayer.Rate = Rate;
        FPlayer.Shape = TShape::HalfSine;
        FPlayer.Low = 128 - Amplitude;
        FPlayer.High = 128 + Amplitude;
    }

    void Silence(double Seconds)
    {
        TTape tape;
        tape.LeadInMs = WholeSamplesMs(Seconds);
        Render(tape, Cells({}));
    }
    void Pilot() { Cell({7, 6, 8, 9}); }
    void One() { Cell({5, 4, 5, 4}); }
    void Zero() { Cell({9, 8}); }
    // Leader, the block's bytes and a gap, as a player gives one block. The
    // leader is longer than the 61 pilot cells that the version 1 digitizer
    // waits for.
    void Block(std::span<const uint8_t> Bytes, int LeaderCells = 80, double Gap = 0.05)
    {
        TTape tape;
        tape.LeadInMs = 0;
        tape.Segments.push_back(Segment(Bytes, Gap));
        Render(tape, Cells({7, 6, 8, 9}, LeaderCells));
    }
    void Program(const std::vector<std::vector<uint8_t>>& Blocks)
    {
        TTape tape;
        tape.LeadInMs = WholeSamplesMs(0.05);
        for (const auto& block : Blocks)
            tape.Segments.push_back(Segment(block, 0.05));
        Render(tape, Cells({7, 6, 8, 9}));
    }

    std::vector<uint8_t> Wav() const { return WavBytes(Samples, FPlayer.Rate); }
    void Save(const std::filesystem::path& Path) const { SaveWav(Path, Samples, FPlayer.Rate); }

    std::vector<uint8_t> Samples;

private:
    // The default cells in microseconds, stretched, with Leader as the
    // leader's period repeated LeaderCells times.
    TTiming Cells(std::vector<int> Leader, int LeaderCells = 80) const
    {
        TTiming timing;
        timing.One = Halves({5, 4, 5, 4});
        timing.Zeros = {Halves({9, 8})};
        timing.Leader = Halves(Leader);
        timing.LeaderPeriods = LeaderCells;
        return timing;
    }
    std::vector<double> Halves(const std::vector<int>& Samples22050) const
    {
        std::vector<double> us;
        for (int length : Samples22050)
            us.push_back(length * 1e6 / 22050 * FStretch);
        return us;
    }
    // Silences last whole samples, so that every cell's samples fall in the
    // middle of its halves and none on an edge.
    double WholeSamplesMs(double Seconds) const
    {
        return std::floor(Seconds * FPlayer.Rate) * 1000.0 / FPlayer.Rate;
    }
    TSegment Segment(std::span<const uint8_t> Bytes, double Gap) const
    {
        TSegment segment;
        segment.Bytes.assign(Bytes.begin(), Bytes.end());
        segment.GapMs = WholeSamplesMs(Gap);
        segment.Tail = false;
        return segment;
    }
    // One cell on its own: a leader of a single period whose halves are the cell's.
    void Cell(const std::vector<int>& Halves22050)
    {
        TTape tape;
        tape.LeadInMs = 0;
        TSegment segment;
        segment.GapMs = 0;
        segment.Tail = false;
        tape.Segments.push_back(segment);
        Render(tape, Cells(Halves22050, 1));
    }
    void Render(const TTape& Tape, TTiming Timing)
    {
        // The renderer asks for whole cells even where a tape uses none.
        if (Timing.Leader.empty())
            Timing.Leader = Timing.One;
        const std::vector<uint8_t> samples = MakeSamples(Tape, Timing, FPlayer);
        Samples.insert(Samples.end(), samples.begin(), samples.end());
    }

    double FStretch;
    TPlayer FPlayer;
};

}  // namespace nbtest
