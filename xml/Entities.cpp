/*
 * Copies the bytes between '&' characters unchanged. At each '&' it tries the table's names in
 * order: the first full match is replaced by its character and skipped. Otherwise only the '&' is
 * written, and the scan resumes right after it.
 */
#include "xml/Entities.h"

#include <cstring>

namespace xml_internal {

namespace {

struct Entity {
    const char* name;  // after the '&'
    std::size_t length;
    char replacement;
};

// Compared in this order.
const Entity kEntities[] = {
    {"quot;", 5, '"'},
    {"apos;", 5, '\''},
    {"lt;", 3, '<'},
    {"gt;", 3, '>'},
    {"amp;", 4, '&'},
};

}  // namespace

void AppendDecodedEntities(const char* value, std::size_t length, std::string& out)
{
    std::size_t i = 0;
    while (i < length) {
        const void* amp = std::memchr(value + i, '&', length - i);
        const std::size_t at = amp ? static_cast<std::size_t>(static_cast<const char*>(amp) - value) : length;
        out.append(value + i, at - i);
        if (at == length) return;
        i = at + 1;
        // For "&foo;" only the '&' is written here, and "foo;" is copied unchanged on the next
        // pass.
        char replacement = '&';
        for (const Entity& entity : kEntities) {
            if (length - i >= entity.length && std::memcmp(value + i, entity.name, entity.length) == 0) {
                replacement = entity.replacement;
                i += entity.length;
                break;
            }
        }
        out.push_back(replacement);
    }
}

}  // namespace xml_internal
