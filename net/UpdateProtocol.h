// Fixed values of the exchanges with the update server. Both the probe and
// the HTTP connection use the one port; nothing here changes at run time.
#pragma once

#include <cstddef>

namespace update_protocol {

constexpr unsigned short kPort = 80;
constexpr const char* kAgentName = "QUILLARIO";

constexpr const char* kProbePage = "/kivcheck.htm";
constexpr const char* kProbeRequestFormat = "GET %s HTTP/1.0\r\n\r\n";
constexpr std::size_t kProbeBufferSize = 256;
constexpr unsigned kProbeWaitMs = 2000;

constexpr const char* kCheckVerb = "POST";
constexpr const char* kCheckObject = "/kiv/checkupdate.php";
constexpr const char* kDownloadVerb = "GET";
constexpr const char* kHttpVersion = "HTTP/1.0";

// Sent with both requests, downloads included, without a line end.
constexpr const char kFormHeader[] = "Content-Type: application/x-www-form-urlencoded";
constexpr std::size_t kFormHeaderLength = sizeof kFormHeader - 1;

// The form value is deliberately not percent-encoded: the server reads it raw.
constexpr const char kCheckBody[] =
    "quill=<?xml version=\"1.0\"?><QUILL><HEAD><COMMAND>CHECK_UPDATE</COMMAND></HEAD></QUILL>";
constexpr std::size_t kCheckBodyLength = sizeof kCheckBody - 1;

// Header values are read into this buffer; the platform is told one byte less.
constexpr std::size_t kHeaderBufferSize = 512;

constexpr std::size_t kAnswerReadSize = 2048;
// A hostile server must not be able to exhaust memory with its answer.
constexpr std::size_t kAnswerLimit = 16u * 1024 * 1024;

constexpr std::size_t kDownloadBufferSize = 4096;
constexpr std::size_t kDownloadReadSize = kDownloadBufferSize - 1;

static_assert(kFormHeaderLength == 47, "the header is announced with length 47");
static_assert(kCheckBodyLength == 86, "the body on the wire is 86 bytes");

}  // namespace update_protocol
