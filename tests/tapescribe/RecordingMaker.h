// Cassette recordings made from a physical description, for tests and
// benchmarks of the digitizers.
//
// A tape is a list of segments, each normally a leader and a block's bytes.
// Every byte is framed as the NewBrain sends it: a start bit 1, eight data bits
// most significant first, a stop bit 0. A '1' cell is two short cycles, a '0'
// cell one long cycle, and every cycle starts with its high half. The lengths
// of the halves are given in microseconds (TTiming), measured on real players;
// nothing here is taken from a decoder. A player (TPlayer) then shapes the
// halves into samples: square, half sines or a low-passed square, at any rate,
// with speed error, wow and flutter, hiss, DC offset, clipping, inversion and
// resampling, and the result is written as an 8-bit unsigned mono WAV file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace nbtest {

// One block as on tape: sync 0, length (little-endian), data, flag, checksum
// (0x3B plus every byte from the length's low byte through the flag, mod
// 65536, little-endian), nine zeros.
std::vector<uint8_t> TapeBlock(std::span<const uint8_t> Data, uint8_t Flag);

// A program as the OS saves it: a name block (flag 0x81), data blocks (0x01),
// the last one 0x41. With no data blocks the name block alone carries 0xC1.
std::vector<std::vector<uint8_t>> ProgramBlocks(const std::string& Name, const std::vector<std::vector<uint8_t>>& Data);

// The blocks one after the other, as a cassette file holds them.
std::vector<uint8_t> Joined(const std::vector<std::vector<uint8_t>>& Blocks);

// Half-cycle lengths in microseconds; every list starts with a high half.
struct TTiming {
    std::vector<double> One;                 // a '1' cell: four halves
    std::vector<std::vector<double>> Zeros;  // '0' cells of two halves, used in turn
    std::vector<double> Leader;              // one period of the leader, repeated
    int LeaderPeriods = 2048;
    double TailHigh = 600;  // the high half after a block's last stop bit
};

// A direct recording: cells of about 855 us (~1165 bit/s), a '1' ~H5 L4 H5 L4
// and a '0' ~H9 L10 samples at 22050 Hz; the leader H12 L6 H6 L12, 3.4 s.
TTiming DirectTiming();
// After a 7350 Hz direct-recording step: short halves 272 us, long ones 408 or
// 544 us (two, three or four periods at 7350 Hz), so a '1' cell lasts ~1.09 ms
// and a '0' cell 0.82 to 0.95 ms.
TTiming Step7350Timing();

struct TSegment {
    bool Leader = true;
    std::vector<uint8_t> Bytes;
    double GapMs = 100;  // silence after the segment
    bool Tail = true;    // the high half after the last stop bit
};

struct TTape {
    std::vector<TSegment> Segments;
    double LeadInMs = 100;
    bool HeldHighAtEnd = false;  // 0.2 s held high after the last segment
};

// Each block with its leader; the gaps cycle through GapsMs.
TTape TapeOf(const std::vector<std::vector<uint8_t>>& Blocks, std::vector<double> GapsMs = {39, 370, 120});

enum class TShape {
    Square,    // sampled as it is: two levels only
    HalfSine,  // each half one half of a sine
    Filtered,  // a square through a fourth-order low-pass at CutoffHz
};

struct TPlayer {
    int Rate = 22050;    // the WAV file's sample rate
    int RenderRate = 0;  // when set, made at this rate and resampled to Rate
    TShape Shape = TShape::Square;
    int Low = 0;         // the two levels; the middle between them is silence
    int High = 255;      // for half sines and filtered squares
    double Gain = 1.0;   // above 1 the signal clips at 0 and 255
    double Speed = 1.0;  // 1.08 plays 8 % fast
    double Wow = 0;      // relative speed swing, e.g. 0.03
    double WowHz = 0.5;
    double Flutter = 0;
    double FlutterHz = 10;
    double Hiss = 0;  // sigma of added noise in 8-bit steps
    int Offset = 0;   // DC offset in 8-bit steps
    bool Inverted = false;
    double CutoffHz = 3000;
    unsigned NoiseStart = 1;  // the start of the hiss's random sequence
};

// A kind of recording as players give them, for tables of cases.
struct TKind {
    std::string Name;
    TTiming Timing;
    TPlayer Player;
};
// Every kind at Rate: two-level, half sines, low-passed, the 7350 Hz step,
// speed off by 8 %, wow and flutter, hiss, DC offset, clipping, inversion and
// resampling from the other rates.
std::vector<TKind> RecordingKinds(int Rate);

// A program of a name block and two data blocks holding every byte value.
std::vector<std::vector<uint8_t>> SampleProgram();

// The samples of the whole tape.
std::vector<uint8_t> MakeSamples(const TTape& Tape, const TTiming& Timing, const TPlayer& Player);

// An 8-bit unsigned mono WAV file of Samples at Rate.
std::vector<uint8_t> WavBytes(std::span<const uint8_t> Samples, int Rate);
void SaveWav(const std::filesystem::path& Path, std::span<const uint8_t> Samples, int Rate);
// Makes the tape and writes it to Path as it goes, for recordings too long to
// hold; returns the number of samples.
size_t WriteRecording(const std::filesystem::path& Path, const TTape& Tape, const TTiming& Timing, const TPlayer& Player);

}  // namespace nbtest
