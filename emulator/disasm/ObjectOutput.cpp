/*
 * Turns the assembler's records into the forms in which a program leaves the workbench: memory
 * writes, a flat byte file, a BASIC loader, patch lines and a link image. The functions share no
 * state; they walk List.Items() in order and take the first ByteCnt bytes of a record. They differ
 * in how they treat addresses: memory and patch output follow them, the link image ignores them,
 * and the object file uses them just for zero fill.
 */
#include "ObjectOutput.h"

#include "AsmText.h"

#include <cstdio>
#include <unordered_map>
#include <utility>

namespace nb {

namespace {

template <typename F>
void ForEachByte(const TCompiledList& List, F Each)
{
    for (const TCmpInst* rec : List.Items())
        for (int b = 0; b < rec->ByteCnt; ++b)
            Each(*rec, rec->Addr + b, rec->Bytes[static_cast<size_t>(b)]);
}

}  // namespace

TObjectPut PutObjectInMemory(const TCompiledList& List, int32_t Lowest,
                             const std::function<void(uint16_t, uint8_t)>& Write)
{
    TObjectPut result;
    for (const TCmpInst* rec : List.Items()) {
        // The record's start address decides for all its bytes: with Lowest at 0300h, a record of
        // four bytes at 02FEh is skipped whole and adds 4 to Skipped.
        if (rec->Addr < Lowest) {
            result.Skipped += rec->ByteCnt;
            continue;
        }
        for (int b = 0; b < rec->ByteCnt; ++b, ++result.Put)
            Write(static_cast<uint16_t>(rec->Addr + b), rec->Bytes[static_cast<size_t>(b)]);
    }
    return result;
}

std::vector<uint8_t> ObjectFileBytes(const TCompiledList& List, bool Zeroes)
{
    std::vector<uint8_t> bytes;
    for (const TCmpInst* rec : List.Items()) {
        // A record without bytes must not trigger the zero fill below, or its address alone would
        // lengthen the file.
        if (rec->ByteCnt == 0)
            continue;
        // With an empty vector and a first record at 0300h, 768 zeroes go in, so the record's
        // first byte lands at offset 768. A record at or below the current end is appended without
        // fill.
        if (Zeroes && rec->Addr > static_cast<int32_t>(bytes.size()) && rec->Addr <= 0xFFFF)
            bytes.resize(static_cast<size_t>(rec->Addr), 0);
        bytes.insert(bytes.end(), rec->Bytes.begin(), rec->Bytes.begin() + rec->ByteCnt);
    }
    return bytes;
}

std::vector<uint8_t> AssembledBytes(const TCompiledList& List)
{
    return ObjectFileBytes(List, false);
}

int32_t FirstAddress(const TCompiledList& List)
{
    // Records without bytes are passed over, so the result belongs to the first byte that
    // AssembledBytes returns; 0 when there is none.
    for (const TCmpInst* rec : List.Items())
        if (rec->ByteCnt > 0)
            return rec->Addr;
    return 0;
}

std::string BasicLoader(int32_t First, const std::vector<uint8_t>& Bytes)
{
    const std::string first = std::to_string(First);
    std::string text = "10 Reserve top-" + first + "\r\n";
    text += "20 For i=0 to " + std::to_string(static_cast<int>(Bytes.size()) - 1) + "\r\n";
    text += "30 Read a:poke " + first + "+i,a\r\n";
    text += "40 next i\r\n";
    text += "50 ?\"type CALL TOP to run your code.\"\r\n";
    text += "100 END\r\n";
    int number = 10000;
    for (size_t i = 0; i < Bytes.size(); i += 10, number += 10) {
        text += std::to_string(number) + " DATA ";
        for (size_t j = i; j < Bytes.size() && j < i + 10; ++j) {
            if (j > i)
                text += ',';
            text += std::to_string(Bytes[j]);
        }
        text += "\r\n";
    }
    return text;
}

std::string PatchText(const TCompiledList& List)
{
    // Addresses in the order first written, each with its last byte.
    std::vector<std::pair<int32_t, uint8_t>> entries;
    std::unordered_map<int32_t, size_t> index;
    ForEachByte(List, [&](const TCmpInst&, int32_t Addr, uint8_t Byte) {
        // The map leads from an address to its place in entries. Writing 01 and later 02 to 4000h
        // leaves one entry, at the first position, with 02.
        const auto [at, added] = index.try_emplace(Addr & 0xFFFF, entries.size());
        if (added)
            entries.emplace_back(Addr & 0xFFFF, Byte);
        else
            entries[at->second].second = Byte;
    });
    std::string text;
    char hex[4];
    for (const auto& [addr, byte] : entries) {
        std::snprintf(hex, sizeof hex, "%02X", byte);
        text += asmtext::Hex4(addr) + "=" + hex + "\r\n";
    }
    return text;
}

std::vector<uint8_t> LinkProgramImage(const TCompiledList& List)
{
    std::vector<uint8_t> image;
    ForEachByte(List, [&](const TCmpInst& Rec, int32_t, uint8_t Byte) {
        const std::string keyword = asmtext::Trim(Rec.Instruct);
        if (!asmtext::EqualNoCase(keyword, "DEFS") && !asmtext::EqualNoCase(keyword, "DS"))
            image.push_back(Byte);
    });
    image.insert(image.end(), 4, 0);
    return image;
}

}  // namespace nb
