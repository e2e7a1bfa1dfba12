// The maker's public keys the updater trusts for signed answers. Built in
// through the CMake setting QU_ANSWER_KEYS: entries "ID:PUBLIC", PUBLIC the
// 128 hex digits of the P-256 point (x then y), ID its first 16 digits.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

using AnswerPublicKey = std::array<std::uint8_t, 64>;

struct AnswerKey {
    std::string id;
    AnswerPublicKey point{};
};

// The key id of a point: the first 16 hex digits of x.
std::string AnswerKeyId(const AnswerPublicKey& point);

// Reads one "ID:PUBLIC" entry; false when malformed or ID is not the point's id.
bool ReadAnswerKey(const std::string& entry, AnswerKey& key);

// The entries built into this program; empty when the build has none.
std::vector<std::string> BuiltInAnswerKeyEntries();

// The built-in keys, or false when an entry is malformed (the build refuses
// those, so this only guards against a hand-made list).
bool BuiltInAnswerKeys(std::vector<AnswerKey>& keys);

// The product family the signed facts must name (QU_ANSWER_PRODUCT).
const char* BuiltInAnswerProduct();
