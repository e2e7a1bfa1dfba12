// The download body loop and its verdicts, free of any platform call: the
// caller supplies reading, writing and the progress report.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

// The Content-Length value as the C library's decimal conversion reads it:
// leading digits after optional white space. No digits (the header absent,
// say) announce nothing, and bytes 0; values beyond 64 bits saturate.
struct AnnouncedLength {
    bool announced = false;
    std::uint64_t bytes = 0;
};
AnnouncedLength ParseAnnouncedLength(const char* headerValue);

// The dialog's message parameters and its download size hold 32 bits. Sizes
// beyond that are sent shifted right by the same amount as the announced
// length, so the share of it stays right; what still does not fit saturates.
unsigned MessageSizeShift(std::uint64_t announcedBytes);
std::uint32_t MessageSize(std::uint64_t bytes, unsigned shift);

struct BodyTransferSteps {
    // Reads at most maxBytes into buffer; false on a failed read.
    std::function<bool(char* buffer, std::size_t maxBytes, std::size_t& received)> read;
    // False when the piece was not written completely.
    std::function<bool(const char* data, std::size_t length)> write;
    std::function<void(std::uint64_t receivedSoFar)> progress;
};

struct BodyTransferOutcome {
    std::uint64_t received = 0;
    bool readFailed = false;  // the body ended on a failed read, not at its end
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

// Complete when every announced byte arrived and was written, and the body
// ended at its end.
bool IsDownloadComplete(const BodyTransferOutcome& outcome, std::uint64_t announcedLength);

// The body did not arrive whole: a read failed (a dropped connection, with
// or without a Content-Length), or a length was announced and the bytes
// received differ from it. Either way it is no download of the file.
bool IsBodyIncomplete(const BodyTransferOutcome& outcome, const AnnouncedLength& length);
