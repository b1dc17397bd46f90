// The header of a WAV recording.
//
// The window shows the fields that matter and lets any file be viewed; before
// anything is detected or written the header must describe plain PCM samples,
// one channel of 8 bits at 22050 or 44100 Hz, with the data chunk wholly in
// the file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace nb::scribe {

struct TWavInfo {
    int Format = 0;  // 1 for PCM
    int Channels = 0;
    int SampleRate = 0;
    int BitsPerSample = 0;
    int64_t DataOffset = 0;  // first byte of the data chunk's samples
    int64_t DataSize = 0;    // as the header states it
    int64_t FileSize = 0;
    // Empty when the file can be digitized; otherwise why not, in a sentence.
    std::string Problem;

    bool Usable() const { return Problem.empty(); }
    // 22 or 44 for the two rates the detection limits are set for, else 0.
    int RateCode() const;
    // End of the samples: the data chunk's end, cut at the file's end.
    int64_t SamplesEnd() const;
    // Bytes of one sample of every channel.
    int FrameBytes() const { return Channels * BitsPerSample / 8; }
    // PCM in 16 bits or stereo, which a decoder reads as 8-bit mono
    // (TNarrowedSamples).
    bool Narrowable() const;
};

// Reads and checks the header of the file at Path. Never throws for a bad
// header; a file that cannot be read is a Problem too.
TWavInfo ReadWavInfo(const std::filesystem::path& Path);
// The same for a header held in memory (FileSize is Bytes.size() unless given).
TWavInfo ParseWavHeader(const std::vector<uint8_t>& Bytes, int64_t FileSize);

// The header of a 16-bit or stereo recording as its 8-bit mono samples
// (TNarrowedSamples) show it; its Problem is what stays wrong then.
TWavInfo NarrowedInfo(const TWavInfo& Info);

// The window's message lines for a header: frequency, sample range, audio
// channels and whether the format is supported.
std::vector<std::string> HeaderLines(const TWavInfo& Info);

// A 44-byte PCM header for Count samples of 8-bit mono at Rate.
std::vector<uint8_t> MakeWavHeader(int Rate, uint32_t Count);

}  // namespace nb::scribe
