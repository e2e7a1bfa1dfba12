#include "net/BodyTransfer.h"

#include <climits>
#include <cstring>

std::uint32_t ParseAnnouncedLength(const char* headerValue)
{
    if (!headerValue) return 0;
    const char* p = headerValue;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
    if (*p == '+') ++p;
    std::uint64_t value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + static_cast<std::uint64_t>(*p - '0');
        if (value > UINT32_MAX) return UINT32_MAX;
    }
    return static_cast<std::uint32_t>(value);
}

BodyTransferOutcome TransferBody(char* buffer, std::size_t bufferSize, const BodyTransferSteps& steps)
{
    BodyTransferOutcome outcome;
    for (;;) {
        std::memset(buffer, 0, bufferSize);
        std::size_t received = 0;
        if (!steps.read(buffer, bufferSize - 1, received) || received == 0) break;
        outcome.received += received;
        const bool written = steps.write(buffer, received);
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

bool IsDownloadComplete(const BodyTransferOutcome& outcome, std::uint32_t announcedLength)
{
    return !outcome.writeFailed && outcome.received == announcedLength;
}
