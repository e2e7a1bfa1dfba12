/*
 * Implements the item writer on POSIX calls: Create records the path and attributes and opens the
 * file with backslashes turned into slashes, Write records each length and loops until every byte
 * is written, and Finish records the times and closes the descriptor.
 */
#include "PosixItemFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

std::string LinuxPath(const std::string& windowsPath)
{
    std::string path = windowsPath;
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

PosixItemFile::~PosixItemFile()
{
    if (m_fd >= 0) ::close(m_fd);
}

bool PosixItemFile::Create(const CString& path, unsigned long attributes)
{
    createdPaths.push_back(path.GetString());
    createdAttributes = attributes;
    // O_NOFOLLOW makes the open fail on a symbolic link; the attributes are only recorded.
    m_fd = ::open(LinuxPath(path.GetString()).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    return m_fd >= 0;
}

bool PosixItemFile::Write(const char* bytes, std::size_t length)
{
    writeLengths.push_back(length);
    while (length > 0) {
        const ssize_t written = ::write(m_fd, bytes, length);
        if (written <= 0) return false;
        bytes += written;
        length -= static_cast<std::size_t>(written);
    }
    return true;
}

bool PosixItemFile::Finish(const ItemFileTimes& times)
{
    finishedTimes = times;
    const int fd = m_fd;
    m_fd = -1;
    return ::close(fd) == 0;
}
