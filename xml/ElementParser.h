// Builds the element tree from a document's text.
#pragma once

#include "xml/Document.h"
#include "xml/EndTagIndex.h"
#include "xml/StartTag.h"

#include <cstdint>
#include <vector>

namespace xml_internal {

class ElementParser {
public:
    explicit ElementParser(Document& document);

    // Fills the root from the whole text: the declaration is skipped and
    // everything after the root element's end tag is ignored.
    void ParseRoot(CXML& root);

private:
    // Parses the element whose tag is at the next '<' at or after
    // `position` within bytes[0, end); returns where the caller's scan goes on.
    std::uint32_t ParseElement(CXML& element, std::uint32_t end, std::uint32_t position, int depth);
    void ParseChildren(CXML& element, int depth);
    Span UnwrapCdata(Span content);
    std::uint32_t FindBracketsFrom(std::uint32_t from);

    Document& m_document;
    const char* m_bytes;
    std::uint32_t m_length;
    EndTagIndex m_endTags;
    StartTagSplitter m_startTags;
    // Children of the elements being parsed, innermost last; each element
    // moves its own to the document when it is complete.
    std::vector<const CXML*> m_openChildren;
    // Last search for "]]": where it started and what it found. Like end
    // tags, these searches come in document order.
    std::uint32_t m_bracketsSearchedFrom = EndTagIndex::kNone;
    std::uint32_t m_bracketsAt = EndTagIndex::kNone;
};

}  // namespace xml_internal
