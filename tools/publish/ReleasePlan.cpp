/*
 * Turns a parsed Release into a ReleasePlan. Each component and entry is checked against what the
 * updater on the client can carry out. Texts are converted to the code page 949 form the answer
 * carries, and each entry is given its SHA-256, version and served path. PlanRelease runs one
 * Planner over the components in order and stops at the first failure. It then warns of files
 * changed without a new version in the live index, which ReleaseIndex writes. The plan points into
 * the Release, which must outlive it unchanged.
 */
#include "tools/publish/ReleasePlan.h"

#include "engine/ArchiveItem.h"
#include "engine/Manifest.h"
#include "engine/PathSafety.h"
#include "host/FileVersionText.h"
#include "host/ProgramImage.h"
#include "tools/publish/ArchiveItemRead.h"
#include "tools/publish/CodePage949.h"
#include "tools/publish/FileNameKey.h"
#include "tools/publish/FileDigest.h"
#include "tools/publish/PeVersion.h"
#include "tools/publish/ScratchFile.h"
#include "tools/publish/SignatureCheck.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

namespace {

const char* const kActionWords[] = {"UNCOMPRESS", "COPY", "SRCRUN", "DESTRUN", "SRCDELETE", "DESTDELETE"};
const char kUpdaterProgram[] = "QuillarioUpdate.exe";

// The answer's texts are read trimmed and without entity decoding, so a text
// must stand in the document as it is.
bool IsPlainText(const std::string& text)
{
    // Leading or trailing blanks would be lost when the answer is read trimmed, and an empty text
    // is refused. Bytes of 0x80 and above pass, as code page 949 needs them.
    if (text.empty() || text.front() == ' ' || text.back() == ' ') return false;
    for (const unsigned char c : text) {
        if (c < 0x20 || c == '<' || c == '>' || c == '&') return false;
    }
    return true;
}

// A text of the release file as the answer carries it: in code page 949 and
// able to stand there as it is.
bool ToAnswerText(const std::string& text, std::string& answer)
{
    return Utf8ToCodePage949(text, answer) && IsPlainText(answer);
}

const char kNotAnswerText[] = "cannot stand in the answer as it is (code page 949 text without '<', '>', '&')";

bool IsElementName(const std::string& name)
{
    // A letter or '_' first, then letters, digits, '_', '-' or '.': "App_1" passes, "1App" and "my
    // app" do not.
    if (name.empty() || !(isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_')) return false;
    for (const unsigned char c : name) {
        if (!isalnum(c) && c != '_' && c != '-' && c != '.') return false;
    }
    return true;
}

// A name safe in a URL path without escaping.
std::string UrlSafe(const std::string& name)
{
    std::string safe;
    // Works byte by byte: anything isalnum rejects, other than '.', '-' and '_', becomes '_', so
    // "my app.exe" gives "my_app.exe".
    for (const unsigned char c : name) safe += isalnum(c) || c == '.' || c == '-' || c == '_' ? char(c) : '_';
    return safe;
}

std::string VersionText(const std::vector<unsigned char>& bytes)
{
    const auto version = ReadPeFileVersion(bytes.data(), bytes.size());
    // Empty when the bytes are no program image or carry no version resource; callers treat empty
    // as no version.
    return version ? std::string(FormatFileVersion(version->versionMS, version->versionLS)) : std::string();
}

bool Has(const std::vector<std::string>& actions, const char* word)
{
    return std::find(actions.begin(), actions.end(), word) != actions.end();
}

// The ACTION words in an order the updater can carry out; empty, or why not.
std::string ActionOrderFault(const std::vector<std::string>& actions)
{
    bool copied = false;
    for (std::size_t i = 0; i < actions.size(); ++i) {
        const auto& word = actions[i];
        // Words are compared exactly; ReadReleaseFile has already upper-cased them.
        if (std::find(std::begin(kActionWords), std::end(kActionWords), word) == std::end(kActionWords))
            return "unknown ACTION " + word;
        // COPY moves the download away: what needs it afterwards finds nothing.
        if (copied && (word == "SRCRUN" || word == "SRCDELETE" || word == "UNCOMPRESS" || word == "COPY"))
            return word + " after COPY: the downloaded file has been moved to its place by then";
        // Example: "UNCOMPRESS COPY DESTRUN" passes, while "COPY SRCRUN" and a second COPY both
        // fail. Only DESTRUN and DESTDELETE may follow a COPY.
        if (word == "UNCOMPRESS" && i != 0) return "UNCOMPRESS must be the first ACTION";
        copied = copied || word == "COPY";
    }
    return {};
}

class Planner {
public:
    Planner(const Release& release, const PlanOptions& options, ReleasePlan& plan)
        : release_(release), options_(options), plan_(plan)
    {
    }

    // Checks one component, plans all its entries and finds the VERSION it is given; plan_ gains
    // the component only when every check passes.
    bool Component(const ReleaseComponent& component, std::string& error)
    {
        const std::string what = "component " + component.platform + " " + component.name;
        if (!IsElementName(component.name)) return Fail(what, "is no plain element name", error);
        PlannedComponent planned{&component, {}, {}, {}};
        if (!ToAnswerText(component.exename, planned.exename))
            return Fail(what, "EXENAME \"" + component.exename + "\" " + kNotAnswerText, error);
        // Checked on the code page 949 form, which is what the updater receives.
        if (!IsSafeNameInFolder(planned.exename.c_str()))
            return Fail(what, "EXENAME \"" + component.exename + "\" would be refused by the updater", error);
        // A component is the updater's own when its name contains kSelfComponentMark anywhere.
        const bool updater = component.name.find(kSelfComponentMark) != std::string::npos;
        if (updater && component.exename != kUpdaterProgram)
            return Fail(what, std::string("names the updater but its EXENAME is not ") + kUpdaterProgram, error);
        // Its first COPY hands over to update.bat and ends the run: nothing
        // after it is carried out, and the restarted updater finds the
        // component up to date only once the new updater is in place.
        if (updater && (component.entries.size() != 1 || !Has(component.entries[0].actions, "COPY") ||
                        component.entries[0].actions.back() != "COPY" ||
                        FileNameKey(component.entries[0].filename) != FileNameKey(kUpdaterProgram)))
            return Fail(what, std::string("names the updater, so it must hold one entry, installing ") +
                                  kUpdaterProgram + " with COPY as its last ACTION: its COPY hands over to "
                                  "update.bat and ends the run, so nothing after it would ever be installed", error);

        for (std::size_t i = 0; i < component.entries.size(); ++i) {
            PlannedEntry entry;
            if (!Entry(component, component.entries[i], i, entry, error)) return false;
            // Without a program key, the version comes from the entry whose release-file FILENAME
            // equals EXENAME exactly. The platform-wide duplicate check leaves at most one such
            // entry.
            if (component.program.empty() && entry.source->filename == component.exename)
                planned.version = entry.version;
            planned.entries.push_back(std::move(entry));
        }
        // With a program key, the version comes from that file alone, even when no entry installs
        // it.
        if (!component.program.empty()) {
            std::vector<unsigned char> bytes;
            if (!ReadWholeFile(component.program, bytes))
                return Fail(what, "program " + component.program + " is missing", error);
            planned.version = VersionText(bytes);
        }
        if (planned.version.empty())
            return Fail(what, "its EXENAME program (the entry installed as EXENAME, or the program key) "
                              "has no version resource", error);
        // The restarted updater must find the component up to date, or every
        // start hands over to update.bat again and the product never opens.
        if (updater && planned.entries[0].version != planned.version)
            return Fail(what, "names the updater, so its VERSION " + planned.version +
                                  " must be the version of the program its entry installs (" +
                                  (planned.entries[0].version.empty() ? std::string("none")
                                                                      : planned.entries[0].version) +
                                  "): otherwise every client hands over to update.bat at every start", error);
        plan_.components.push_back(std::move(planned));
        return true;
    }

private:
    bool Fail(const std::string& what, const std::string& why, std::string& error)
    {
        error = what + ": " + why;
        return false;
    }

    bool Entry(const ReleaseComponent& component, const ReleaseEntry& source, std::size_t index,
               PlannedEntry& entry, std::string& error)
    {
        const std::string what = "entry " + source.filename + " (component " + component.platform + " " +
                                 component.name + ")";
        if (!ToAnswerText(source.filename, entry.filename)) return Fail(what, std::string("FILENAME ") + kNotAnswerText, error);
        if (!IsSafeNameInFolder(entry.filename.c_str()))
            return Fail(what, "FILENAME would be refused by the updater", error);
        // The download lands in "Update\\<FILENAME>.tmp", and the updater makes no
        // folder below Update: a FILENAME with a folder part never downloads.
        if (entry.filename.find_first_of("\\/") != std::string::npos)
            return Fail(what, "FILENAME has a folder part: the updater downloads into its update folder only", error);
        // Every entry of a platform downloads into the same update folder.
        const auto [first, added] =
            filenames_.emplace(component.platform + "\t" + FileNameKey(source.filename), source.filename);
        // filenames_ lives as long as the Planner, so clashes across components are caught too:
        // "App.exe" in one X64 component and "app.exe." in another share the key "APP.EXE".
        if (!added)
            return Fail(what, "FILENAME names the same file as the entry " + first->second + " of platform " +
                                  component.platform + " (Windows file names ignore case)", error);
        const std::string orderFault = ActionOrderFault(source.actions);
        if (!orderFault.empty()) return Fail(what, orderFault, error);
        // unpacked: the updater unpacks the download first. A zip entry is served as a one-item
        // archive of the file itself; an UNCOMPRESS entry without zip must already be the maker's
        // archive.
        const bool unpacked = !source.actions.empty() && source.actions[0] == "UNCOMPRESS";
        if (source.zip && !unpacked) return Fail(what, "a zipped entry needs UNCOMPRESS as its first ACTION", error);
        const bool zippedByMaker = unpacked && !source.zip;

        entry.source = &source;
        entry.path = source.file;
        std::vector<unsigned char> bytes;
        if (source.file.empty() || !ReadWholeFile(entry.path, bytes))
            return Fail(what, "file " + source.file + " is missing", error);
        // A zip entry is exempt because it is served inside an archive.
        if (bytes.empty() && !source.zip)
            return Fail(what, "file " + source.file + " is empty: the updater takes a download of 0 bytes "
                                                      "for a failed one", error);
        if (!FileSha256Text(entry.path, entry.sha256)) return Fail(what, "file " + source.file + " cannot be read", error);
        const std::string& name = entry.filename;
        // Example: the first entry of component App on X64, installing "my app.exe", is served at
        // "X64/App/1-my_app.exe". The index prefix keeps served names apart even when UrlSafe maps
        // two FILENAMEs alike.
        entry.served = component.platform + "/" + component.name + "/" + std::to_string(index + 1) + "-" + UrlSafe(name);
        if (source.zip) {
            // Unpacked under its stored name into the update folder.
            if (!IsUnpackableItem(name.c_str(), 0)) return Fail(what, "ZIP item " + name + " would not be unpacked", error);
            entry.item = name;
            entry.served += ".zip";
        } else if (zippedByMaker) {
            // The maker's own archive, served as it is: what counts is its first item.
            std::string item;
            if (!ReadFirstArchiveItem(entry.path, item, bytes))
                return Fail(what, "the updater would not unpack the first item of " + source.file +
                                      " (no ZIP archive, a folder, a refused name or damaged data)", error);
            if (item.find_first_of("\\/") != std::string::npos)
                return Fail(what, "ZIP item " + item + " would not be unpacked: the updater makes no folder", error);
            entry.served += ".zip";
        }
        // bytes: what the entry installs (an archive's first item).
        const bool program = IsProgramImage(bytes.data(), bytes.size());
        for (const char* run : {"SRCRUN", "DESTRUN"}) {
            if (Has(source.actions, run) && !program)
                return Fail(what, std::string(run) + " of a file that is no program: the updater starts only "
                                                     "programs (an installer package needs a signed program "
                                                     "that runs it)", error);
        }
        if (program && !SignatureAccepted(what, bytes, error)) return false;
        entry.version = VersionText(bytes);
        return true;
    }

    bool SignatureAccepted(const std::string& what, const std::vector<unsigned char>& bytes, std::string& error)
    {
        // Checked from a fresh copy of the bytes, an archive's item or not:
        // Wine's trust provider judges an unstamped signature at the file's
        // modification time, which a maker's old file may put before the
        // certificate's.
        const ScratchFile program(bytes);
        // This message stands when no copy could be made; IsSignedBy receives why and may set its
        // own reason.
        std::string why = "cannot hold a copy of it to check its signature";
        SignatureFacts facts;
        if (program.Path().empty() || !IsSignedBy(program.Path(), release_.ca, release_.publisher, facts, why))
            return Fail(what, why, error);
        // A timestamped signature passes outright. An unstamped one fails unless allowUnstamped is
        // set, in which case it only adds a warning.
        if (facts.timestamped) return true;
        const std::string expiry = "its signature has no timestamp, so Windows refuses the program once the "
                                   "signing certificate expires on " + facts.signerExpiry;
        if (!options_.allowUnstamped) return Fail(what, expiry + " (--allow-unstamped publishes it anyway)", error);
        plan_.warnings.push_back(what + ": " + expiry);
        return true;
    }

    const Release& release_;
    const PlanOptions& options_;
    ReleasePlan& plan_;
    std::map<std::string, std::string> filenames_;  // platform and FileNameKey -> the first entry's FILENAME
};

// The live release's "platform component filename" -> (version, sha256).
std::map<std::string, std::pair<std::string, std::string>> ReadIndex(const std::string& text)
{
    // Each line holds platform, component, FILENAME, version and sha256 separated by tabs, as
    // ReleaseIndex writes them. Missing fields read as empty, and a repeated key keeps the last
    // line.
    std::map<std::string, std::pair<std::string, std::string>> index;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string platform, component, filename, version, sha;
        std::getline(fields, platform, '\t');
        std::getline(fields, component, '\t');
        std::getline(fields, filename, '\t');
        std::getline(fields, version, '\t');
        std::getline(fields, sha, '\t');
        index[platform + " " + component + " " + filename] = {version, sha};
    }
    return index;
}

}  // namespace

std::string ReleaseSlug(const std::string& date)
{
    std::string slug;
    // Every byte isalnum rejects becomes '-': "v1 final/b" gives "v1-final-b".
    for (const unsigned char c : date) slug += isalnum(c) ? char(c) : '-';
    return slug;
}

bool ReadWholeFile(const std::string& path, std::vector<unsigned char>& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    // An empty file yields zero bytes and still succeeds; only a failed open or a stream error
    // returns false.
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool PlanRelease(const Release& release, const std::string& date, const std::string& liveIndex,
                 const PlanOptions& options, ReleasePlan& plan, std::string& error)
{
    // The date must stand in the answer as it is, and the slug is built from its code page 949
    // form.
    if (!ToAnswerText(date, plan.date)) {
        error = "date \"" + date + "\" " + kNotAnswerText;
        return false;
    }
    if (!release.message.empty() && !ToAnswerText(release.message, plan.message)) {
        error = std::string("message ") + kNotAnswerText;
        return false;
    }
    plan.slug = ReleaseSlug(plan.date);
    Planner planner(release, options, plan);
    for (const auto& component : release.components) {
        // Stops at the first failing component, so plan may already hold the components before it.
        if (!planner.Component(component, error)) return false;
    }
    const auto live = ReadIndex(liveIndex);
    for (const auto& component : plan.components) {
        for (const auto& entry : component.entries) {
            const auto was = live.find(component.source->platform + " " + component.source->name + " " +
                                       entry.source->filename);
            if (was != live.end() && !entry.version.empty() && was->second.first == entry.version &&
                was->second.second != entry.sha256) {
                plan.warnings.push_back("entry " + entry.source->filename + " changed but its version " +
                                        entry.version + " did not: installed copies will not be updated");
            }
        }
    }
    return true;
}

std::string ReleaseIndex(const ReleasePlan& plan)
{
    std::string text;
    for (const auto& component : plan.components) {
        for (const auto& entry : component.entries) {
            // Keyed on the release-file FILENAME, not its code page 949 form, matching the lookup
            // in PlanRelease.
            text += component.source->platform + "\t" + component.source->name + "\t" + entry.source->filename +
                    "\t" + entry.version + "\t" + entry.sha256 + "\n";
        }
    }
    return text;
}
