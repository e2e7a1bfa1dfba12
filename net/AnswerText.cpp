/*
 * Counts every arriving byte against the limit before appending, so an oversized answer stops
 * growing at once.
 */
#include "net/AnswerText.h"

#include <cstring>

bool AnswerText::Append(const char* piece, std::size_t length)
{
    m_bytesRead += length;
    if (Exceeded()) return false;
    m_text.append(piece, strnlen(piece, length));
    return true;
}
