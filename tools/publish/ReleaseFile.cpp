/*
 * Parses the hand-written release file line by line into a Release. ReadReleaseFile records the
 * file's folder first, because relative paths are resolved against it while lines are read. Each
 * line then goes to one Reader, which remembers the current section: top-level keys until the
 * first [component], then component keys, then the latest [entry]'s keys. The first bad line stops
 * the read with the path and line number; publisher and ca are checked at the end.
 */
#include "tools/publish/ReleaseFile.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

std::string Trim(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    // Only blanks, tabs and carriage returns are trimmed, so files with CRLF line ends read like
    // LF ones.
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

std::vector<std::string> Words(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// Relative paths start at the release file's folder; absolute ones stand.
std::string AbsoluteIn(const std::string& folder, const std::string& path)
{
    // std::filesystem's operator/ discards the folder when path is absolute.
    return (std::filesystem::path(folder) / path).string();
}

class Reader {
public:
    explicit Reader(Release& release) : release_(release) {}

    bool Line(const std::string& raw, std::string& error)
    {
        const std::string line = Trim(raw);
        // Lines starting with '#' or ';' are comments.
        if (line.empty() || line[0] == '#' || line[0] == ';') return true;
        if (line.front() == '[') return Section(line, error);
        // The key ends at the first '=', so "message = a=b" gives the message "a=b".
        const auto equals = line.find('=');
        if (equals == std::string::npos) return Fail("expected key = value", error);
        return Value(Trim(line.substr(0, equals)), Trim(line.substr(equals + 1)), error);
    }

private:
    bool Fail(const std::string& text, std::string& error)
    {
        error = text;
        return false;
    }

    bool YesNo(const std::string& value, bool& flag, std::string& error)
    {
        if (value != "yes" && value != "no") return Fail("expected yes or no", error);
        flag = value == "yes";
        return true;
    }

    bool Section(const std::string& line, std::string& error)
    {
        if (line.back() != ']') return Fail("unclosed section", error);
        // The words inside the brackets are split on whitespace: "[component X64 App]" gives
        // platform X64 and name App.
        const auto words = Words(line.substr(1, line.size() - 2));
        if (words.size() == 3 && words[0] == "component") {
            if (words[1] != "X86" && words[1] != "X64") return Fail("platform must be X86 or X64", error);
            release_.components.push_back({words[1], words[2], {}, {}, {}});
            // There is no way back to the top section, so top-level keys after any section are
            // reported as unknown.
            section_ = Kind::Component;
            return true;
        }
        if (words.size() == 1 && words[0] == "entry") {
            if (release_.components.empty()) return Fail("[entry] before any [component]", error);
            // An [entry] always belongs to the latest [component].
            release_.components.back().entries.emplace_back();
            section_ = Kind::Entry;
            return true;
        }
        return Fail("unknown section " + line, error);
    }

    bool Value(const std::string& key, const std::string& value, std::string& error)
    {
        switch (section_) {
        case Kind::Top:
            // Repeating a key keeps its last value.
            if (key == "publisher") return Set(release_.publisher, value);
            if (key == "ca") return Set(release_.ca, AbsoluteIn(release_.folder, value));
            if (key == "message") return Set(release_.message, value);
            if (key == "signed_product") return Set(release_.signedProduct, value);
            if (key == "rollback") return YesNo(value, release_.rollback, error);
            break;
        case Kind::Component: {
            auto& component = release_.components.back();
            if (key == "exename") return Set(component.exename, value);
            if (key == "program") return Set(component.program, AbsoluteIn(release_.folder, value));
            break;
        }
        case Kind::Entry: {
            auto& entry = release_.components.back().entries.back();
            if (key == "file") return Set(entry.file, AbsoluteIn(release_.folder, value));
            if (key == "filename") return Set(entry.filename, value);
            if (key == "action") {
                // The updater reads each word in capitals.
                for (auto word : Words(value)) {
                    // Repeated action lines append: "action = copy" followed by "action = destrun"
                    // gives COPY, DESTRUN.
                    for (auto& c : word) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
                    entry.actions.push_back(word);
                }
                return true;
            }
            if (key == "zip") return YesNo(value, entry.zip, error);
            break;
        }
        }
        return Fail("unknown key " + key, error);
    }

    static bool Set(std::string& field, const std::string& value)
    {
        field = value;
        return true;
    }

    enum class Kind { Top, Component, Entry };
    Release& release_;
    Kind section_ = Kind::Top;
};

}  // namespace

bool ReadReleaseFile(const std::string& path, Release& release, std::string& error)
{
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    const auto folder = std::filesystem::path(path).parent_path();
    // A bare file name has an empty parent, kept as "." so that AbsoluteIn still yields a usable
    // relative path.
    release.folder = folder.empty() ? "." : folder.string();
    Reader reader(release);
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        if (!reader.Line(line, error)) {
            // Example: a bad third line of "rel.txt" reports "rel.txt:3: expected key = value".
            error = path + ":" + std::to_string(number) + ": " + error;
            return false;
        }
    }
    // Checked only once the whole file has been read, so the order of the top-level keys does not
    // matter.
    if (release.publisher.empty() || release.ca.empty()) {
        error = path + ": publisher and ca are required";
        return false;
    }
    return true;
}
