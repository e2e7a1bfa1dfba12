/*
 * Scans forward from the first '<' at or after `position`, taking each quoted run as one step so
 * that a '>' or "/>" inside it cannot end the tag. The first unquoted "/>" or '>' ends the tag.
 * With no '<', the tag is empty and lies at `end`.
 */
#include "xml/TagReader.h"

#include "xml/ByteRules.h"

namespace xml_internal {

Tag ReadTag(const char* bytes, std::uint32_t position, std::uint32_t end)
{
    Tag tag;
    const char* open = FindByte(bytes, '<', position, end);
    if (open == nullptr) {
        tag.text = Span{end, 0};
        tag.after = end;
        return tag;
    }
    const std::uint32_t begin = static_cast<std::uint32_t>(open - bytes) + 1;
    std::uint32_t i = begin;
    while (i < end) {
        const char c = bytes[i];
        if (c == '"' || c == '\'') {
            const char* close = FindByte(bytes, c, i + 1, end);
            if (close == nullptr) break;
            i = static_cast<std::uint32_t>(close - bytes) + 1;
        } else if (c == '/' && i + 1 < end && bytes[i + 1] == '>') {
            tag.text = Span{begin, i - begin};
            tag.selfClosing = true;
            tag.after = i + 2;
            return tag;
        } else if (c == '>') {
            tag.text = Span{begin, i - begin};
            tag.after = i + 1;
            return tag;
        } else {
            ++i;
        }
    }
    tag.text = Span{begin, end - begin};
    tag.after = end;
    return tag;
}

}  // namespace xml_internal
