/*
 * Finds the stream that owns the active video text, and the graphics stream tied to it, by reading
 * the emulated OS's tables straight from memory. The flat walker steps a cursor over fixed-size
 * entries, and its searches stop with the cursor on the match. The paged walker goes from stream
 * number to object number, to a handle, to a data page and offset, looking each step up again on
 * every call. Its searches move the shared CurrentStream, which all those lookups depend on, so a
 * caller that needs its old stream must save it first.
 */
#include "display/StreamWalker.h"

#include "memory/NBMemory.h"

namespace nb {

namespace {

constexpr uint32_t EntrySize = 6;
constexpr uint16_t ObjectLow = 0x0B00, ObjectHigh = 0x0C00;                               // per stream
constexpr uint16_t HandlePage = 0x0700, HandleBaseLow = 0x0800, HandleBaseHigh = 0x0900;  // per object high byte
constexpr uint16_t VideoEntries = 0x1600;
constexpr int VideoEntryCount = 32;

}  // namespace

// Flat table.

uint8_t TStreamWalker::Byte(uint32_t Address) const
{
    // The cast wraps addresses past FFFFh to 0. The top three bits then pick one of eight 8 KB
    // slots: A056h reads slot 5, offset 0056h. A slot without a chip reads as FFh.
    const auto a = static_cast<uint16_t>(Address);
    const PNBMemChip chip = FMemory.MainSlots[a >> 13];
    return chip ? chip->Memory[a & (PageSize - 1)] : 0xFF;
}

TNBStream TStreamWalker::Entry() const
{
    return {Byte(Current), Byte(Current + 1), Byte(Current + 2), Byte(Current + 3), Word(Current + 4)};
}

TNBStream TStreamWalker::First()
{
    Current = StartMem();
    return Entry();
}

TNBStream TStreamWalker::Next()
{
    Current += EntrySize;
    // At or past the end EOST is true, so the search loops stop before they look at the entry
    // returned here.
    return Current <= EndMem() ? Entry() : TNBStream{};
}

TNBStream TStreamWalker::FindStrmByMem(uint16_t Mem)
{
    Found = false;
    for (TNBStream s = First(); !EOST(); s = Next()) {
        if (s.Memory == Mem) {
            Found = true;
            return s;
        }
    }
    return {};
}

TNBStream TStreamWalker::FindStrmForGraph(uint8_t DrNO, uint8_t Port)
{
    Found = false;
    for (TNBStream s = First(); !EOST(); s = Next()) {
        // The driver number is tested first, so byte 46 is read only from data blocks of the
        // wanted driver.
        if (s.DrvrNO == DrNO && Byte(s.Memory + 46u) == Port) {
            Found = true;
            return s;
        }
    }
    return {};
}

// Paged tables.

uint8_t TPagedStreamWalker::Byte(uint32_t Address) const
{
    return FMemory.Peek(static_cast<uint16_t>(Address));
}

bool TPagedStreamWalker::IsStreamOpen(uint8_t StNo) const
{
    return Byte(ObjectHigh + StNo) == 1;
}

bool TPagedStreamWalker::NextOpen()
{
    // The counter is an int because a uint8_t could never exceed 255 and end the loop. When no
    // later stream is open, CurrentStream stays as it was.
    for (int s = CurrentStream + 1; s <= 255; ++s) {
        if (IsStreamOpen(static_cast<uint8_t>(s))) {
            CurrentStream = static_cast<uint8_t>(s);
            return true;
        }
    }
    return false;
}

uint16_t TPagedStreamWalker::ObjectNo() const
{
    return static_cast<uint16_t>(Byte(ObjectLow + CurrentStream) | Byte(ObjectHigh + CurrentStream) << 8);
}

int TPagedStreamWalker::PageNo2nd() const
{
    return Byte(HandlePage + (ObjectNo() >> 8));
}

int TPagedStreamWalker::PageOffset2nd() const
{
    const uint16_t object = ObjectNo();
    const int high = object >> 8;
    const int base = Byte(HandleBaseLow + high) | Byte(HandleBaseHigh + high) << 8;
    // With object 0123h and a base of 0200h the handle is at 0227h: the high byte chose the base,
    // the low byte is added to it.
    return base + (object & 0xFF) + 4;
}

int TPagedStreamWalker::PageNo() const
{
    const int page = PageNo2nd();
    return FMemory.ChipExists(page) ? FMemory.GetDirectMem(page, PageOffset2nd()) : 0;
}

int TPagedStreamWalker::PageOffset() const
{
    const int page = PageNo2nd();
    if (!FMemory.ChipExists(page))
        return 0;
    const int handle = PageOffset2nd();
    // A handle is spread over three places 256 bytes apart: data page, offset low byte, offset
    // high byte.
    return FMemory.GetDirectMem(page, handle + 256) | FMemory.GetDirectMem(page, handle + 512) << 8;
}

int TPagedStreamWalker::DataByte(int Offset) const
{
    const int page = PageNo();
    return FMemory.ChipExists(page) ? FMemory.GetDirectMem(page, PageOffset() + Offset) : -1;
}

int TPagedStreamWalker::DeviceNo() const
{
    const int device = DataByte(4);
    // 255 matches none of the device constants, whereas 0 would pass for a text device.
    return device < 0 ? 255 : device;
}

int TPagedStreamWalker::VideoPos() const
{
    const int device = DeviceNo();
    int pos = -1;
    if (device == TextDevice || device == TextDevice2)
        pos = DataByte(6);
    else if (device == GraphicsDevice)
        pos = DataByte(81);
    return pos < 0 ? 0 : pos;
}

bool TPagedStreamWalker::FindStream(bool (*Matches)(const TPagedStreamWalker&, uint8_t Tv4), int& pg,
                                    int& Offset)
{
    const uint8_t tv4 = Byte(TV4Addr);
    // Stream 0 is tested without asking whether it is open; later ones come from NextOpen. On
    // failure Offset is left untouched, so callers must check pg.
    First();
    do {
        if (Matches(*this, tv4)) {
            pg = PageNo();
            Offset = PageOffset();
            return true;
        }
    } while (NextOpen());
    pg = -1;
    return false;
}

void TPagedStreamWalker::ActiveVideoParams(int& pg, int& Offset)
{
    FindStream(
        [](const TPagedStreamWalker& s, uint8_t Tv4) {
            const int device = s.DeviceNo();
            // The device test has to accompany the position, since VideoPos also gives 0 for
            // devices it doesn't know.
            return (device == TextDevice || device == TextDevice2) && s.VideoPos() == Tv4;
        },
        pg, Offset);
}

int TPagedStreamWalker::GetActiveDevice33Stream(int& pg, int& Offset)
{
    FindStream([](const TPagedStreamWalker& s, uint8_t) { return s.DeviceNo() == VideoDevice33; }, pg, Offset);
    return pg;
}

bool TPagedStreamWalker::HasGraphStream(int Sg)
{
    int pg = -1;
    int offset = 0;
    int at = 0;
    if (Sg < 0) {
        GetActiveDevice33Stream(pg, offset);
        at = 53;
    } else {
        ActiveVideoParams(pg, offset);
        at = 30;
    }
    if (pg < 0)
        return false;
    const uint8_t stream = FMemory.GetDirectMem(pg, offset + at);
    // Stream number 0 here means that no graphics stream is attached.
    if (stream == 0)
        return false;
    CurrentStream = stream;
    return true;
}

int TPagedStreamWalker::GetVideoNoByAddress(uint16_t RamAdd) const
{
    for (int n = VideoEntryCount - 1; n >= 0; --n) {
        const uint32_t entry = VideoEntries + 4u * static_cast<uint32_t>(n);
        const auto address = static_cast<uint16_t>(Byte(entry) | Byte(entry + 1) << 8);
        if (static_cast<uint16_t>(address + 2) == RamAdd)
            return n;
    }
    return -1;
}

}  // namespace nb
