#include "tools/publish/SiteWriter.h"

#include "tools/publish/DurableFile.h"
#include "tools/publish/FileDigest.h"
#include "tools/publish/NginxConfig.h"
#include "tools/publish/StepStop.h"

#include <minizip/zip.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char kIndexFile[] = "release.index";
const char kProbeText[] = "<html><body>ok</body></html>\n";
const char kUnfinished[] = ".unfinished";
const char kNew[] = ".new";
// The releases that were live once and were replaced, one folder name a
// line: publishing one of them again is refused.
const char kRetiredFile[] = "retired-releases";

bool WriteText(const fs::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    return !out.fail();
}

// The item's time: its source's modification time, in UTC, since the
// updater takes the DOS fields as they stand and prefers the extended-time
// field. The same release thus makes the same ZIP.
struct ItemTime {
    zip_fileinfo info{};
    std::array<unsigned char, 9> extra{};  // extended-time field, modification time only
    bool known = false;
};

ItemTime ItemTimeOf(const std::string& source)
{
    ItemTime time;
    struct stat status {};
    if (stat(source.c_str(), &status) != 0) return time;
    const std::time_t modified = status.st_mtime;
    const std::tm* utc = std::gmtime(&modified);
    if (!utc) return time;
    time.info.tmz_date.tm_sec = utc->tm_sec;
    time.info.tmz_date.tm_min = utc->tm_min;
    time.info.tmz_date.tm_hour = utc->tm_hour;
    time.info.tmz_date.tm_mday = utc->tm_mday;
    time.info.tmz_date.tm_mon = utc->tm_mon;
    time.info.tmz_date.tm_year = utc->tm_year + 1900;
    const auto seconds = static_cast<std::uint32_t>(modified);
    time.extra = {0x55, 0x54, 5, 0, 1, static_cast<unsigned char>(seconds), static_cast<unsigned char>(seconds >> 8),
                  static_cast<unsigned char>(seconds >> 16), static_cast<unsigned char>(seconds >> 24)};
    time.known = true;
    return time;
}

// A one-item archive: the updater unpacks the first item under its name.
bool WriteZip(const fs::path& path, const std::string& item, const std::string& source)
{
    std::vector<unsigned char> bytes;
    if (!ReadWholeFile(source, bytes)) return false;
    zipFile zip = zipOpen(path.string().c_str(), APPEND_STATUS_CREATE);
    if (!zip) return false;
    const ItemTime time = ItemTimeOf(source);
    const auto extraSize = static_cast<uInt>(time.known ? time.extra.size() : 0);
    bool written = zipOpenNewFileInZip(zip, item.c_str(), &time.info, time.extra.data(), extraSize, time.extra.data(),
                                       extraSize, nullptr, Z_DEFLATED, Z_BEST_COMPRESSION) == ZIP_OK;
    written = written && zipWriteInFileInZip(zip, bytes.data(), static_cast<unsigned>(bytes.size())) == ZIP_OK;
    written = zipCloseFileInZip(zip) == ZIP_OK && written;
    return zipClose(zip, nullptr) == ZIP_OK && written;
}

// The DATE of an answer this tool wrote; texts in it hold no '<'.
std::string AnswerDate(const std::string& answer)
{
    const auto open = answer.find("<DATE>");
    const auto close = answer.find("</DATE>");
    if (open == std::string::npos || close == std::string::npos || close < open) return {};
    return answer.substr(open + 6, close - open - 6);
}

std::string ReadText(const fs::path& path)
{
    std::vector<unsigned char> bytes;
    if (!ReadWholeFile(path.string(), bytes)) return {};
    return std::string(bytes.begin(), bytes.end());
}

// Size and SHA-256 of each served file, by PlannedEntry::served.
using ServedFiles = std::map<std::string, std::pair<long long, std::string>>;

// The answer document for the plan, with the sizes and digests of the served files.
std::string AnswerDocument(const ReleasePlan& plan, const ServedFiles& served)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"euc-kr\"?>\n<QUILL>\n<HEAD><RESULT>SUCCESS</RESULT><CODE>0</CODE>"
                      "<MSG>" + plan.message + "</MSG><DATE>" + plan.date + "</DATE></HEAD>\n<DATA>\n";
    for (const char* platform : {"X86", "X64"}) {
        std::string body;
        for (const auto& component : plan.components) {
            if (component.source->platform != platform) continue;
            body += "<" + component.source->name + " VERSION=\"" + component.version + "\" EXENAME=\"" +
                    component.exename + "\">\n";
            for (const auto& entry : component.entries) {
                const auto& [size, sha] = served.at(entry.served);
                body += "<FILE><URL>/files/" + plan.slug + "/" + entry.served + "</URL><FILENAME>" +
                        entry.filename + "</FILENAME>";
                if (!entry.version.empty()) body += "<VERSION>" + entry.version + "</VERSION>";
                body += "<SIZE>" + std::to_string(size) + "</SIZE><SHA256>" + sha + "</SHA256>";
                for (const auto& action : entry.source->actions) body += "<ACTION>" + action + "</ACTION>";
                body += "</FILE>\n";
            }
            body += "</" + component.source->name + ">\n";
        }
        if (!body.empty()) xml += std::string("<") + platform + ">\n" + body + "</" + platform + ">\n";
    }
    return xml + "</DATA>\n</QUILL>\n";
}

