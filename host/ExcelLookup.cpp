#include "host/ExcelLookup.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <string>

namespace {

const RegistryView kViewOrder[] = {RegistryView::Bits64, RegistryView::Bits32};

// Every occurrence of the variable token (ASCII, in any letter case) in text
// replaced. A '%' is never the second byte of a double-byte character, nor
// is any byte of an ASCII token, so no match starts or ends inside one.
void ReplaceToken(std::string& text, const std::string& token, const std::string& with)
{
    const auto sameLetter = [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    };
    for (std::size_t at = 0; at + token.size() <= text.size();) {
        if (std::equal(token.begin(), token.end(), text.begin() + static_cast<std::ptrdiff_t>(at), sameLetter)) {
            text.replace(at, token.size(), with);
            at += with.size();
        } else {
            ++at;
        }
    }
}

// A 32-bit process on 64-bit Windows expands %ProgramFiles% to the 32-bit
// program folder, but an entry of the 64-bit view means the 64-bit one,
// which %ProgramW6432% names. 32-bit Windows has no such variable: the
// expansion fails there and the 32-bit view, the same key, decides.
CString In64BitProgramFolders(const CString& text)
{
    std::string out = text.Bytes();
    ReplaceToken(out, "%ProgramFiles%", "%ProgramW6432%");
    ReplaceToken(out, "%CommonProgramFiles%", "%CommonProgramW6432%");
    return CString(out);
}

// The program an entry names, or an empty text.
CString ProgramPath(const ExcelRegistry& registry, RegistryView view, const AppPathValue& value)
{
    switch (value.kind) {
    case AppPathValue::Text: return value.text;
    case AppPathValue::ExpandableText:
        return registry.ExpandEnvironment(view == RegistryView::Bits64 ? In64BitProgramFolders(value.text)
                                                                       : value.text);
    case AppPathValue::Absent: break;
    }
    return CString();
}

}  // namespace

int FindExcelBitness(const ExcelRegistry& registry)
{
    for (RegistryView view : kViewOrder) {
        const CString path = ProgramPath(registry, view, registry.ReadAppPath(view));
        if (path.IsEmpty()) continue;
        const int bitness = registry.ProgramBitness(path);
        if (bitness >= 0) return bitness;
    }
    return -1;
}
