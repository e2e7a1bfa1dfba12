/*
 * Turns a Win32 error code into the text the run log shows. SystemText asks FormatMessageA for the
 * code's message in one language. Win32ErrorText tries US English first, then the system's own
 * choice, and puts the code before the text in decimal or hex.
 */
#include "framework/win32/ErrorText.h"

#include <string>

namespace {

const DWORD kFirstInternetError = 12000;
const DWORD kLastInternetError = 12999;

std::string SystemText(DWORD code, DWORD language)
{
    DWORD flags = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
    HMODULE module = nullptr;
    // WinINet's codes are looked up in wininet.dll, but only when it is already loaded.
    if (code >= kFirstInternetError && code <= kLastInternetError) {
        module = ::GetModuleHandleA("wininet.dll");
        if (module != nullptr) flags |= FORMAT_MESSAGE_FROM_HMODULE;
    }
    char text[512] = {};
    const DWORD length = ::FormatMessageA(flags, module, code, language, text, sizeof text, nullptr);
    // FormatMessageA returns 0 on failure, which leaves an empty text.
    std::string result(text, length);
    // The system's texts end with a line break.
    while (!result.empty() && static_cast<unsigned char>(result.back()) <= ' ') result.pop_back();
    return result;
}

}  // namespace

CString Win32ErrorText(DWORD code)
{
    std::string text = SystemText(code, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
    // Language 0 lets FormatMessageA use its own order of fallbacks.
    if (text.empty()) text = SystemText(code, 0);
    // HRESULT-style codes (trust and certificate errors) read best in hex.
    CString number;
    // For example, 5 prints as 5, and 0x80000001 prints as 0x80000001.
    number.Format(code >= 0x80000000u ? "0x%08lX" : "%lu", static_cast<unsigned long>(code));
    CString result;
    if (text.empty()) {
        result.Format("error %s", number.GetString());
    } else {
        result.Format("error %s (%s)", number.GetString(), text.c_str());
    }
    return result;
}
