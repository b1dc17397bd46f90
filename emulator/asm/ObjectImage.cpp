#include "ObjectImage.h"

#include "AsmText.h"

#include <algorithm>

bool BuildObjectImage(const TCompiledList& List, TObjectImage& Image, std::string& Error) {
    int64_t Low = 0x10000;
    int64_t High = -1;  // one past the last byte
    for (const TCmpInst* Rec : List.Items()) {
        if (Rec->ByteCnt == 0) continue;
        // In 64 bits: an address near the top of the 32-bit range must not wrap past the check.
        if (Rec->Addr < 0 || int64_t{Rec->Addr} + Rec->ByteCnt > 0x10000) {
            Error = "Address out of range [0000..FFFF]: " + asmtext::Hex4(Rec->Addr) + " at line " +
                    std::to_string(Rec->OrigLine) + (Rec->OrigFile.empty() ? "" : " of " + Rec->OrigFile) + ": " +
                    asmtext::Trim(Rec->OrigCmd);
            return false;
        }
        Low = std::min<int64_t>(Low, Rec->Addr);
        High = std::max<int64_t>(High, int64_t{Rec->Addr} + Rec->ByteCnt);
    }
    Image = TObjectImage{};
    if (High < 0) return true;
    Image.Origin = static_cast<int32_t>(Low);
    Image.Bytes.assign(static_cast<size_t>(High - Low), 0);
    // Records in order: where an ORG went back, the later bytes win.
    for (const TCmpInst* Rec : List.Items())
        for (int32_t I = 0; I < Rec->ByteCnt; ++I) Image.Bytes[static_cast<size_t>(Rec->Addr - Low + I)] = Rec->Bytes[I];
    return true;
}
