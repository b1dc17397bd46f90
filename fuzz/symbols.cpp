// Symbol files ("name=value" lines) as a project loads them.
#include "AsmLabels.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    TLabelTable labels;
    labels.SetText(std::string_view(reinterpret_cast<const char*>(Data), Size));
    for (size_t i = 0; i < labels.Count(); ++i)
        if (labels.GetLabel(labels.Name(i)) != labels.Value(i))
            __builtin_trap();  // a stored name that does not find its own value
    TLabelTable again;
    again.SetText(labels.Text());
    return 0;
}
