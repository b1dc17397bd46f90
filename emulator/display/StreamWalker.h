// The two walkers over the OS's stream tables that tell the renderer where the
// active video stream's text lies and which graphics stream belongs to it.
//
// TStreamWalker walks the base machine's flat table (6-byte entries
// from StartMem, word at 86, to EndMem, word at 100), read through the main
// slot set whatever set is current. TPagedStreamWalker walks the object
// tables of the paged OS (expansion module paging on): for stream s the bytes
// at 0B00h + s and 0C00h + s are its object number (a stream is open when the
// high byte is 1); the object's handle page and offset come from the tables at
// 0700h, 0800h and 0900h, and the handle gives the data page and offset.
//
// Both read memory only; they belong to the screen and live as long as it.
#pragma once

#include <cstdint>

namespace nb {

class TNBMemory;

// One entry of the flat stream table, as it lies in memory.
struct TNBStream {
    uint8_t StrmNo = 0;
    uint8_t DrvrNO = 0;
    uint8_t PortNo = 0;
    uint8_t UnUsed = 0;
    uint16_t Memory = 0;  // address of the stream's data block
};

class TStreamWalker {
public:
    explicit TStreamWalker(TNBMemory& Memory)
        : FMemory(Memory) {}

    uint16_t StartMem() const { return Word(86); }
    uint16_t EndMem() const { return Word(100); }
    TNBStream First();
    TNBStream Next();
    bool EOST() const { return Current >= EndMem(); }
    // The first entry whose data block is at Mem; Found tells whether there was one.
    TNBStream FindStrmByMem(uint16_t Mem);
    // The first entry of driver DrNO whose data block's byte 46 is Port.
    TNBStream FindStrmForGraph(uint8_t DrNO, uint8_t Port);

    // The address of the current entry. Wider than a word so that a table
    // ending near FFFFh cannot wrap the walk round.
    uint32_t Current = 0;
    bool Found = false;

private:
    uint8_t Byte(uint32_t Address) const;
    uint16_t Word(uint32_t Address) const { return static_cast<uint16_t>(Byte(Address) | Byte(Address + 1) << 8); }
    TNBStream Entry() const;

    TNBMemory& FMemory;
};

class TPagedStreamWalker {
public:
    // The OS variable TV4 (address 186): the video position of the active stream.
    static constexpr uint16_t TV4Addr = 186;
    // Device numbers in paged stream data.
    static constexpr int TextDevice = 0, TextDevice2 = 4, GraphicsDevice = 11, VideoDevice33 = 33;

    explicit TPagedStreamWalker(TNBMemory& Memory)
        : FMemory(Memory) {}

    uint8_t StreamNo() const { return CurrentStream; }
    void SetStreamNo(uint8_t Value) { CurrentStream = Value; }
    bool IsStreamOpen(uint8_t StNo) const;
    void First() { CurrentStream = 0; }
    bool NextOpen();
    uint16_t ObjectNo() const;
    int PageNo2nd() const;
    int PageOffset2nd() const;
    int PageNo() const;
    int PageOffset() const;
    int DeviceNo() const;
    int VideoPos() const;
    // The first stream (stream 0 first) of device 0 or 4 whose video position
    // is TV4; pg = -1 when there is none.
    void ActiveVideoParams(int& pg, int& Offset);
    // The first stream of device 33; returns pg (-1 when there is none).
    int GetActiveDevice33Stream(int& pg, int& Offset);
    // Sg < 0: the device-33 stream's byte 53, else the active video stream's
    // byte 30, names the graphics stream; it becomes the current stream.
    bool HasGraphStream(int Sg);
    // The video entry (0..31, searched from 31 down) at 1600h + 4n whose
    // little-endian address plus 2 is RamAdd, the OS's video descriptor; -1
    // when none is (the screen then shows no text). The sum is taken as a
    // 16-bit word, so an entry at xxFEh matches a descriptor on the next page
    // of 256 bytes rather than never.
    int GetVideoNoByAddress(uint16_t RamAdd) const;

    uint8_t CurrentStream = 1;

private:
    uint8_t Byte(uint32_t Address) const;
    int DataByte(int Offset) const;  // byte PageOffset + Offset of page PageNo; -1 without that page
    bool FindStream(bool (*Matches)(const TPagedStreamWalker&, uint8_t Tv4), int& pg, int& Offset);

    TNBMemory& FMemory;
};

}  // namespace nb
