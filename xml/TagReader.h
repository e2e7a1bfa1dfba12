// Reads one tag: the bytes between '<' and the closing '>' or "/>".
#pragma once

#include "xml/XML.h"

#include <cstdint>

namespace xml_internal {

struct Tag {
    Span text;                 // without '<' and the closing '>' or "/>"
    bool selfClosing = false;  // closed by "/>"
    std::uint32_t after = 0;   // position after the tag
};

// Reads the tag at the next '<' at or after `position`, within bytes[0, end).
// Quoted values may hold '>' and "/>"; an unterminated quote or tag runs to
// the end.
Tag ReadTag(const char* bytes, std::uint32_t position, std::uint32_t end);

}  // namespace xml_internal
