// CString: the byte string every layer of the program passes around.
// Bytes are in the process's ANSI code page; nothing here converts them.
#pragma once

#include <cstddef>
#include <string>

class CString {
public:
    CString() = default;
    CString(const char* text) : m_bytes(text ? text : "") {}
    CString(const char* bytes, std::size_t length) : m_bytes(bytes, length) {}
    CString(std::string bytes) : m_bytes(std::move(bytes)) {}

    operator const char*() const { return m_bytes.c_str(); }
    const char* GetString() const { return m_bytes.c_str(); }
    const std::string& Bytes() const { return m_bytes; }

    int GetLength() const { return static_cast<int>(m_bytes.size()); }
    bool IsEmpty() const { return m_bytes.empty(); }
    void Empty() { m_bytes.clear(); }

    // Position of the first occurrence of sub at or after start, or -1.
    int Find(const char* sub, int start = 0) const;

    // printf-style formatting into this string.
    void Format(const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
        ;

    CString& operator+=(const CString& more) { m_bytes += more.m_bytes; return *this; }
    CString& operator+=(char byte) { m_bytes += byte; return *this; }

    friend bool operator==(const CString& a, const CString& b) { return a.m_bytes == b.m_bytes; }
    friend bool operator!=(const CString& a, const CString& b) { return !(a == b); }
    friend bool operator==(const CString& a, const char* b) { return a.m_bytes == (b ? b : ""); }
    friend bool operator!=(const CString& a, const char* b) { return !(a == b); }

private:
    std::string m_bytes;
};
