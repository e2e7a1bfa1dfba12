/*
 * Parses the built-in answer keys from "ID:PUBLIC" entries, accepting an entry only when its ID
 * matches the one derived from its point.
 */
#include "net/AnswerKeys.h"

#include "net/SignedAnswer.h"

std::string AnswerKeyId(const AnswerPublicKey& point)
{
    // Each byte yields two hex digits, so kKeyIdLength digits take that many halved bytes from the
    // front of x.
    return HexText(point.data(), kKeyIdLength / 2);
}

bool ReadAnswerKey(const std::string& entry, AnswerKey& key)
{
    const std::size_t colon = entry.find(':');
    if (colon == std::string::npos) return false;
    AnswerKey read;
    if (!ReadHex(std::string_view(entry).substr(colon + 1), read.point.data(), read.point.size())) return false;
    read.id = entry.substr(0, colon);
    // A mistyped ID, or one paired with the wrong point, rejects the entry.
    if (read.id != AnswerKeyId(read.point)) return false;
    key = read;
    return true;
}

bool BuiltInAnswerKeys(std::vector<AnswerKey>& keys)
{
    keys.clear();
    for (const std::string& entry : BuiltInAnswerKeyEntries()) {
        AnswerKey key;
        // One bad entry fails the whole list, and keys is left holding the entries read before it.
        if (!ReadAnswerKey(entry, key)) return false;
        keys.push_back(key);
    }
    return true;
}
