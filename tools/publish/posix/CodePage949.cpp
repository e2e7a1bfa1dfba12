/*
 * Converts UTF-8 to code page 949 with iconv. Any byte sequence that is invalid or has no
 * equivalent makes it return false; the output string is assigned only after a full conversion.
 */
#include "tools/publish/CodePage949.h"

#include <iconv.h>

#include <memory>

namespace {

struct IconvClose {
    void operator()(void* converter) const { iconv_close(static_cast<iconv_t>(converter)); }
};

}  // namespace

bool Utf8ToCodePage949(const std::string& utf8, std::string& cp949)
{
    const iconv_t opened = iconv_open("CP949", "UTF-8");
    if (opened == reinterpret_cast<iconv_t>(-1)) return false;
    const std::unique_ptr<void, IconvClose> converter(opened);
    // iconv advances non-const pointers, so it converts a copy.
    std::string input = utf8;
    std::string output(utf8.size() * 2 + 1, '\0');  // no character grows in code page 949
    char* in = input.data();
    char* out = output.data();
    std::size_t inLeft = input.size();
    std::size_t outLeft = output.size();
    // iconv returns -1 on invalid or unconvertible input, and a nonzero inLeft means the input was
    // not used up.
    if (iconv(opened, &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1) || inLeft != 0) return false;
    output.resize(output.size() - outLeft);
    cp949 = output;
    return true;
}
