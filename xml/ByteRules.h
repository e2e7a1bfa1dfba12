// Byte classes and comparisons shared by the parser and the lookups.
#pragma once

#include "xml/XML.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace xml_internal {

// Trimming removes all six ASCII white-space bytes...
inline bool IsTrimmedSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// ...but inside a start tag vertical tab and form feed are ordinary bytes.
inline bool IsTagSeparator(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

inline Span Trim(const char* bytes, Span span)
{
    std::uint32_t begin = span.begin;
    std::uint32_t end = span.begin + span.length;
    while (begin < end && IsTrimmedSpace(bytes[begin])) ++begin;
    while (end > begin && IsTrimmedSpace(bytes[end - 1])) --end;
    return Span{begin, end - begin};
}

// First `c` in bytes[from, end), or null.
inline const char* FindByte(const char* bytes, char c, std::uint32_t from, std::uint32_t end)
{
    return from < end ? static_cast<const char*>(std::memchr(bytes + from, c, end - from)) : nullptr;
}

inline char FoldAsciiCase(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Compares `length` bytes with `name` (zero-terminated), folding only ASCII
// letters; every other byte must be equal.
inline bool EqualsIgnoringAsciiCase(const char* bytes, std::size_t length, const char* name)
{
    for (std::size_t i = 0; i < length; ++i) {
        if (name[i] == '\0' || FoldAsciiCase(bytes[i]) != FoldAsciiCase(name[i])) return false;
    }
    return name[length] == '\0';
}

}  // namespace xml_internal
