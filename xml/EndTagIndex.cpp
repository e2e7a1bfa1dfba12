#include "xml/EndTagIndex.h"

#include "xml/ByteRules.h"

#include <cstring>

namespace xml_internal {

namespace {

std::uint64_t HashName(const char* bytes, std::uint32_t length)
{
    std::uint64_t hash = 14695981039346656037ULL ^ length;
    for (std::uint32_t i = 0; i < length; ++i) {
        hash ^= static_cast<unsigned char>(bytes[i]);
        hash *= 1099511628211ULL;
    }
    return hash;
}

std::size_t SlotIndex(std::uint64_t key, std::size_t mask)
{
    key ^= key >> 33;
    key *= 0xff51afd7ed558ccdULL;
    key ^= key >> 33;
    return static_cast<std::size_t>(key) & mask;
}

}  // namespace

EndTagIndex::EndTagIndex(const char* bytes, std::uint32_t length)
    : m_bytes(bytes), m_slots(64, Slot{0, kNone, kNone})
{
    // A ring of the starts of the group's last kLevels end tags.
    std::uint32_t starts[kLevels];
    std::uint32_t i = 0;
    while (const char* open = FindByte(bytes, '<', i, length)) {
        const std::uint32_t start = static_cast<std::uint32_t>(open - bytes);
        if (start + 1 >= length || bytes[start + 1] != '/') {
            i = start + 1;
            continue;
        }
        const char* close = FindByte(bytes, '>', start + 2, length);
        if (close == nullptr) break;  // no end tag can end after this point
        const std::uint32_t closeAt = static_cast<std::uint32_t>(close - bytes);
        std::uint32_t count = 0;
        starts[count++] = start;
        for (const char* lt = FindByte(bytes, '<', start + 1, closeAt); lt != nullptr;
             lt = FindByte(bytes, '<', static_cast<std::uint32_t>(lt - bytes) + 1, closeAt)) {
            if (lt[1] == '/') starts[count++ % kLevels] = static_cast<std::uint32_t>(lt - bytes);
        }
        IndexGroup(starts, count, closeAt);
        i = closeAt + 1;
    }
}

// Offset within the name where its indexed part begins: all of it, unless it
// holds "</" kLevels times or more; then just after the kLevels-th last one.
std::uint32_t EndTagIndex::IndexedPart(const char* bytes, Span name)
{
    std::uint32_t after[kLevels];  // a ring of the last kLevels
    std::uint32_t count = 0;
    for (std::uint32_t i = 0; i + 1 < name.length; ++i) {
        if (bytes[name.begin + i] == '<' && bytes[name.begin + i + 1] == '/') after[count++ % kLevels] = i + 2;
    }
    return count < kLevels ? 0 : after[count % kLevels];
}

void EndTagIndex::IndexGroup(const std::uint32_t* starts, std::uint32_t count, std::uint32_t closeAt)
{
    for (std::uint32_t slot = 0; slot < count && slot < kLevels; ++slot) {
        const std::uint32_t nameBegin = starts[slot] + 2;
        AddEntry(HashName(m_bytes + nameBegin, closeAt - nameBegin), closeAt);
    }
}

void EndTagIndex::AddEntry(std::uint64_t key, std::uint32_t closeAt)
{
    Slot& slot = Insert(key);
    const std::uint32_t entry = static_cast<std::uint32_t>(m_entries.size());
    m_entries.push_back(Entry{closeAt, kNone});
    if (slot.first == kNone) {
        slot.first = entry;
    } else {
        m_entries[slot.last].next = entry;
    }
    slot.last = entry;
}

// A slot is free while its `last` is kNone; `first` becomes kNone again once
// the searches have passed its whole chain.
EndTagIndex::Slot* EndTagIndex::Lookup(std::uint64_t key)
{
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t at = SlotIndex(key, mask);; at = (at + 1) & mask) {
        Slot& slot = m_slots[at];
        if (slot.last == kNone) return nullptr;
        if (slot.key == key) return &slot;
    }
}

EndTagIndex::Slot& EndTagIndex::Insert(std::uint64_t key)
{
    if ((m_used + 1) * 2 > m_slots.size()) Grow();
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t at = SlotIndex(key, mask);; at = (at + 1) & mask) {
        Slot& slot = m_slots[at];
        if (slot.last == kNone) {
            slot.key = key;
            ++m_used;
            return slot;
        }
        if (slot.key == key) return slot;
    }
}

void EndTagIndex::Grow()
{
    std::vector<Slot> old(m_slots.size() * 2, Slot{0, kNone, kNone});
    old.swap(m_slots);
    const std::size_t mask = m_slots.size() - 1;
    for (const Slot& slot : old) {
        if (slot.last == kNone) continue;
        std::size_t at = SlotIndex(slot.key, mask);
        while (m_slots[at].last != kNone) at = (at + 1) & mask;
        m_slots[at] = slot;
    }
}

std::uint32_t EndTagIndex::Find(Span name, std::uint32_t from, std::uint32_t end)
{
    const std::uint32_t part = IndexedPart(m_bytes, name);
    Slot* slot = Lookup(HashName(m_bytes + name.begin + part, name.length - part));
    if (slot == nullptr) return kNone;

    // Entries ending before from + 2 are end tags that start before `from`;
    // since `from` never decreases, no later search needs them.
    const std::uint64_t passed = std::uint64_t{from} + 2;
    while (slot->first != kNone && m_entries[slot->first].closeAt < passed) slot->first = m_entries[slot->first].next;

    const std::uint64_t earliestClose = std::uint64_t{from} + name.length + 2;
    for (std::uint32_t entry = slot->first; entry != kNone; entry = m_entries[entry].next) {
        const std::uint32_t closeAt = m_entries[entry].closeAt;
        if (closeAt >= end) return kNone;
        if (closeAt < earliestClose) continue;
        // The key matched; only the bytes tell this very name from a hash
        // collision or from a name sharing its indexed part.
        const std::uint32_t start = closeAt - name.length - 2;
        if (m_bytes[start] == '<' && m_bytes[start + 1] == '/' &&
            std::memcmp(m_bytes + start + 2, m_bytes + name.begin, name.length) == 0) {
            return start;
        }
    }
    return kNone;
}

}  // namespace xml_internal
