// A cassette recording made from scratch: the bytes of NewBrain blocks laid
// out as on tape, played as cells of pilot, one and zero, sampled at 22050 or
// 44100 Hz, optionally slower or faster than a true player.
//
// Cells are the runs of the digitizer's default patterns at 22050 Hz: a pilot
// is high 7, low 6, high 8, low 9 samples; a one high 5, low 4, twice; a zero
// high 9, low 8. Each run is a half sine, so resampling and added noise give
// the rounded edges of a real player's output.
#pragma once

#include "RecordingMaker.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <span>
#include <string>
#include <vector>

namespace nbtest {

class TCassetteSignal {
public:
    // Stretch > 1 plays every cell that much longer (a slow player).
    explicit TCassetteSignal(int Rate = 22050, double Stretch = 1.0, int Amplitude = 100)
        : FRate(Rate), FStretch(Stretch), FAmplitude(Amplitude) {}

    void Silence(double Seconds)
    {
        const auto count = static_cast<size_t>(Seconds * FRate);
        FTime += static_cast<double>(count) / FRate;
        Samples.insert(Samples.end(), count, 128);
    }
    void Pilot() { Runs({7, 6, 8, 9}); }
    void One() { Runs({5, 4, 5, 4}); }
    void Zero() { Runs({9, 8}); }
    void Byte(uint8_t Value)
    {
        One();
        for (int bit = 7; bit >= 0; --bit)
            (Value >> bit) & 1 ? One() : Zero();
        Zero();
    }
    // Leader, the block's bytes and a gap, as a player gives one block. The
    // leader is longer than the 61 pilot cells that the version 1 digitizer
    // waits for.
    void Block(std::span<const uint8_t> Bytes, int LeaderCells = 80, double Gap = 0.05)
    {
        for (int i = 0; i < LeaderCells; ++i)
            Pilot();
        for (uint8_t value : Bytes)
            Byte(value);
        Silence(Gap);
    }
    void Program(const std::vector<std::vector<uint8_t>>& Blocks)
    {
        Silence(0.05);
        for (const auto& block : Blocks)
            Block(block);
    }

    std::vector<uint8_t> Wav() const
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
        const auto count = static_cast<uint32_t>(Samples.size());
        tag("RIFF"); put(36 + count, 4); tag("WAVE"); tag("fmt "); put(16, 4); put(1, 2); put(1, 2);
        put(static_cast<uint32_t>(FRate), 4); put(static_cast<uint32_t>(FRate), 4); put(1, 2); put(8, 2);
        tag("data"); put(count, 4);
        wav.insert(wav.end(), Samples.begin(), Samples.end());
        return wav;
    }
    void Save(const std::filesystem::path& Path) const
    {
        const std::vector<uint8_t> wav = Wav();
        std::ofstream(Path, std::ios::binary).write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
    }

    // Writes the samples made so far to Out and forgets them, for recordings
    // too long to hold.
    void Flush(std::ostream& Out)
    {
        Out.write(reinterpret_cast<const char*>(Samples.data()), static_cast<std::streamsize>(Samples.size()));
        FFlushed += Samples.size();
        Samples.clear();
    }
    size_t Count() const { return FFlushed + Samples.size(); }

    std::vector<uint8_t> Samples;

private:
    // Half sines, high first, each Run samples of 22050 Hz long (stretched);
    // sampled at the middle of each sample period.
    void Runs(std::initializer_list<int> Lengths)
    {
        int sign = 1;
        for (int length : Lengths) {
            const double duration = length / 22050.0 * FStretch;
            const double end = FTime + duration;
            for (;;) {
                const double t = (static_cast<double>(Count()) + 0.5) / FRate;
                if (t >= end)
                    break;
                const double v = 127.5 + sign * FAmplitude * std::sin(std::numbers::pi * (t - FTime) / duration);
                Samples.push_back(static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 255.0))));
            }
            FTime = end;
            sign = -sign;
        }
    }

    int FRate;
    double FStretch;
    int FAmplitude;
    double FTime = 0;
    size_t FFlushed = 0;
};

}  // namespace nbtest
