/*
 * Gives random access to recording bytes from memory, from a file through a read-ahead buffer, or
 * from another source whose frames are each reduced to one sample. Reads are cut at the end of the
 * source and return the count delivered, which may be less than asked for. The framed reader keeps
 * the bytes before its first frame as they are, so a header stays readable at its own offsets.
 */
#include "SampleSource.h"

#include "foundation/HostFiles.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace nb::scribe {

uint8_t TSampleSource::At(int64_t Offset) const
{
    // Stays 0 when the read delivers nothing, as at an offset outside the samples.
    uint8_t value = 0;
    Read(Offset, std::span<uint8_t>(&value, 1));
    return value;
}

size_t TMemorySamples::Read(int64_t Offset, std::span<uint8_t> Out) const
{
    // Checked first because the remaining length is cast to an unsigned type below.
    if (Offset < 0 || Offset >= Size())
        return 0;
    const size_t count = std::min(Out.size(), static_cast<size_t>(Size() - Offset));
    std::memcpy(Out.data(), FBytes.data() + Offset, count);
    return count;
}

namespace {

// Path, once it is known to be a plain file (a FIFO would hold the stream's opening).
const std::filesystem::path& PlainFile(const std::filesystem::path& Path)
{
    RequirePlainFile(Path);
    return Path;
}

}  // namespace

TFileSamples::TFileSamples(const std::filesystem::path& Path)
    : FStream(PlainFile(Path), std::ios::binary)
{
    if (!FStream)
        throw std::runtime_error("Cannot open " + Path.string());
    FStream.seekg(0, std::ios::end);
    FFileSize = static_cast<int64_t>(FStream.tellg());
    FEnd = FFileSize;
}

// Although const, this moves the stream and may refill the buffer, so calls on one object must not
// overlap between threads.
size_t TFileSamples::Read(int64_t Offset, std::span<uint8_t> Out) const
{
    if (Offset < 0 || Offset >= FEnd || Out.empty())
        return 0;
    const size_t count = std::min(Out.size(), static_cast<size_t>(FEnd - Offset));
    const bool inside = Offset >= FBufferStart && Offset + static_cast<int64_t>(count) <= FBufferStart + static_cast<int64_t>(FBuffer.size());
    if (!inside) {
        // A request larger than the buffer goes straight to the caller's memory and leaves the
        // buffered stretch as it was.
        if (count > BufferSize) {
            FStream.clear();
            FStream.seekg(Offset);
            FStream.read(reinterpret_cast<char*>(Out.data()), static_cast<std::streamsize>(count));
            return static_cast<size_t>(FStream.gcount());
        }
        FBuffer.resize(static_cast<size_t>(std::min<int64_t>(BufferSize, FFileSize - Offset)));
        // An earlier short read leaves the stream in a failed state, in which seeking would fail
        // too.
        FStream.clear();
        FStream.seekg(Offset);
        FStream.read(reinterpret_cast<char*>(FBuffer.data()), static_cast<std::streamsize>(FBuffer.size()));
        // Shrunk to what arrived, so that the test for a buffered stretch counts no unread bytes.
        FBuffer.resize(static_cast<size_t>(FStream.gcount()));
        FBufferStart = Offset;
    }
    const size_t available = std::min(count, static_cast<size_t>(FBufferStart + static_cast<int64_t>(FBuffer.size()) - Offset));
    std::memcpy(Out.data(), FBuffer.data() + (Offset - FBufferStart), available);
    return available;
}

// A last incomplete frame is dropped: with FFirst 44, FFrame 2 and 1045 source bytes the size is
// 44 + 1001 / 2 = 544.
int64_t TFramedSamples::Size() const
{
    const int64_t size = FSource.Size();
    return size <= FFirst ? size : FFirst + (size - FFirst) / FFrame;
}

size_t TFramedSamples::Read(int64_t Offset, std::span<uint8_t> Out) const
{
    if (Offset < 0 || Offset >= Size() || Out.empty())
        return 0;
    const size_t count = std::min(Out.size(), static_cast<size_t>(Size() - Offset));
    size_t done = 0;
    if (Offset < FFirst) {
        done = FSource.Read(Offset, Out.first(std::min(count, static_cast<size_t>(FFirst - Offset))));
        // A short read before the first frame ends the call, since going on would leave a gap in
        // Out.
        if (Offset + static_cast<int64_t>(done) < FFirst)
            return done;
    }
    const size_t frame = static_cast<size_t>(FFrame);
    FFrames.resize(frame * (count - done));
    // The division keeps whole frames only, so Reduce does not see a partly read one.
    const size_t got = FSource.Read(SourcePosition(Offset + static_cast<int64_t>(done)), FFrames) / frame;
    for (size_t i = 0; i < got; ++i)
        Out[done + i] = Reduce(FFrames.data() + i * frame);
    return done + got;
}

// Averages the channels and keeps the high byte, moved to the unsigned range 0 to 255. Two 16-bit
// channels of 256 and 768 give 512, then 2, then 130; a single 8-bit channel comes back unchanged.
uint8_t TNarrowedSamples::Reduce(const uint8_t* At) const
{
    // Each channel as a signed 16-bit value (8-bit samples are unsigned).
    int sum = 0;
    for (int c = 0; c < FChannels; ++c) {
        const uint8_t* channel = At + c * FBytes;
        sum += FBytes == 2 ? static_cast<int16_t>(channel[0] | (channel[1] << 8)) : (channel[0] - 128) * 256;
    }
    return static_cast<uint8_t>(((sum / FChannels) >> 8) + 128);
}

}  // namespace nb::scribe
