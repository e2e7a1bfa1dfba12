// Collects the update-check answer as it arrives in pieces.
#pragma once

#include "framework/Text.h"

#include <cstddef>
#include <string>

class AnswerText {
public:
    explicit AnswerText(std::size_t limitBytes) : m_limit(limitBytes) {}

    // Adds a piece of length bytes. Its text ends at its first zero byte, but
    // every byte counts. False once more than the limit has arrived; the text
    // is then no longer extended.
    bool Append(const char* piece, std::size_t length);

    std::size_t BytesRead() const { return m_bytesRead; }
    bool Exceeded() const { return m_bytesRead > m_limit; }
    CString Text() const { return CString(m_text); }

private:
    std::size_t m_limit;
    std::size_t m_bytesRead = 0;
    std::string m_text;
};
