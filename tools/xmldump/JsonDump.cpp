/*
 * Writes an element tree as JSON and writes the path of child indexes from the root to a node.
 * Each element becomes an object with its name, its attributes as name and value pairs, its text
 * and its children, written recursively.
 */
#include "JsonDump.h"

#include <vector>

namespace {

void WriteString(std::FILE* out, const char* bytes)
{
    std::fputc('"', out);
    for (const char* p = bytes; *p != '\0'; ++p) {
        const unsigned char byte = static_cast<unsigned char>(*p);
        if (byte >= 0x20 && byte <= 0x7E && byte != '"' && byte != '\\') {
            std::fputc(byte, out);
        } else {
            std::fprintf(out, "\\u%04x", byte);
        }
    }
    std::fputc('"', out);
}

// Searches depth first. On success, path holds the child indexes that lead to target; each failed
// branch pops its index, so a miss leaves path as it was.
bool FindPath(const CXML& element, const CXML* target, std::vector<int>& path)
{
    if (&element == target) return true;
    for (int i = 0; i < element.GetChildCount(); ++i) {
        path.push_back(i);
        if (FindPath(*element.GetChild(i), target, path)) return true;
        path.pop_back();
    }
    return false;
}

}  // namespace

void WriteJsonTree(std::FILE* out, const CXML& element)
{
    std::fputs("{\"name\": ", out);
    WriteString(out, element.GetName());
    std::fputs(", \"attrs\": [", out);
    for (int i = 0; i < element.GetAttributeCount(); ++i) {
        std::fputs(i > 0 ? ", [" : "[", out);
        WriteString(out, element.GetAttributeName(i));
        std::fputs(", ", out);
        WriteString(out, element.GetAttributeValue(i));
        std::fputc(']', out);
    }
    std::fputs("], \"text\": ", out);
    WriteString(out, element.GetText());
    std::fputs(", \"children\": [", out);
    for (int i = 0; i < element.GetChildCount(); ++i) {
        if (i > 0) std::fputs(", ", out);
        WriteJsonTree(out, *element.GetChild(i));
    }
    std::fputs("]}", out);
}

// Writes null when the target is null or not in the tree, and [] when it is the root. For the
// second child of the root's first child it writes [0, 1].
void WriteJsonPath(std::FILE* out, const CXML& root, const CXML* target)
{
    std::vector<int> path;
    if (target == nullptr || !FindPath(root, target, path)) {
        std::fputs("null", out);
        return;
    }
    std::fputc('[', out);
    for (std::size_t i = 0; i < path.size(); ++i) std::fprintf(out, i > 0 ? ", %d" : "%d", path[i]);
    std::fputc(']', out);
}
