/*
 * Builds the JSON scripts that tell the scripted server how each loopback host behaves, and talks
 * to that server over one TCP control connection. Reply and HostScript append fields as text in
 * call order, so a field set twice is written twice, and HostScript::Json nests each Reply's
 * object under its path. ScriptedServer sends one newline-ended command per call and reads back a
 * one-line reply. For REQUESTS it then reads, for each recorded request, a length line followed by
 * that many raw bytes. SplitRequest breaks such bytes into request line, header lines and body.
 */
#include "tests/net/wire/ScriptedServer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace {

std::string JsonText(const std::string& bytes)
{
    std::string out = "\"";
    for (unsigned char c : bytes) {
        if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char escaped[8];
            // %04x of an unsigned char gives at most 00ff, so the six characters plus the
            // terminator fit in escaped[8].
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        }
    }
    return out + "\"";
}

}  // namespace

Reply Reply::Ok(std::string body, std::string contentType)
{
    Reply reply;
    // Both become fields; a later ContentType call, as with std::nullopt, appends a second
    // content_type field after this one.
    reply.Body(std::move(body)).ContentType(std::move(contentType));
    return reply;
}

Reply Reply::WithStatus(int status)
{
    Reply reply;
    // status is written as a JSON number, without quotes.
    reply.Add("status", std::to_string(status));
    return reply;
}

Reply Reply::CloseAfterRequest()
{
    Reply reply;
    // action values are JSON strings, so the quotes are part of the value.
    reply.Add("action", "\"close\"");
    return reply;
}

Reply Reply::Silent()
{
    Reply reply;
    reply.Add("action", "\"silent\"");
    return reply;
}

Reply& Reply::ContentType(std::optional<std::string> value)
{
    // std::nullopt is written as JSON null, which the tests use for an answer without a
    // Content-Type header.
    Add("content_type", value ? JsonText(*value) : "null");
    return *this;
}

Reply& Reply::Body(std::string bytes)
{
    Add("body", JsonText(bytes));
    return *this;
}

Reply& Reply::PatternBody(std::size_t length)
{
    // Sends only the length; the server produces the bytes, which PatternBytes reproduces on this
    // side.
    Add("body_size", std::to_string(length));
    return *this;
}

Reply& Reply::NoContentLength()
{
    Add("content_length", "null");
    return *this;
}

Reply& Reply::CutAfter(std::size_t bytes)
{
    Add("cut_after", std::to_string(bytes));
    return *this;
}

Reply& Reply::Trickle(std::size_t chunk, int delayMs)
{
    // Sends the chunk size in bytes and the pause between chunks in milliseconds.
    Add("chunk", std::to_string(chunk));
    Add("delay_ms", std::to_string(delayMs));
    return *this;
}

void Reply::Add(const std::string& name, const std::string& jsonValue)
{
    // Commas go only between fields, so an empty Reply serialises as {}.
    if (!m_fields.empty()) m_fields += ',';
    m_fields += JsonText(name) + ':' + jsonValue;
}

std::string Reply::Json() const
{
    return '{' + m_fields + '}';
}

HostScript& HostScript::Route(const std::string& path, const Reply& reply)
{
    if (!m_routes.empty()) m_routes += ',';
    m_routes += JsonText(path) + ':' + reply.Json();
    return *this;
}

HostScript& HostScript::Default(const Reply& reply)
{
    // A later Default replaces the earlier one instead of adding to it.
    m_default = reply.Json();
    return *this;
}

HostScript& HostScript::NeverAccept()
{
    m_accept = false;
    return *this;
}

std::string HostScript::Json() const
{
    // accept and routes are written in every case, routes possibly as {}; default only once set.
    std::string json = "{\"accept\":" + std::string(m_accept ? "true" : "false");
    json += ",\"routes\":{" + m_routes + '}';
    if (!m_default.empty()) json += ",\"default\":" + m_default;
    return json + '}';
}

std::string PatternBytes(std::size_t length)
{
    std::string bytes(length, '\0');
    // E.g. length 253 ends with the bytes 250, 0, 1.
    for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<char>(i % 251);
    return bytes;
}