// Flushes every file and folder below folder, and folder itself.
bool FlushTree(const fs::path& folder)
{
    std::error_code failure;
    for (fs::recursive_directory_iterator it(folder, failure), end; !failure && it != end; it.increment(failure)) {
        const bool isFolder = it->is_directory(failure);
        if (failure || !(isFolder ? FlushFolder(it->path().string()) : FlushFile(it->path().string()))) return false;
    }
    return !failure && FlushFolder(folder.string());
}

// Writes the release's files and documents into folder, all on disk.
bool WriteRelease(const ReleasePlan& plan, const fs::path& folder, const AnswerFinisher& finish, std::string& error)
{
    ServedFiles served;
    for (const auto& component : plan.components) {
        for (const auto& entry : component.entries) {
            const fs::path target = folder / "files" / plan.slug / entry.served;
            std::error_code failure;
            fs::create_directories(target.parent_path(), failure);
            bool written = !failure;
            if (written && entry.item.empty()) {
                fs::copy_file(entry.path, target, failure);
                written = !failure;
            } else if (written) {
                written = WriteZip(target, entry.item, entry.path);
            }
            std::string sha;
            written = written && FileSha256Text(target.string(), sha);
            const auto size = written ? fs::file_size(target, failure) : 0;
            if (!written || failure) {
                error = "cannot write " + target.string();
                return false;
            }
            served[entry.served] = {static_cast<long long>(size), sha};
            StepDone();
        }
    }
    std::string answer = AnswerDocument(plan, served);
    if (finish && !finish(std::string(answer), answer, error)) return false;
    if (!WriteText(folder / kAnswerFile, answer) ||
        !WriteText(folder / kIndexFile, ReleaseIndex(plan)) || !FlushTree(folder)) {
        error = "cannot write the release's documents into " + folder.string();
        return false;
    }
    StepDone();
    return true;
}

// The text in place of the file's: a new file beside it, on disk, renamed
// over it, the rename on disk. A reader finds the old text or the new one.
bool ReplaceFileDurably(const fs::path& path, const std::string& text)
{
    const std::string next = path.string() + kNew;
    if (!WriteText(next, text) || !FlushFile(next)) return false;
    StepDone();
    if (!RenameDurably(next, path.string()) || !FlushFolder(path.parent_path().string())) return false;
    StepDone();
    return true;
}

// Rewrites the file only when its text would change, so a running nginx
// and the maker's tools see it untouched otherwise. Whether it changed.
bool KeepFileAs(const fs::path& path, const std::string& text, bool& changed)
{
    std::vector<unsigned char> bytes;
    changed = !ReadWholeFile(path.string(), bytes) || std::string(bytes.begin(), bytes.end()) != text;
    return !changed || ReplaceFileDurably(path, text);
}

// The folder name of the release the live answer names; empty when none.
std::string LiveSlug(const fs::path& site)
{
    const std::string date = AnswerDate(ReadText(site / kAnswerFile));
    return date.empty() ? std::string() : ReleaseSlug(date);
}

// The retired releases; false when the site keeps no list yet.
bool ReadRetired(const fs::path& site, std::vector<std::string>& retired)
{
    std::vector<unsigned char> bytes;
    if (!ReadWholeFile((site / kRetiredFile).string(), bytes)) return false;
    std::istringstream lines(std::string(bytes.begin(), bytes.end()));
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty()) retired.push_back(line);
    }
    return true;
}

std::string RetiredText(const std::vector<std::string>& retired)
{
    std::string text;
    for (const auto& slug : retired) text += slug + "\n";
    return text;
}

bool Contains(const std::vector<std::string>& list, const std::string& item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}

bool MakeFolder(const fs::path& folder)
{
    std::error_code failure;
    return fs::create_directories(folder, failure) || !failure;
}

