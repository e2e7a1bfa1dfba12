/*
 * Builds the benchmark's input documents from string pieces, with no randomness, so each run
 * parses identical text. ManifestDocument keeps appending Component elements, alternating between
 * the X86 and X64 groups, until the requested size is reached. The other builders produce deep
 * nesting, nesting with one repeated name, start tags that are never closed, and tag names that
 * all end in an end tag.
 */
#include "Documents.h"

namespace {

// Code page 949 bytes of a few Korean words.
const char* const kKorean[] = {"\xC7\xD1\xB1\xDB", "\xB0\xE6\xB7\xCE", "\xBC\xB3\xC4\xA1", "\xC6\xC4\xC0\xCF"};

std::string Component(int index, const char* platform)
{
    const std::string n = std::to_string(index);
    // The four words repeat every four components.
    const char* word = kKorean[index % 4];
    std::string text = "   <QuillarioComp" + n + " VERSION=\"1.4." + n + ".0\" EXENAME=\"bin\\comp" + n +
                       ".exe\" DESC=\"" + word + " " + n + "\">\r\n";
    for (int file = 0; file < 5; ++file) {
        const std::string f = std::to_string(file);
        text += "    <FILE>\r\n"
                "     <URL>/update/" + std::string(platform) + "/comp" + n + "/file" + f + ".zip</URL>\r\n"
                "     <FILENAME>bin\\" + word + n + "_" + f + ".dll</FILENAME>\r\n"
                "     <VERSION>1.4." + n + "." + f + "</VERSION>\r\n"
                "     <SIZE>" + std::to_string(100000 + index * 37 + file) + "</SIZE>\r\n"
                "     <ACTION>UNCOMPRESS</ACTION>\r\n"
                "     <ACTION>COPY</ACTION>\r\n"
                "    </FILE>\r\n";
    }
    return text + "   </QuillarioComp" + n + ">\r\n";
}

}  // namespace

std::string ManifestDocument(std::size_t size)
{
    // Declared as Latin-1 so that expat and pugixml accept the Korean bytes
    // as they are; CXML ignores the declaration.
    const std::string head =
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<QUILL>\r\n"
        " <HEAD><RESULT>SUCCESS</RESULT><CODE>0</CODE><MSG>\xBC\xBA\xB0\xF8</MSG><DATE>2024-05-01</DATE></HEAD>\r\n"
        " <DATA>\r\n";
    std::string x86 = "  <X86>\r\n", x64 = "  <X64>\r\n";
    // The size is checked before each append, so the result can pass `size` by up to one component
    // plus the closing tags; even indexes go to X86 and odd ones to X64.
    for (int i = 0; head.size() + x86.size() + x64.size() < size; ++i) {
        (i % 2 ? x64 : x86) += Component(i, i % 2 ? "x64" : "x86");
    }
    return head + x86 + "  </X86>\r\n" + x64 + "  </X64>\r\n </DATA>\r\n</QUILL>\r\n";
}

// Depth 2 gives "<n0><n1>x</n1></n0>"; depth 0 gives just "x".
std::string NestedDocument(int depth)
{
    std::string text;
    for (int i = 0; i < depth; ++i) text += "<n" + std::to_string(i) + ">";
    text += "x";
    for (int i = depth - 1; i >= 0; --i) text += "</n" + std::to_string(i) + ">";
    return text;
}

// Depth 2 gives "<a><a>x</a></a>".
std::string SameNameNestedDocument(int depth)
{
    std::string text;
    for (int i = 0; i < depth; ++i) text += "<a>";
    text += "x";
    for (int i = 0; i < depth; ++i) text += "</a>";
    return text;
}

// Grows three bytes at a time, so the length is `size` rounded up to a multiple of 3: 10 MiB
// (10485760) becomes 10485762 bytes; a size of 0 gives an empty string.
std::string UnclosedDocument(std::size_t size)
{
    std::string text;
    while (text.size() < size) text += "<a>";
    return text;
}

// Depth 1 with count 2 gives "<top><n0</b></b></b></n0</b></top>".
std::string SharedEndTagDocument(int depth, int count)
{
    std::string text = "<top>";
    for (int i = 0; i < depth; ++i) text += "<n" + std::to_string(i) + "</b>";
    for (int i = 0; i < count; ++i) text += "</b>";
    for (int i = depth - 1; i >= 0; --i) text += "</n" + std::to_string(i) + "</b>";
    return text + "</top>";
}
