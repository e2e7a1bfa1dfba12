/*
 * Implements CString's search and printf-style formatting directly on its std::string bytes.
 */
#include "framework/Text.h"

#include <cstdarg>
#include <cstdio>

int CString::Find(const char* sub, int start) const
{
    // A start equal to the length is allowed: "abc".Find("", 3) returns 3.
    if (sub == nullptr || start < 0 || start > GetLength()) return -1;
    std::size_t at = m_bytes.find(sub, static_cast<std::size_t>(start));
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

void CString::Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list measure;
    va_copy(measure, args);
    // A null buffer only measures; the copy is needed because a va_list can be read once.
    int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length < 0) {
        va_end(args);
        m_bytes.clear();
        return;
    }
    // The extra byte is for the terminator; "%d" of 42 gives length 2, buffer 3, then resize to 2.
    std::string out(static_cast<std::size_t>(length) + 1, '\0');
    std::vsnprintf(&out[0], out.size(), format, args);
    va_end(args);
    out.resize(static_cast<std::size_t>(length));
    m_bytes.swap(out);
}
