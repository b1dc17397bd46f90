// The object code of an assembly as one block of memory: every assembled byte at its address,
// from the lowest assembled address to the highest, gaps filled with zeros.
#pragma once

#include "CompiledList.h"

#include <cstdint>
#include <string>
#include <vector>

struct TObjectImage {
    int32_t Origin = 0;          // address of Bytes[0]
    std::vector<uint8_t> Bytes;  // empty when nothing was assembled
};

// False, with Error set, when a record lies outside the 64K address space.
bool BuildObjectImage(const TCompiledList& List, TObjectImage& Image, std::string& Error);