// The site's folders, and its list of retired releases. A site published
// before the list was kept starts it with every release but the live one,
// none of which may be published again.
bool PrepareSite(const fs::path& site, std::string& error)
{
    error = "cannot prepare the site folder " + site.string();
    const fs::path releases = site / "releases";
    const fs::path parent = fs::absolute(site).parent_path();
    if (!MakeFolder(site) || !MakeFolder(site / "logs") || !MakeFolder(site / "run") || !MakeFolder(releases) ||
        !FlushFolder(parent.string()) || !FlushFolder(site.string()) || !FlushFolder(releases.string()))
        return false;
    std::vector<std::string> retired;
    if (ReadRetired(site, retired)) return true;
    const std::string live = LiveSlug(site);
    std::error_code failure;
    for (fs::directory_iterator it(releases, failure), end; !live.empty() && !failure && it != end;
         it.increment(failure)) {
        const std::string name = it->path().filename().string();
        if (name != live && name.find('.') == std::string::npos) retired.push_back(name);
    }
    std::sort(retired.begin(), retired.end());
    return !failure && ReplaceFileDurably(site / kRetiredFile, RetiredText(retired));
}

// releases/<slug>, written whole under a name nginx does not serve and then
// renamed. What an interrupted run left there never went live (WasPublished
// refused the rest), so it is written anew.
bool WriteNewRelease(const ReleasePlan& plan, const fs::path& site, const AnswerFinisher& finish, std::string& error)
{
    const fs::path releases = site / "releases";
    const fs::path release = releases / plan.slug;
    const fs::path unfinished = release.string() + kUnfinished;
    std::error_code failure;
    error = "cannot write the release into " + unfinished.string();
    fs::remove_all(unfinished, failure);
    if (!failure && fs::exists(release, failure)) {
        if (!RenameDurably(release.string(), unfinished.string())) return false;
        fs::remove_all(unfinished, failure);
    }
    if (failure || !fs::create_directories(unfinished, failure) || !FlushFolder(releases.string())) return false;
    StepDone();
    if (!WriteRelease(plan, unfinished, finish, error)) {
        fs::remove_all(unfinished, failure);
        return false;
    }
    if (!RenameDurably(unfinished.string(), release.string()) || !FlushFolder(releases.string())) {
        error = "cannot rename " + unfinished.string() + " to " + release.string();
        return false;
    }
    StepDone();
    return true;
}

// The switch: the release's answer renamed over the live one. The live
// release is retired first, so that once replaced it is never published
// again; a client reads either answer whole, and the files of both stay
// served.
bool MakeReleaseLive(const fs::path& site, const std::string& slug, std::string& error)
{
    error = "cannot make " + slug + " live";
    const std::string live = LiveSlug(site);
    std::vector<std::string> retired;
    if (!ReadRetired(site, retired)) return false;
    if (!live.empty() && live != slug && !Contains(retired, live)) {
        retired.push_back(live);
        if (!ReplaceFileDurably(site / kRetiredFile, RetiredText(retired))) return false;
    }
    return MakeAnswerLive(site.string(), (site / "releases" / slug / kAnswerFile).string(), error);
}

}  // namespace

std::string ReadLiveIndex(const std::string& siteDir)
{
    const std::string slug = LiveSlug(siteDir);
    if (slug.empty()) return {};
    return ReadText(fs::path(siteDir) / "releases" / slug / kIndexFile);
}

bool WasPublished(const std::string& siteDir, const std::string& slug)
{
    const fs::path site(siteDir);
    const std::string live = LiveSlug(site);
    if (!live.empty() && live == slug) return true;
    // A retired release stays retired even when its folder was pruned:
    // clients that recorded its DATE would never take it again.
    std::vector<std::string> retired;
    const bool listed = ReadRetired(site, retired);
    if (listed && Contains(retired, slug)) return true;
    std::error_code ignored;
    if (!fs::exists(site / "releases" / slug, ignored) || listed) return false;
    // A site written before the list was kept: only one with nothing live
    // can hold a release that never went live.
    return !live.empty();
}

std::string RememberedListenAddress(const std::string& siteDir)
{
    return ListenAddressOf(ReadText(fs::path(siteDir) / "nginx.conf"));
}

bool HasLiveRelease(const std::string& siteDir)
{
    return !LiveSlug(siteDir).empty();
}

bool WriteSite(const ReleasePlan& plan, const SiteOptions& options, SiteChanges& changes, std::string& error)
{
    const fs::path site(options.siteDir);
    if (!PrepareSite(site, error) || !WriteNewRelease(plan, site, options.finishAnswer, error)) return false;
    bool probeChanged = false;
    if (!KeepFileAs(site / kProbeFile, kProbeText, probeChanged) ||
        !KeepFileAs(site / "nginx.conf", NginxConfig(options.siteDir, options.listen), changes.configChanged)) {
        error = "cannot write the site's documents into " + site.string();
        return false;
    }
    return MakeReleaseLive(site, plan.slug, error);
}

bool MakeAnswerLive(const std::string& siteDir, const std::string& answerFile, std::string& error)
{
    std::vector<unsigned char> answer;
    if (ReadWholeFile(answerFile, answer) &&
        ReplaceFileDurably(fs::path(siteDir) / kAnswerFile, std::string(answer.begin(), answer.end()))) {
        return true;
    }
    error = "cannot make " + answerFile + " live";
    return false;
}
