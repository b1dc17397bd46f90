// Where the workbench puts an assembled program: into memory, into an object file with a BASIC
// loader beside it, into "PATCH.txt", or (as the link's program image) onto a real machine.
// Each takes the assembler's records in order; a record gives an address and its bytes.
#pragma once

#include "CompiledList.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace nb {

// Code below this address is never put into memory: the NewBrain's operating
// system keeps its variables and stack there.
constexpr int32_t LowestPutAddress = 0x0300;
// Under CP/M (the disk configuration) programs start at 0100h, above page zero.
constexpr int32_t LowestCpmPutAddress = 0x0100;

struct TObjectPut {
    int Put = 0;      // bytes written
    int Skipped = 0;  // bytes of records below the lowest address, not written
};

// Writes every byte of records at Lowest or above through Write.
TObjectPut PutObjectInMemory(const TCompiledList& List, int32_t Lowest,
                             const std::function<void(uint16_t, uint8_t)>& Write);

// The object file's bytes: every assembled byte in order. With Zeroes, a record whose address lies
// beyond the end so far is preceded by zero bytes up to that address (offsets equal addresses).
std::vector<uint8_t> ObjectFileBytes(const TCompiledList& List, bool Zeroes);

// The assembled bytes in order (without the zero fill), and the address of the first record.
std::vector<uint8_t> AssembledBytes(const TCompiledList& List);
int32_t FirstAddress(const TCompiledList& List);

// The BASIC loader that pokes Bytes to First and tells how to run them (lines ended by CR LF).
std::string BasicLoader(int32_t First, const std::vector<uint8_t>& Bytes);

// "PATCH.txt": one "AAAA=BB" line per address (upper-case hex); a later byte for an address
// replaces the earlier value in its place.
std::string PatchText(const TCompiledList& List);

// What the link's load-program command sends: the bytes of every record except "DEFS" and "DS"
// ones, then four zero bytes.
std::vector<uint8_t> LinkProgramImage(const TCompiledList& List);

}  // namespace nb
