// Where the digitizer's samples come from.
//
// A sample is one unsigned 8-bit byte and its number is its byte offset in the
// recording file, header included, so numbers in messages, lists and part
// files point straight into the file. A recording of an hour is read through a
// small sliding buffer: opening is instant and memory use does not grow with
// the recording's length. The live input monitor hands in its buffers as
// memory sources with the same numbering.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>
#include <vector>

namespace nb::scribe {

class TSampleSource {
public:
    virtual ~TSampleSource() = default;
    // One past the last sample number.
    virtual int64_t Size() const = 0;
    // Copies the samples from Offset on into Out; returns how many there were
    // (fewer at the end, none outside the source).
    virtual size_t Read(int64_t Offset, std::span<uint8_t> Out) const = 0;
    // The sample at Offset, 0 outside the source; does not move anything.
    uint8_t At(int64_t Offset) const;
};

// Samples held in memory (monitor buffers, captures, tests).
class TMemorySamples : public TSampleSource {
public:
    explicit TMemorySamples(std::vector<uint8_t> Bytes = {})
        : FBytes(std::move(Bytes)) {}
    int64_t Size() const override { return static_cast<int64_t>(FBytes.size()); }
    size_t Read(int64_t Offset, std::span<uint8_t> Out) const override;
    std::vector<uint8_t>& Bytes() { return FBytes; }
    const std::vector<uint8_t>& Bytes() const { return FBytes; }

private:
    std::vector<uint8_t> FBytes;
};

// A recording file read through a sliding buffer. Size is the end of the
// samples that the caller names (the data chunk's end, or the file's size).
class TFileSamples : public TSampleSource {
public:
    // Throws std::runtime_error naming the file when it cannot be opened.
    explicit TFileSamples(const std::filesystem::path& Path);
    int64_t Size() const override { return FEnd; }
    size_t Read(int64_t Offset, std::span<uint8_t> Out) const override;
    int64_t FileSize() const { return FFileSize; }
    void SetEnd(int64_t End) { FEnd = std::min(End, FFileSize); }

private:
    static constexpr size_t BufferSize = 256 * 1024;
    mutable std::ifstream FStream;
    mutable std::vector<uint8_t> FBuffer;
    mutable int64_t FBufferStart = 0;
    int64_t FFileSize = 0;
    int64_t FEnd = 0;
};

// A recording seen with every frame of Frame samples, from First on, as one
// sample. The samples before First, the header, keep their numbers, so sample
// First + k stands for the frame at First + k * Frame.
class TFramedSamples : public TSampleSource {
public:
    int64_t Size() const override;
    size_t Read(int64_t Offset, std::span<uint8_t> Out) const override;
    // The number in Source of sample P.
    int64_t SourcePosition(int64_t P) const { return P < FFirst ? P : FFirst + FFrame * (P - FFirst); }

protected:
    // Source is not owned and must outlive this.
    TFramedSamples(const TSampleSource& Source, int64_t First, int Frame)
        : FSource(Source), FFirst(First), FFrame(Frame) {}
    // The sample that stands for the Frame bytes at At.
    virtual uint8_t Reduce(const uint8_t* At) const = 0;

private:
    const TSampleSource& FSource;
    int64_t FFirst;
    int64_t FFrame;
    mutable std::vector<uint8_t> FFrames;
};

// A recording of twice the rate a detection is made for, seen at that rate:
// every two samples become one, their mean (the low-pass and halving a user
// would do with sox).
class THalvedSamples final : public TFramedSamples {
public:
    THalvedSamples(const TSampleSource& Source, int64_t First)
        : TFramedSamples(Source, First, 2) {}

private:
    uint8_t Reduce(const uint8_t* At) const override { return static_cast<uint8_t>((At[0] + At[1] + 1) / 2); }
};

// A 16-bit or stereo recording seen as 8-bit mono, as a user would convert it
// with sox: every frame becomes one sample, the mean of its channels cut to
// its top 8 bits.
class TNarrowedSamples final : public TFramedSamples {
public:
    // Channels 1 or 2, Bits 8 or 16.
    TNarrowedSamples(const TSampleSource& Source, int64_t First, int Channels, int Bits)
        : TFramedSamples(Source, First, Channels * (Bits / 8)), FChannels(Channels), FBytes(Bits / 8) {}

private:
    uint8_t Reduce(const uint8_t* At) const override;

    int FChannels;
    int FBytes;
};

}  // namespace nb::scribe
