// The download body loop and its verdicts, free of any platform call: the
// caller supplies reading, writing and the progress report.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

// The Content-Length value as the C library's decimal conversion reads it:
// leading digits after optional white space, 0 when there are none. Values
// beyond 32 bits saturate instead of wrapping.
std::uint32_t ParseAnnouncedLength(const char* headerValue);

struct BodyTransferSteps {
    // Reads at most maxBytes into buffer; false on a failed read.
    std::function<bool(char* buffer, std::size_t maxBytes, std::size_t& received)> read;
    // False when the piece was not written completely.
    std::function<bool(const char* data, std::size_t length)> write;
    std::function<void(std::uint64_t receivedSoFar)> progress;
};

struct BodyTransferOutcome {
    std::uint64_t received = 0;
    bool writeFailed = false;
};

// Streams the body through buffer (bufferSize bytes, cleared before each
// read, reads of at most bufferSize - 1 bytes) until a read fails or gives
// nothing. Progress follows every piece handed to write. A failed write ends
// the loop: the file would silently miss data otherwise.
BodyTransferOutcome TransferBody(char* buffer, std::size_t bufferSize, const BodyTransferSteps& steps);

// The download's result: the bytes received (saturated to int), or 0 when a
// piece could not be written.
int DownloadResult(const BodyTransferOutcome& outcome);

// Complete when every announced byte arrived and was written.
bool IsDownloadComplete(const BodyTransferOutcome& outcome, std::uint32_t announcedLength);
