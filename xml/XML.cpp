/*
 * Parse copies the zero-terminated text into a Document that the root owns, and ElementParser
 * fills the tree from it. Every element then reads its name and text as spans of that copy, and
 * its children and attributes as runs in the Document's shared vectors. Name lookups ignore only
 * ASCII letter case.
 */
#include "xml/XML.h"

#include "framework/Exceptions.h"
#include "xml/ByteRules.h"
#include "xml/Document.h"
#include "xml/ElementParser.h"

#include <cstring>
#include <new>

using xml_internal::Document;
using xml_internal::Span;

CXML::CXML() = default;
CXML::~CXML() = default;

bool CXML::Parse(const char* text)
{
    // Everything is reset first, so a null text leaves an empty root rather than the previous
    // tree.
    m_ownedDocument.reset();
    m_document = nullptr;
    m_name = Span{};
    m_text = Span{};
    m_attributeCount = 0;
    m_childCount = 0;
    if (text == nullptr) return false;

    const std::size_t length = std::strlen(text);
    // Positions are 32-bit; only a 64-bit build could be handed more.
    if (length >= UINT32_MAX) throw std::bad_alloc();
    m_ownedDocument.reset(new Document);
    m_document = m_ownedDocument.get();
    m_ownedDocument->bytes.assign(text, length);
    xml_internal::ElementParser(*m_ownedDocument).ParseRoot(*this);
    return true;
}

const CXML* CXML::FindChild(const char* name) const
{
    if (name == nullptr) throw CFailureException("CXML::FindChild: null name");
    // The order is this element, then every direct child, then each child's whole subtree before
    // the next child's. So a deep match under the first child wins over a shallow one under the
    // second.
    if (NameMatches(name)) return this;
    for (std::uint32_t i = 0; i < m_childCount; ++i) {
        const CXML* child = m_document->children[m_firstChild + i];
        if (child->NameMatches(name)) return child;
    }
    for (std::uint32_t i = 0; i < m_childCount; ++i) {
        if (const CXML* found = m_document->children[m_firstChild + i]->FindChild(name)) return found;
    }
    return nullptr;
}

CString CXML::GetChildText(const char* name) const
{
    if (name == nullptr) throw CFailureException("CXML::GetChildText: null name");
    const CXML* found = FindChild(name);
    // A missing child and an empty text both give an empty CString.
    return found ? found->GetText() : CString();
}

const char* CXML::GetAttribute(const char* name) const
{
    if (name == nullptr) throw CFailureException("CXML::GetAttribute: null name");
    for (int i = 0; i < GetAttributeCount(); ++i) {
        const char* attributeName = GetAttributeName(i);
        // Names are stored zero-terminated, so strlen gives their length. The first match in tag
        // order wins over any later duplicate.
        if (xml_internal::EqualsIgnoringAsciiCase(attributeName, std::strlen(attributeName), name)) {
            return GetAttributeValue(i);
        }
    }
    return nullptr;
}

CString CXML::GetName() const { return Bytes(m_name); }
CString CXML::GetText() const { return Bytes(m_text); }
int CXML::GetChildCount() const { return static_cast<int>(m_childCount); }

const CXML* CXML::GetChild(int index) const
{
    if (index < 0 || index >= GetChildCount()) throw CInvalidArgException("CXML::GetChild: index out of range");
    return m_document->children[m_firstChild + index];
}

int CXML::GetAttributeCount() const { return static_cast<int>(m_attributeCount); }

const char* CXML::GetAttributeName(int index) const
{
    if (index < 0 || index >= GetAttributeCount()) throw CInvalidArgException("CXML::GetAttributeName: index out of range");
    return m_document->attributeBytes.c_str() + m_document->attributes[m_firstAttribute + index].name;
}

const char* CXML::GetAttributeValue(int index) const
{
    if (index < 0 || index >= GetAttributeCount()) throw CInvalidArgException("CXML::GetAttributeValue: index out of range");
    return m_document->attributeBytes.c_str() + m_document->attributes[m_firstAttribute + index].value;
}

CString CXML::Bytes(Span span) const
{
    // An empty span returns early, because an unparsed element has no document to point into.
    if (span.length == 0) return CString();
    return CString(m_document->bytes.data() + span.begin, span.length);
}

bool CXML::NameMatches(const char* name) const
{
    // An empty name never touches the document, which a root given a null text lacks. An empty
    // element name matches only an empty search name.
    const char* bytes = m_name.length ? m_document->bytes.data() + m_name.begin : "";
    return xml_internal::EqualsIgnoringAsciiCase(bytes, m_name.length, name);
}
