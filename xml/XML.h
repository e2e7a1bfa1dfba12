// CXML: one element of a parsed XML document; the document is its root.
//
// A small, tolerant reader for the update server's answers: it never rejects
// input, and malformed text simply yields a tree in which lookups fail.
// Texts are byte strings; no code-page conversion happens anywhere.
#pragma once

#include "framework/Text.h"

#include <cstdint>
#include <memory>

namespace xml_internal {
class ElementParser;
struct Document;

// A piece of the document's bytes.
struct Span {
    std::uint32_t begin = 0;
    std::uint32_t length = 0;
};
}  // namespace xml_internal

class CXML {
public:
    // Elements nested deeper than this keep their name, attributes and text
    // but get no children, so no document can exhaust the stack.
    static constexpr int kMaxDepth = 256;

    CXML();
    ~CXML();
    CXML(const CXML&) = delete;
    CXML& operator=(const CXML&) = delete;

    // Replaces everything this element held. False only for a null text.
    bool Parse(const char* text);

    // This element if its name matches, else the first matching direct child,
    // else the first match inside each child's subtree in order; or null.
    // Names match without regard to ASCII letter case.
    const CXML* FindChild(const char* name) const;
    // Text of the element FindChild(name) finds; empty when there is none.
    CString GetChildText(const char* name) const;
    // Value of this element's first attribute with that name, or null.
    const char* GetAttribute(const char* name) const;

    CString GetName() const;
    CString GetText() const;
    int GetChildCount() const;
    const CXML* GetChild(int index) const;

    // Attributes in document order, duplicates kept (used by xmldump).
    int GetAttributeCount() const;
    const char* GetAttributeName(int index) const;
    const char* GetAttributeValue(int index) const;

private:
    friend class xml_internal::ElementParser;

    CString Bytes(xml_internal::Span span) const;
    bool NameMatches(const char* name) const;

    // Set only on the root; children share the root's document.
    std::unique_ptr<xml_internal::Document> m_ownedDocument;
    const xml_internal::Document* m_document = nullptr;

    xml_internal::Span m_name;
    xml_internal::Span m_text;
    std::uint32_t m_firstAttribute = 0;
    std::uint32_t m_attributeCount = 0;
    std::uint32_t m_firstChild = 0;
    std::uint32_t m_childCount = 0;
};
