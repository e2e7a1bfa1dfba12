/*
 * Keeps parsed elements in raw blocks and constructs each one in place, so an element's address
 * stays the same while the store lives. Add fills the last block and allocates a new one when it
 * is full; the destructor destroys only each block's used slots before freeing it.
 */
#include "xml/Document.h"

#include <algorithm>
#include <new>

namespace xml_internal {

namespace {
constexpr std::size_t kFirstBlockCapacity = 64;
constexpr std::size_t kLargestBlockCapacity = 64 * 1024;
}  // namespace

ElementStore::~ElementStore()
{
    std::allocator<CXML> allocator;
    for (Block& block : m_blocks) {
        for (std::size_t i = 0; i < block.used; ++i) block.elements[i].~CXML();
        allocator.deallocate(block.elements, block.capacity);
    }
}

CXML& ElementStore::Add()
{
    if (m_blocks.empty() || m_blocks.back().used == m_blocks.back().capacity) {
        // Capacities run 64, 128, ... up to 65536, and every later block stays at 65536.
        const std::size_t capacity =
            m_blocks.empty() ? kFirstBlockCapacity : std::min(m_blocks.back().capacity * 2, kLargestBlockCapacity);
        std::allocator<CXML> allocator;
        CXML* elements = allocator.allocate(capacity);
        try {
            m_blocks.push_back(Block{elements, capacity, 0});
        } catch (...) {
            allocator.deallocate(elements, capacity);
            throw;
        }
    }
    Block& block = m_blocks.back();
    CXML* element = new (block.elements + block.used) CXML();
    ++block.used;
    return *element;
}

}  // namespace xml_internal
