#include "tools/publish/SiteWriter.h"

#include "net/UpdateProtocol.h"
#include "tools/publish/FileDigest.h"

#include <minizip/zip.h>
#include <sys/stat.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <utility>

namespace fs = std::filesystem;

namespace {

const char kAnswerFile[] = "checkupdate.xml";
const char kIndexFile[] = "release.index";
// The probe page as the updater asks for it, without its leading '/'.
const char* const kProbeFile = update_protocol::kProbePage + 1;
const char kProbeText[] = "<html><body>ok</body></html>\n";
const char kUnfinished[] = ".unfinished";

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

// Writes the release's files and documents into folder.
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
        }
    }
    std::string answer = AnswerDocument(plan, served);
    if (finish && !finish(std::string(answer), answer, error)) return false;
    if (!WriteText(folder / kAnswerFile, answer) ||
        !WriteText(folder / kIndexFile, ReleaseIndex(plan))) {
        error = "cannot write the release's documents into " + folder.string();
        return false;
    }
    return true;
}

// The site folder as nginx.conf names it.
std::string SitePath(const std::string& siteDir)
{
    return fs::absolute(siteDir).lexically_normal().generic_string();
}

// A complete nginx.conf serving the site on listen:80.
std::string NginxConfig(const std::string& siteDir, const std::string& listen)
{
    // Quoted, so a site folder may hold blanks and ';' (IsNginxSafeSite keeps out what quotes cannot).
    const std::string site = SitePath(siteDir);
    const auto in = [&site](const std::string& path) { return "\"" + site + "/" + path + "\""; };
    return "# Generated by quillario-publish: serves the static site in " + site + ".\n"
           "pid " + in("run/nginx.pid") + ";\n"
           "error_log " + in("logs/error.log") + ";\n"
           "worker_processes 1;\n"
           "events { worker_connections 256; }\n"
           "http {\n"
           "  access_log " + in("logs/access.log") + ";\n"
           "  client_body_temp_path " + in("run/body") + ";\n"
           "  proxy_temp_path " + in("run/proxy") + ";\n"
           "  fastcgi_temp_path " + in("run/fastcgi") + ";\n"
           "  uwsgi_temp_path " + in("run/uwsgi") + ";\n"
           "  scgi_temp_path " + in("run/scgi") + ";\n"
           "  types { text/html htm; application/zip zip; }\n"
           "  default_type application/octet-stream;\n"
           "  # Whole files with Content-Length: the updater checks each download's size.\n"
           "  gzip off;\n"
           "  chunked_transfer_encoding off;\n"
           "  server_tokens off;\n"
           "  server {\n"
           "    listen " + listen + ":80;\n"
           "    location = " + update_protocol::kProbePage + " { alias " + in(kProbeFile) + "; }\n"
           "    # The check is a POST; the static answer is served for it. The static\n"
           "    # handler answers POST with 405, which is turned into the answer itself.\n"
           "    location = " + update_protocol::kCheckObject + " {\n"
           "      types { }\n"
           "      default_type text/xml;\n"
           "      alias " + in(kAnswerFile) + ";\n"
           "      error_page 405 =200 /kiv/answer;\n"
           "    }\n"
           "    location = /kiv/answer {\n"
           "      internal;\n"
           "      types { }\n"
           "      default_type text/xml;\n"
           "      alias " + in(kAnswerFile) + ";\n"
           "    }\n"
           "    # Every release's files stay served under its own path, so a client\n"
           "    # that fetched the previous answer still finds them.\n"
           "    location ~ \"^/files/([A-Za-z0-9-]+)/\" { root " + in("releases/$1") + "; }\n"
           "    location / { return 404; }\n"
           "  }\n"
           "}\n";
}

}  // namespace

std::string ReadLiveIndex(const std::string& siteDir)
{
    const std::string date = AnswerDate(ReadText(fs::path(siteDir) / kAnswerFile));
    if (date.empty()) return {};
    return ReadText(fs::path(siteDir) / "releases" / ReleaseSlug(date) / kIndexFile);
}

bool ReleaseExists(const std::string& siteDir, const std::string& slug)
{
    std::error_code ignored;
    return fs::exists(fs::path(siteDir) / "releases" / slug, ignored);
}

bool IsNginxSafeSite(const std::string& siteDir)
{
    for (const unsigned char c : SitePath(siteDir)) {
        if (c < 0x20 || c == '"' || c == '$' || c == '\\') return false;
    }
    return true;
}

bool IsListenAddress(const std::string& listen)
{
    if (listen.empty()) return false;
    for (const unsigned char c : listen) {
        if (!isalnum(c) && c != '.' && c != '-' && c != ':' && c != '[' && c != ']') return false;
    }
    return true;
}

bool WriteSite(const ReleasePlan& plan, const SiteOptions& options, std::string& error)
{
    const fs::path site(options.siteDir);
    const fs::path release = site / "releases" / plan.slug;
    const fs::path unfinished = release.string() + kUnfinished;
    std::error_code failure;
    // What an interrupted run left is never live: start that release again.
    fs::remove_all(unfinished, failure);
    const auto make = [&failure](const fs::path& folder) { return fs::create_directories(folder, failure) || !failure; };
    if (!make(site / "logs") || !make(site / "run") || !fs::create_directories(unfinished, failure)) {
        error = "cannot create " + unfinished.string();
        return false;
    }
    if (!WriteRelease(plan, unfinished, options.finishAnswer, error)) {
        fs::remove_all(unfinished, failure);
        return false;
    }
    // The C library's rename, not std::filesystem's: on Windows the latter
    // asks to replace an existing target, which a folder's rename refuses.
    if (std::rename(unfinished.string().c_str(), release.string().c_str()) != 0 ||
        !WriteText(site / kProbeFile, kProbeText) ||
        !WriteText(site / "nginx.conf", NginxConfig(options.siteDir, options.listen))) {
        error = "cannot write the site's documents into " + site.string();
        return false;
    }
    // Every file of the release is in place: one rename of the answer makes
    // it live, and a client reads either the old answer or the new one whole.
    if (!MakeAnswerLive(options.siteDir, (release / kAnswerFile).string(), error)) {
        error = "cannot make " + plan.slug + " live";
        return false;
    }
    return true;
}

bool MakeAnswerLive(const std::string& siteDir, const std::string& answerFile, std::string& error)
{
    const fs::path site(siteDir);
    const fs::path next = site / (std::string(kAnswerFile) + kUnfinished);
    std::error_code failure;
    fs::copy_file(answerFile, next, fs::copy_options::overwrite_existing, failure);
    if (!failure) fs::rename(next, site / kAnswerFile, failure);
    if (failure) {
        fs::remove(next, failure);
        error = "cannot make " + answerFile + " live";
        return false;
    }
    return true;
}
