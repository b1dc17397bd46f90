/*
 * Turns the first bytes of a WAV recording into a TWavInfo and judges whether its samples can be
 * decoded. ReadWavInfo fetches the head and the length of the file, ParseWavHeader walks the
 * chunks and fills the fields, and FormatProblem puts the first failed check into a sentence. An
 * empty Problem is what makes the header usable, so a bad header is reported there and not thrown.
 * NarrowedInfo repeats the judgement for a recording reduced to 8-bit mono, and MakeWavHeader
 * works the other way and builds a header from nothing.
 */
#include "WavHeader.h"

#include "foundation/HostFiles.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace nb::scribe {

namespace {

// Enough of the file to find the format and data chunks behind a few others.
constexpr size_t HeaderReadLimit = 64 * 1024;

// The caller makes sure that at + 3 lies inside b. The top byte is cast before its shift because a
// byte promotes to int, which cannot hold 0x80 << 24.
uint32_t Le32(const std::vector<uint8_t>& b, size_t at)
{
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

uint16_t Le16(const std::vector<uint8_t>& b, size_t at)
{
    return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}

bool Tag(const std::vector<uint8_t>& b, size_t at, const char* text)
{
    return std::equal(text, text + 4, b.begin() + static_cast<std::ptrdiff_t>(at));
}

// Appends the low n bytes of v, lowest first: Put(b, 16, 4) adds 10 00 00 00 in hex.
void Put(std::vector<uint8_t>& b, uint32_t v, int n)
{
    for (int i = 0; i < n; ++i)
        b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

}  // namespace

int TWavInfo::RateCode() const
{
    return SampleRate == 22050 ? 22 : SampleRate == 44100 ? 44
                                                          : 0;
}

int64_t TWavInfo::SamplesEnd() const
{
    // Offset 0 can stand for "no data chunk" because the first chunk starts at 12 and its contents
    // at 20.
    if (DataOffset == 0)
        return FileSize;
    return std::min(FileSize, DataOffset + DataSize);
}

namespace {

// Why a decoder cannot read Info's samples as they stand, or empty.
std::string FormatProblem(const TWavInfo& info)
{
    // The first failure is the one told, so a 16-bit stereo recording is reported for its channels
    // alone. The missing data chunk comes first, as the last check needs its offset.
    if (info.DataOffset == 0)
        return "The WAV file has no data chunk (truncated?)";
    if (info.Format != 1)
        return "The samples are not plain PCM (format " + std::to_string(info.Format) + ")";
    if (info.Channels != 1)
        return "The recording has " + std::to_string(info.Channels) +
               " channels; only mono is supported (convert with: sox IN.wav -c 1 -b 8 OUT.wav)";
    if (info.BitsPerSample != 8)
        return "The recording has " + std::to_string(info.BitsPerSample) +
               "-bit samples; only 8-bit is supported (convert with: sox IN.wav -b 8 OUT.wav)";
    if (info.RateCode() == 0)
        return "The sample rate " + std::to_string(info.SampleRate) +
               " Hz is not supported; use 22050 or 44100 (convert with: sox IN.wav -r 44100 OUT.wav)";
    if (info.DataOffset + info.DataSize > info.FileSize)
        return "The header promises " + std::to_string(info.DataSize) + " bytes of samples but the file holds " +
               std::to_string(std::max<int64_t>(0, info.FileSize - info.DataOffset)) + " (truncated?)";
    return {};
}

}  // namespace

bool TWavInfo::Narrowable() const
{
    // The frame test leaves out 8-bit mono, whose frame is 1 byte and needs no narrowing; the
    // other three combinations give 2, 2 and 4.
    return Format == 1 && (Channels == 1 || Channels == 2) && (BitsPerSample == 8 || BitsPerSample == 16) &&
           FrameBytes() > 1;
}

TWavInfo NarrowedInfo(const TWavInfo& Info)
{
    TWavInfo narrowed = Info;
    // A divisor below, so it must not be 0; a header that passes Narrowable has at least 2.
    const int frame = Info.FrameBytes();
    narrowed.Channels = 1;
    narrowed.BitsPerSample = 8;
    narrowed.DataSize = Info.DataSize / frame;
    // DataOffset stays, as the header bytes keep their numbers. With 4-byte frames at offset 44,
    // 4000 promised bytes and a file of 2044, DataSize becomes 1000 and FileSize 44 + 500 = 544,
    // so the truncation still shows.
    narrowed.FileSize = Info.DataOffset + (Info.SamplesEnd() - Info.DataOffset) / frame;
    narrowed.Problem = FormatProblem(narrowed);
    return narrowed;
}

TWavInfo ParseWavHeader(const std::vector<uint8_t>& Bytes, int64_t FileSize)
{
    TWavInfo info;
    info.FileSize = FileSize;
    if (Bytes.size() < 12 || !Tag(Bytes, 0, "RIFF") || !Tag(Bytes, 8, "WAVE")) {
        info.Problem = Bytes.size() < 12 ? "The file is too short to be a WAV recording"
                                         : "The file is not a WAV recording (no RIFF WAVE header)";
        return info;
    }
    bool haveFormat = false;
    size_t at = 12;
    while (at + 8 <= Bytes.size()) {
        const uint32_t size = Le32(Bytes, at + 4);
        // A format chunk needs its 16 basic bytes in memory; a shorter one is passed over and
        // counts as absent.
        if (Tag(Bytes, at, "fmt ") && at + 8 + 16 <= Bytes.size()) {
            info.Format = Le16(Bytes, at + 8);
            info.Channels = Le16(Bytes, at + 10);
            info.SampleRate = static_cast<int>(Le32(Bytes, at + 12));
            info.BitsPerSample = Le16(Bytes, at + 22);
            haveFormat = true;
        } else if (Tag(Bytes, at, "data")) {
            // The walk ends here, so a format chunk is found only in front of the data.
            info.DataOffset = static_cast<int64_t>(at + 8);
            info.DataSize = size;
            break;
        }
        at += 8 + size + (size & 1);
    }
    info.Problem = !haveFormat ? "The WAV header is truncated or has no format chunk" : FormatProblem(info);
    return info;
}

TWavInfo ReadWavInfo(const std::filesystem::path& Path)
{
    try {
        RequirePlainFile(Path);
    } catch (const std::runtime_error& e) {
        TWavInfo info;
        info.Problem = e.what();
        return info;
    }
    std::ifstream in(Path, std::ios::binary);
    if (!in) {
        TWavInfo info;
        info.Problem = "Cannot open " + Path.string();
        return info;
    }
    std::vector<uint8_t> head(HeaderReadLimit);
    in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
    // Cut to what was read, so that a short file is not parsed with zeros behind it.
    head.resize(static_cast<size_t>(in.gcount()));
    // Reading a file shorter than the buffer sets the fail bit, and until it is cleared the seek
    // fails and tellg gives -1.
    in.clear();
    in.seekg(0, std::ios::end);
    return ParseWavHeader(head, static_cast<int64_t>(in.tellg()));
}

std::vector<std::string> HeaderLines(const TWavInfo& Info)
{
    std::vector<std::string> lines{"Frequency    :" + std::to_string(Info.SampleRate),
                                   "Sample Range :" + std::to_string(Info.BitsPerSample)};
    if (Info.Channels == 1)
        lines.push_back("Audio        :MONO");
    else if (Info.Channels == 2)
        lines.push_back("Audio        :STEREO");
    if (Info.Usable()) {
        lines.push_back("Format Is Supported");
    } else {
        lines.push_back("*** This Format Is Not Supported !!!");
        lines.push_back(Info.Problem);
    }
    return lines;
}

std::vector<uint8_t> MakeWavHeader(int Rate, uint32_t Count)
{
    std::vector<uint8_t> b;
    for (char c : std::string("RIFF"))
        b.push_back(static_cast<uint8_t>(c));
    // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36, plus the samples.
    Put(b, 36 + Count, 4);
    for (char c : std::string("WAVEfmt "))
        b.push_back(static_cast<uint8_t>(c));
    Put(b, 16, 4);
    Put(b, 1, 2);  // PCM
    Put(b, 1, 2);  // mono
    Put(b, static_cast<uint32_t>(Rate), 4);
    Put(b, static_cast<uint32_t>(Rate), 4);  // bytes per second
    Put(b, 1, 2);                            // block alignment
    Put(b, 8, 2);                            // bits per sample
    for (char c : std::string("data"))
        b.push_back(static_cast<uint8_t>(c));
    Put(b, Count, 4);
    return b;
}

}  // namespace nb::scribe