ScriptedServer::ScriptedServer()
{
    // Parsed as an IPv4 address, a colon and a port number.
    const char* control = std::getenv("QU_TEST_SERVER");
    if (!control) throw std::runtime_error("QU_TEST_SERVER is not set: run through tests/server/run_with_server.py");
    const std::string address(control);
    const std::size_t colon = address.find(':');
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_addr.s_addr = ::inet_addr(address.substr(0, colon).c_str());
    target.sin_port = ::htons(static_cast<u_short>(std::atoi(address.c_str() + colon + 1)));
    m_socket.Reset(::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
    if (!m_socket || ::connect(m_socket.Get(), reinterpret_cast<const sockaddr*>(&target), sizeof target) != 0) {
        throw std::runtime_error("cannot reach the scripted server at " + address);
    }
}

void ScriptedServer::Host(const std::string& address, const HostScript& script)
{
    // ASSERT_EQ fails the test and returns from this method only; the calling test carries on.
    ASSERT_EQ(Command("HOST " + address + ' ' + script.Json()), "OK");
}

void ScriptedServer::Refuse(const std::string& address)
{
    ASSERT_EQ(Command("REFUSE " + address), "OK");
}

void ScriptedServer::Release(const std::string& address)
{
    ASSERT_EQ(Command("RELEASE " + address), "OK");
}

void ScriptedServer::Reset()
{
    ASSERT_EQ(Command("RESET"), "OK");
}

std::vector<std::string> ScriptedServer::Requests(const std::string& address)
{
    // The reply line is the count; each request then arrives as a line with its byte length
    // followed by exactly that many bytes, e.g. 1, then 30, then the 30 bytes of a probe.
    const int count = std::atoi(Command("REQUESTS " + address).c_str());
    std::vector<std::string> requests;
    for (int i = 0; i < count; ++i) {
        requests.push_back(ReadBytes(static_cast<std::size_t>(std::atoll(ReadLine().c_str()))));
    }
    return requests;
}

std::string ScriptedServer::Command(const std::string& line)
{
    const std::string sent = line + '\n';
    if (::send(m_socket.Get(), sent.data(), static_cast<int>(sent.size()), 0) !=
        static_cast<int>(sent.size())) {
        throw std::runtime_error("control connection lost");
    }
    return ReadLine();
}

std::string ScriptedServer::ReadLine()
{
    std::string line;
    for (;;) {
        // Reading one byte at a time leaves any bytes after the newline, such as a request that
        // follows, in the socket for the next read.
        const std::string byte = ReadBytes(1);
        if (byte == "\n") return line;
        line += byte;
    }
}

std::string ScriptedServer::ReadBytes(std::size_t count)
{
    std::string bytes(count, '\0');
    std::size_t got = 0;
    while (got < count) {
        const int n = ::recv(m_socket.Get(), &bytes[got], static_cast<int>(count - got), 0);
        // 0 means the server closed and a negative value means an error; either way no more bytes
        // can come.
        if (n <= 0) throw std::runtime_error("control connection lost");
        got += static_cast<std::size_t>(n);
    }
    return bytes;
}

RecordedRequest SplitRequest(const std::string& raw)
{
    RecordedRequest request;
    // Without a blank line end is npos, so substr keeps the whole text as head and the body stays
    // empty.
    const std::size_t end = raw.find("\r\n\r\n");
    const std::string head = raw.substr(0, end);
    request.body = end == std::string::npos ? std::string() : raw.substr(end + 4);
    std::size_t start = 0;
    for (;;) {
        const std::size_t stop = head.find("\r\n", start);
        // On the last line stop is npos and substr takes the rest; e.g. the probe request gives
        // only a request line, no headers and an empty body.
        const std::string line = head.substr(start, stop - start);
        if (start == 0) {
            request.requestLine = line;
        } else {
            request.headerLines.push_back(line);
        }
        if (stop == std::string::npos) break;
        start = stop + 2;
    }
    return request;
}
