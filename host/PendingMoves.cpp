#include "host/PendingMoves.h"

#include "host/MultibyteUpper.h"

namespace {

const std::string kNtPrefix = "\\??\\";
const std::string kNtNetworkPrefix = "\\??\\UNC\\";

// "\??\C:\x" is "C:\x"; "\??\UNC\server\share" is "\\server\share".
std::string WithoutNtPrefix(const std::string& path)
{
    if (path.compare(0, kNtNetworkPrefix.size(), kNtNetworkPrefix) == 0) {
        return "\\\\" + path.substr(kNtNetworkPrefix.size());
    }
    return path.compare(0, kNtPrefix.size(), kNtPrefix) == 0 ? path.substr(kNtPrefix.size()) : path;
}

}  // namespace

std::vector<PendingMove> ParsePendingMoves(const std::string& value)
{
    std::vector<std::string> strings;
    std::size_t at = 0;
    while (at < value.size()) {
        std::size_t end = value.find('\0', at);
        if (end == std::string::npos) end = value.size();
        strings.push_back(value.substr(at, end - at));
        at = end + 1;
    }
    // The list ends with an empty string; a deletion's target is empty too,
    // so only whole pairs count.
    std::vector<PendingMove> moves;
    for (std::size_t i = 0; i + 1 < strings.size(); i += 2) {
        if (strings[i].empty()) break;
        PendingMove move;
        move.source = WithoutNtPrefix(strings[i]);
        std::string target = strings[i + 1];
        if (!target.empty() && target[0] == '!') {
            move.replaces = true;
            target.erase(0, 1);
        }
        move.target = WithoutNtPrefix(target);
        // A bare prefix names no file: no move to carry out.
        if (!move.source.empty()) moves.push_back(move);
    }
    return moves;
}

bool IsSamePath(const std::string& path, const std::string& other, LeadBytePredicate isLeadByte)
{
    return !path.empty() && UpperCaseMultibyte(path.c_str(), isLeadByte) == UpperCaseMultibyte(other.c_str(), isLeadByte);
}
