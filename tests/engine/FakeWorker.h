// The worker's machine and window as fakes that write one shared log of
// events, in order, and can act (raise a cancel request, say) on any event.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/WorkerPorts.h"

class WorkerEventLog {
public:
    void Add(const std::string& event)
    {
        events.push_back(event);
        if (onEvent) onEvent(event);
    }
    std::size_t Count(const std::string& event) const
    {
        std::size_t count = 0;
        for (const std::string& e : events) count += e == event ? 1 : 0;
        return count;
    }
    // Events that begin with prefix, without it.
    std::vector<std::string> WithPrefix(const std::string& prefix) const
    {
        std::vector<std::string> found;
        for (const std::string& e : events) {
            if (e.compare(0, prefix.size(), prefix) == 0) found.push_back(e.substr(prefix.size()));
        }
        return found;
    }

    std::vector<std::string> events;
    std::function<void(const std::string& event)> onEvent;
};

// Serves bodies by URL (an unknown URL answers like a 404: 0), delivers them
// in pieces, polling the cancel request before each, and keeps the written
// files in memory. A URL in `announced` comes with that Content-Length.
class FakeWorkerMachine : public WorkerMachine {
public:
    explicit FakeWorkerMachine(WorkerEventLog& log) : m_log(log) {}

    FolderResult CreateFolder(const CString& path) override
    {
        m_log.Add(std::string("mkdir ") + path.GetString());
        return folderResult;
    }

    DownloadReport Download(CString& destPath, const CString& objectName, const CancelRequest& cancel) override
    {
        m_log.Add(std::string("download ") + objectName.GetString() + " -> " + destPath.GetString());
        const auto served = bodies.find(objectName.GetString());
        if (served == bodies.end()) {
            destPath.Empty();
            return DownloadReport{};
        }
        std::string& file = files[destPath.GetString()];
        file.clear();
        for (std::size_t at = 0; at < served->second.size() && !cancel.IsRaised(); at += kPieceBytes) {
            file += served->second.substr(at, kPieceBytes);
            m_log.Add("piece " + std::to_string(file.size()));
        }
        const auto length = announced.find(objectName.GetString());
        return DownloadReport{static_cast<int>(file.size()),
                              length != announced.end() && length->second != file.size()};
    }

    bool CheckFileSize(const CString& path, std::uint64_t expectedSize) override
    {
        sizeTests.push_back(expectedSize);
        const auto file = files.find(path.GetString());
        return file != files.end() && !file->second.empty() && file->second.size() == expectedSize;
    }

    bool HashFile(const CString& path, Sha256Digest& digest) override
    {
        const auto file = files.find(path.GetString());
        if (file == files.end()) return false;
        const auto known = digests.find(file->second);
        return known != digests.end() && ParseSha256Text(known->second.c_str(), digest);
    }

    void WriteUpdateRecord(const CString& folder, const CString& date) override
    {
        m_log.Add(std::string("record ") + folder.GetString() + " " + date.GetString());
    }

    void Sleep(unsigned milliseconds) override { m_log.Add("sleep " + std::to_string(milliseconds)); }

    static constexpr std::size_t kPieceBytes = 4;
    FolderResult folderResult = FolderResult::Created;
    std::map<std::string, std::string> bodies;   // URL -> body
    std::map<std::string, std::uint64_t> announced;  // URL -> Content-Length
    std::map<std::string, std::string> digests;  // body -> its SHA-256 as hex
    std::map<std::string, std::string> files;    // path -> bytes written
    std::vector<std::uint64_t> sizeTests;        // expected sizes asked, in order

private:
    WorkerEventLog& m_log;
};

class FakeWorkerWindow : public WorkerWindow {
public:
    explicit FakeWorkerWindow(WorkerEventLog& log) : m_log(log) {}
    void SetStatusText(const CString& text) override { m_log.Add(std::string("status ") + text.GetString()); }
    void Invalidate() override { m_log.Add("invalidate"); }
    void PumpMessages() override { m_log.Add("pump"); }
    void FillProgress() override { m_log.Add("fill"); }
    void PostFinished() override { m_log.Add("post"); }

private:
    WorkerEventLog& m_log;
};
