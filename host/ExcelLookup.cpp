#include "host/ExcelLookup.h"

namespace {

const RegistryView kViewOrder[] = {RegistryView::Bits64, RegistryView::Bits32};

// The program an entry names, or an empty text.
CString ProgramPath(const ExcelRegistry& registry, const AppPathValue& value)
{
    switch (value.kind) {
    case AppPathValue::Text: return value.text;
    case AppPathValue::ExpandableText: return registry.ExpandEnvironment(value.text);
    case AppPathValue::Absent: break;
    }
    return CString();
}

}  // namespace

int FindExcelBitness(const ExcelRegistry& registry)
{
    for (RegistryView view : kViewOrder) {
        const CString path = ProgramPath(registry, registry.ReadAppPath(view));
        if (path.IsEmpty()) continue;
        const int bitness = registry.ProgramBitness(path);
        if (bitness >= 0) return bitness;
    }
    return -1;
}
