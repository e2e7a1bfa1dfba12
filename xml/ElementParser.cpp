#include "xml/ElementParser.h"

#include "xml/ByteRules.h"
#include "xml/TagReader.h"

#include <cstring>

namespace xml_internal {

namespace {

constexpr std::uint32_t kNone = EndTagIndex::kNone;
constexpr char kCdataMarker[] = "<![CDATA[";
constexpr std::uint32_t kCdataMarkerLength = sizeof kCdataMarker - 1;

std::uint32_t At(const char* bytes, const char* p)
{
    return static_cast<std::uint32_t>(p - bytes);
}

// Where parsing starts: after a leading "<?...?>" (or after the line feed
// that comes first), else at the first '<'.
std::uint32_t SkipDeclaration(const char* bytes, std::uint32_t length)
{
    const char* open = FindByte(bytes, '<', 0, length);
    if (open == nullptr) return length;
    const std::uint32_t at = At(bytes, open);
    if (at + 1 >= length || bytes[at + 1] != '?') return at;
    for (std::uint32_t i = at + 2; i < length; ++i) {
        if (bytes[i] == '\n') return i + 1;
        if (bytes[i] == '?' && i + 1 < length && bytes[i + 1] == '>') return i + 2;
    }
    return length;
}

}  // namespace

ElementParser::ElementParser(Document& document)
    : m_document(document),
      m_bytes(document.bytes.data()),
      m_length(static_cast<std::uint32_t>(document.bytes.size())),
      m_endTags(m_bytes, m_length),
      m_startTags(document)
{
}

void ElementParser::ParseRoot(CXML& root)
{
    ParseElement(root, m_length, SkipDeclaration(m_bytes, m_length), 0);
}

std::uint32_t ElementParser::ParseElement(CXML& element, std::uint32_t end, std::uint32_t position, int depth)
{
    const Tag tag = ReadTag(m_bytes, position, end);
    const Span tagText = Trim(m_bytes, tag.text);
    if (tagText.length == 0) return tag.after;

    element.m_firstAttribute = static_cast<std::uint32_t>(m_document.attributes.size());
    element.m_name = m_startTags.Split(tagText);
    element.m_attributeCount = static_cast<std::uint32_t>(m_document.attributes.size()) - element.m_firstAttribute;
    if (tag.selfClosing || tag.after == end) return tag.after;

    const std::uint32_t close = m_endTags.Find(element.m_name, tag.after, end);
    const std::uint32_t contentEnd = close == kNone ? end : close;
    element.m_text = UnwrapCdata(Trim(m_bytes, Span{tag.after, contentEnd - tag.after}));
    // Unclosed: the text runs to the end and holds no children.
    if (close == kNone) return end;

    if (depth < CXML::kMaxDepth) ParseChildren(element, depth);
    // The caller goes on at the end tag's '>'.
    return close + element.m_name.length + 2;
}

// Children come from the element's own text (after CDATA unwrapping), so
// markup inside a CDATA section does make children.
void ElementParser::ParseChildren(CXML& element, int depth)
{
    const std::uint32_t end = element.m_text.begin + element.m_text.length;
    const std::size_t firstOpen = m_openChildren.size();
    std::uint32_t i = element.m_text.begin;
    while (const char* open = FindByte(m_bytes, '<', i, end)) {
        i = At(m_bytes, open);
        // An end tag that no child consumed starts no child.
        if (i + 1 < end && m_bytes[i + 1] == '/') {
            ++i;
            continue;
        }
        CXML& child = m_document.elements.Add();
        child.m_document = &m_document;
        m_openChildren.push_back(&child);
        const std::uint32_t next = ParseElement(child, end, i, depth + 1);
        if (next <= i || next == end) break;
        i = next;
    }
    element.m_firstChild = static_cast<std::uint32_t>(m_document.children.size());
    element.m_childCount = static_cast<std::uint32_t>(m_openChildren.size() - firstOpen);
    m_document.children.insert(m_document.children.end(), m_openChildren.begin() + firstOpen, m_openChildren.end());
    m_openChildren.resize(firstOpen);
}

// When the first '<' of the content opens a CDATA section, the text becomes
// that section's content up to the first "]]" (or the end), untrimmed.
Span ElementParser::UnwrapCdata(Span content)
{
    const std::uint32_t end = content.begin + content.length;
    const char* open = FindByte(m_bytes, '<', content.begin, end);
    if (open == nullptr) return content;
    const std::uint32_t at = At(m_bytes, open);
    if (end - at < kCdataMarkerLength || std::memcmp(open, kCdataMarker, kCdataMarkerLength) != 0) return content;
    const std::uint32_t from = at + kCdataMarkerLength;
    const std::uint32_t brackets = FindBracketsFrom(from);
    const std::uint32_t stop = (brackets != kNone && std::uint64_t{brackets} + 2 <= end) ? brackets : end;
    return Span{from, stop - from};
}

std::uint32_t ElementParser::FindBracketsFrom(std::uint32_t from)
{
    const bool stillValid = m_bracketsSearchedFrom != kNone && (m_bracketsAt == kNone || m_bracketsAt >= from);
    if (stillValid) return m_bracketsAt;
    m_bracketsSearchedFrom = from;
    m_bracketsAt = kNone;
    for (const char* b = FindByte(m_bytes, ']', from, m_length); b != nullptr;
         b = FindByte(m_bytes, ']', At(m_bytes, b) + 1, m_length)) {
        if (b[1] == ']') {  // past the last byte lies the string's terminating zero
            m_bracketsAt = At(m_bytes, b);
            break;
        }
    }
    return m_bracketsAt;
}

}  // namespace xml_internal
