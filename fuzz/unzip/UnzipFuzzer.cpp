// Feeds any bytes as a downloaded archive to the unpack, writing into a fresh
// target folder that holds one existing sub-folder, and stops when a file was
// asked for or appeared anywhere outside the target, when a folder appeared,
// or when the unpack reported a file that is not there.
#include "PosixItemFile.h"

#include "engine/FirstItemUnpack.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace {

void Fail(const std::string& what)
{
    std::fprintf(stderr, "unzip fuzz: %s\n", what.c_str());
    std::abort();
}

// In memory where there is a tmpfs: each input goes through the file system
// several times, and a disk makes the run twenty times slower.
const fs::path kScratch = fs::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
const std::string kPrefix = "qu-unzip-fuzz-";

// libFuzzer ends with _Exit, so no run removes its own folder: each start
// removes those of runs that have ended.
void RemoveEndedRunsFolders()
{
    for (const auto& entry : fs::directory_iterator(kScratch)) {
        const std::string name = entry.path().filename().string();
        if (name.compare(0, kPrefix.size(), kPrefix) != 0) continue;
        const long pid = std::strtol(name.c_str() + kPrefix.size(), nullptr, 10);
        if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) {
            std::error_code ignored;
            fs::remove_all(entry.path(), ignored);
        }
    }
}

const fs::path& Base()
{
    static const fs::path base = [] {
        RemoveEndedRunsFolders();
        fs::path folder = kScratch / (kPrefix + std::to_string(::getpid()));
        std::error_code ignored;
        fs::remove_all(folder, ignored);
        if (!fs::create_directory(folder)) Fail("cannot make " + folder.string());
        return folder;
    }();
    return base;
}

std::set<std::string> Listing(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (!entry.is_regular_file() && !entry.is_directory()) Fail("not a file: " + entry.path().string());
        names.insert(entry.path().filename().string() + (entry.is_directory() ? "/" : ""));
    }
    return names;
}

bool IsInside(const fs::path& path, const fs::path& folder)
{
    const std::string inside = fs::weakly_canonical(path).string();
    const std::string root = fs::canonical(folder).string() + "/";
    return inside.compare(0, root.size(), root) == 0;
}

void CheckOutcome(bool unpacked, const CString& unpackedPath, const PosixItemFile& writer, const fs::path& target)
{
    if (writer.createdPaths.size() > 1) Fail("more than one file created");
    for (const std::string& created : writer.createdPaths) {
        if (!IsInside(LinuxPath(created), target)) Fail("asked to create outside the target: " + created);
    }
    if (Listing(Base()) != std::set<std::string>{"archive.zip", "target/"}) Fail("something beside the target");
    for (const auto& entry : fs::recursive_directory_iterator(target)) {
        if (entry.is_directory() && entry.path() != target / "sub") Fail("a folder appeared: " + entry.path().string());
    }
    if (unpacked) {
        const std::string prefix = target.string() + "\\";
        if (unpackedPath.Bytes().compare(0, prefix.size(), prefix) != 0) Fail("reported outside the target");
        if (!fs::is_regular_file(LinuxPath(unpackedPath.Bytes()))) Fail("reported a file that is not there");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const fs::path target = Base() / "target";
    const fs::path archive = Base() / "archive.zip";
    std::error_code ignored;
    fs::remove_all(target, ignored);
    fs::create_directories(target / "sub");
    std::ofstream(archive, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                     static_cast<std::streamsize>(size));

    PosixItemFile writer;
    CString unpackedPath;
    const bool unpacked = UnpackFirstArchiveItem(archive.c_str(), target.c_str(), writer, unpackedPath);
    CheckOutcome(unpacked, unpackedPath, writer, target);
    return 0;
}
