// Splits a start tag's text into the element name and its attributes.
#pragma once

#include "xml/Document.h"

#include <cstdint>
#include <string>

namespace xml_internal {

class StartTagSplitter {
public:
    explicit StartTagSplitter(Document& document) : m_document(document) {}

    // Appends the attributes of the trimmed tag text to the document and
    // returns the element name: the first word, exactly as written.
    Span Split(Span tag);

private:
    void AddAttribute(const char* quoted, std::uint32_t length);

    Document& m_document;
    // Working values of one split, kept to reuse their buffers.
    std::string m_token;
    std::string m_pendingName;
    // Where m_pendingName was stored, so that further values stored under the
    // same name do not copy it again (that could grow without bound).
    bool m_pendingNameStored = false;
    std::uint32_t m_pendingNameOffset = 0;
};

}  // namespace xml_internal
