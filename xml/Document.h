// Storage behind a parsed tree, owned by the root element.
#pragma once

#include "xml/XML.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace xml_internal {

// Offsets of a zero-terminated name and value in Document::attributeBytes.
struct Attribute {
    std::uint32_t name;
    std::uint32_t value;
};

// Elements in blocks that double in size: addresses stay stable, there are
// few allocations however many elements a document has, and memory is only
// touched as elements are added.
class ElementStore {
public:
    ElementStore() = default;
    ~ElementStore();
    ElementStore(const ElementStore&) = delete;
    ElementStore& operator=(const ElementStore&) = delete;

    CXML& Add();

private:
    struct Block {
        CXML* elements;
        std::size_t capacity;
        std::size_t used;
    };
    std::vector<Block> m_blocks;
};

struct Document {
    // The parsed text. Every element's name and text is a piece of it, so
    // texts are never copied from level to level.
    std::string bytes;
    // Every element below the root.
    ElementStore elements;
    // Each element's children and attributes lie together, in document order.
    std::vector<const CXML*> children;
    std::vector<Attribute> attributes;
    // Attribute names and decoded values (they are not pieces of the text).
    std::string attributeBytes;
};

}  // namespace xml_internal
