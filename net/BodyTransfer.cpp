/*
 * Turns the Content-Length text into a saturating 64-bit count and scales sizes to fit 32-bit
 * message parameters. It runs the read, write and progress loop, and the verdict functions
 * interpret its outcome. All input and output goes through the steps passed in.
 */
#include "net/BodyTransfer.h"

#include <climits>
#include <cstring>

AnnouncedLength ParseAnnouncedLength(const char* headerValue)
{
    AnnouncedLength length;
    if (!headerValue) return length;
    const char* p = headerValue;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
    if (*p == '+') ++p;
    for (; *p >= '0' && *p <= '9'; ++p) {
        length.announced = true;
        const unsigned digit = static_cast<unsigned>(*p - '0');
        // The test keeps bytes * 10 + digit within 64 bits. Once the next value would pass
        // UINT64_MAX, the count sticks at UINT64_MAX, and later digits leave it there.
        length.bytes = length.bytes > (UINT64_MAX - digit) / 10 ? UINT64_MAX : length.bytes * 10 + digit;
    }
    return length;
}

unsigned MessageSizeShift(std::uint64_t announcedBytes)
{
    unsigned shift = 0;
    while ((announcedBytes >> shift) > UINT32_MAX) ++shift;
    return shift;
}

std::uint32_t MessageSize(std::uint64_t bytes, unsigned shift)
{
    const std::uint64_t scaled = bytes >> shift;
    return scaled > UINT32_MAX ? UINT32_MAX : static_cast<std::uint32_t>(scaled);
}

BodyTransferOutcome TransferBody(char* buffer, std::size_t bufferSize, const BodyTransferSteps& steps)
{
    BodyTransferOutcome outcome;
    for (;;) {
        std::memset(buffer, 0, bufferSize);
        std::size_t received = 0;
        // One byte of the cleared buffer is held back, so after any read the buffer still ends in
        // a zero byte.
        if (!steps.read(buffer, bufferSize - 1, received)) {
            outcome.readFailed = true;
            break;
        }
        if (received == 0) break;
        outcome.received += received;
        const bool written = steps.write(buffer, received);
        // Progress is reported even for a piece whose write failed, just before the loop ends.
        steps.progress(outcome.received);
        if (!written) {
            outcome.writeFailed = true;
            break;
        }
    }
    return outcome;
}

int DownloadResult(const BodyTransferOutcome& outcome)
{
    if (outcome.writeFailed) return 0;
    return outcome.received > INT_MAX ? INT_MAX : static_cast<int>(outcome.received);
}

bool IsDownloadComplete(const BodyTransferOutcome& outcome, std::uint64_t announcedLength)
{
    return !outcome.readFailed && !outcome.writeFailed && outcome.received == announcedLength;
}

bool IsBodyIncomplete(const BodyTransferOutcome& outcome, const AnnouncedLength& length)
{
    // Without a Content-Length, only a failed read marks the body incomplete. IsDownloadComplete
    // then compares against 0 and needs zero bytes received.
    return outcome.readFailed || (length.announced && outcome.received != length.bytes);
}
