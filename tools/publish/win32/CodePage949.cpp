/*
 * Converts UTF-8 to code page 949 through UTF-16 with the Windows conversion calls. Each
 * conversion runs twice, first to measure and then to write. Invalid UTF-8 fails through
 * MB_ERR_INVALID_CHARS. A character the code page lacks sets the lossy flag and fails too, so
 * cp949 is assigned only when nothing was lost.
 */
#include "tools/publish/CodePage949.h"

#include <windows.h>

#include <string>

namespace {

const UINT kCodePage949 = 949;

}  // namespace

bool Utf8ToCodePage949(const std::string& utf8, std::string& cp949)
{
    // Empty input is answered here because both calls return 0 for a zero length, and 0 reads as
    // failure below.
    if (utf8.empty()) {
        cp949.clear();
        return true;
    }
    const int length = static_cast<int>(utf8.size());
    // A null buffer makes the call return only the UTF-16 length needed.
    const int wide = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), length, nullptr, 0);
    if (wide <= 0) return false;
    std::wstring text(static_cast<std::size_t>(wide), L'\0');
    ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), length, text.data(), wide);
    // No best fit: a character the code page lacks must refuse, never become a look-alike.
    BOOL lossy = FALSE;
    // lossy is set when a default character had to stand in for one the code page lacks.
    const int bytes = ::WideCharToMultiByte(kCodePage949, WC_NO_BEST_FIT_CHARS, text.data(), wide, nullptr, 0,
                                            nullptr, &lossy);
    if (bytes <= 0 || lossy) return false;
    std::string converted(static_cast<std::size_t>(bytes), '\0');
    ::WideCharToMultiByte(kCodePage949, WC_NO_BEST_FIT_CHARS, text.data(), wide, converted.data(), bytes, nullptr,
                          &lossy);
    // Checked again after the writing call, which reports lossy on its own.
    if (lossy) return false;
    cp949 = converted;
    return true;
}
