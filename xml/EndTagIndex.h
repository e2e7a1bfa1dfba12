// Finds the next end tag "</NAME>" of an element in time that does not grow
// with the depth of nesting or the length of the rest of the document.
#pragma once

#include "xml/XML.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace xml_internal {

class EndTagIndex {
public:
    static constexpr std::uint32_t kNone = UINT32_MAX;

    // Indexes every end tag of the text once.
    EndTagIndex(const char* bytes, std::uint32_t length);

    // Position of the first "</" name ">" that starts at or after `from` and
    // ends before `end`, or kNone. `from` must never decrease from one call
    // to the next: the parser asks in document order.
    std::uint32_t Find(Span name, std::uint32_t from, std::uint32_t end);

private:
    // Every "</" that no '>' separates from the next '>' starts an end tag
    // ending there; such end tags form a group and each is one level, the
    // shortest being level 1. A name holding "</" n times is level n + 1.
    // Levels up to kLevels are indexed by their own name; deeper ones (only
    // names with many "</") by their level kLevels part, then compared.
    static constexpr std::uint32_t kLevels = 16;

    struct Entry {
        std::uint32_t closeAt;  // position of the group's '>'
        std::uint32_t next;     // next entry with the same key
    };
    struct Slot {
        std::uint64_t key;
        std::uint32_t first;  // first entry not yet passed by the searches
        std::uint32_t last;
    };

    static std::uint32_t IndexedPart(const char* bytes, Span name);
    void IndexGroup(const std::uint32_t* starts, std::uint32_t count, std::uint32_t closeAt);
    void AddEntry(std::uint64_t key, std::uint32_t closeAt);
    Slot* Lookup(std::uint64_t key);
    Slot& Insert(std::uint64_t key);
    void Grow();

    const char* m_bytes;
    std::vector<Entry> m_entries;  // in document order
    std::vector<Slot> m_slots;     // open addressing; free while `last` is kNone
    std::size_t m_used = 0;
};

}  // namespace xml_internal
