/*
 * Builds a RefElement tree by applying the reader's rules literally to a copy of the document,
 * then answers lookups on that tree and compares it with a parsed CXML tree. ParseReference skips
 * a leading declaration and hands the first tag to ParseElement. ParseElement reads the tag with
 * ReadTag and splits it with Split. It copies everything up to the first matching end tag as the
 * element's text, trims it and unwraps CDATA. It then parses that copied text again for children,
 * down to CXML::kMaxDepth levels. Compare walks both trees in step and reports the first
 * difference as a path such as "root" or "/0/2".
 */
#include "ReferenceXml.h"

#include <cstring>

namespace {

using std::string;
const auto npos = string::npos;

// Trimming removes six bytes, but only four of them separate tokens. Vertical tab and form feed
// therefore stay inside names, as in "<A\vB>", yet are trimmed from text and from attribute names.
bool IsTrimSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

string Trim(const string& s)
{
    size_t b = 0, e = s.size();
    while (b < e && IsTrimSpace(s[b])) ++b;
    while (e > b && IsTrimSpace(s[e - 1])) --e;
    return s.substr(b, e - b);
}

// Only ASCII a..z are folded, by subtracting 32, so "r" matches "R". Every other byte, including
// each byte of Korean text, must match exactly.
bool SameName(const string& a, const string& b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x -= 32;
        if (y >= 'a' && y <= 'z') y -= 32;
        if (x != y) return false;
    }
    return true;
}

// Returns where the element search starts. A declaration ends at whichever comes first, "?>" or a
// line feed, so a declaration over two lines resumes on its second line. With neither one, it
// returns the text's size and the document has no element.
size_t SkipDeclaration(const string& t)
{
    size_t lt = t.find('<');
    if (lt == npos) return t.size();
    if (lt + 1 >= t.size() || t[lt + 1] != '?') return lt;
    size_t mark = t.find("?>", lt + 2), lf = t.find('\n', lt + 2);
    if (mark == npos && lf == npos) return t.size();
    if (lf != npos && (mark == npos || lf < mark)) return lf + 1;
    return mark + 2;
}

// text holds the tag's bytes between '<' and the closing '>' or "/>". after is the position just
// past the tag, or the text's size when the tag never ends.
struct TagRead {
    string text;
    bool selfClosing = false;
    size_t after = 0;
};

// Quoted runs are copied whole, quotes included, so a '>' or "/>" inside them does not end the
// tag. An unterminated quote stops the read with after at the end of the text. A '/' not followed
// by '>' is kept, so "<a/b>" reads "a/b".
TagRead ReadTag(const string& t, size_t pos)
{
    TagRead r;
    r.after = t.size();
    size_t i = t.find('<', pos);
    if (i == npos) return r;
    ++i;
    while (i < t.size()) {
        char c = t[i];
        if (c == '"' || c == '\'') {
            r.text += c;
            ++i;
            bool closed = false;
            while (i < t.size() && !closed) {
                r.text += t[i];
                closed = t[i++] == c;
            }
            if (!closed) return r;
        } else if (c == '/' && i + 1 < t.size() && t[i + 1] == '>') {
            r.selfClosing = true;
            r.after = i + 2;
            return r;
        } else if (c == '>') {
            r.after = i + 1;
            return r;
        } else {
            r.text += c;
            ++i;
        }
    }
    return r;
}

// Only the five named entities are replaced, each one once, left to right. Scanning resumes after
// a replacement, so "&amp;lt;" becomes "&lt;". Numeric or unknown entities and a bare '&' stay as
// written.
string Decode(const string& v)
{
    static const char* const names[] = {"quot;", "apos;", "lt;", "gt;", "amp;"};
    static const char chars[] = {'"', '\'', '<', '>', '&'};
    string out;
    size_t i = 0;
    while (i < v.size()) {
        if (v[i] != '&') {
            out += v[i++];
            continue;
        }
        bool matched = false;
        for (int k = 0; k < 5 && !matched; ++k) {
            if (v.compare(i + 1, std::strlen(names[k]), names[k]) == 0) {
                out += chars[k];
                i += 1 + std::strlen(names[k]);
                matched = true;
            }
        }
        if (!matched) out += v[i++];
    }
    return out;
}

// The first separator fixes the name from the token so far, and '=' moves the token into pending
// as the attribute name. pending is kept after a value, so further quoted values repeat that name.
// Unquoted words are never values: they stay in the token and join the next name. For example,
// "b=1 c d=\"2\"" yields an attribute named "1cd". An unterminated quote drops the token and ends
// the split.
void Split(const string& tag, RefElement& e)
{
    string token, pending;
    bool nameToSet = true;
    for (size_t i = 0; i < tag.size(); ++i) {
        char c = tag[i];
        if (IsSeparator(c)) {
            if (nameToSet) {
                e.name = token;
                nameToSet = false;
                token.clear();
            }
        } else if (c == '=') {
            pending = token;
            token.clear();
        } else if (c == '"' || c == '\'') {
            size_t close = tag.find(c, i + 1);
            if (close == npos) {
                token.clear();
                break;
            }
            token += tag.substr(i + 1, close - i - 1);
            pending = Trim(pending);
            // An empty attribute name drops its value, which is how a quoted value before the
            // element name disappears.
            if (!pending.empty()) e.attributes.emplace_back(pending, Decode(token));
            token.clear();
            i = close;
        } else {
            token += c;
        }
    }
    // With no separator in the tag, the whole remaining token is the name. After "a=" the token is
    // empty, so the name stays empty.
    if (!token.empty() && nameToSet) e.name = token;
}

// Unwraps only when the first '<' starts "<![CDATA[". Bytes before it and from "]]" on are
// dropped. The content keeps its spaces, and without "]]" it runs to the end.
string UnwrapCdata(const string& t)
{
    size_t lt = t.find('<');
    if (lt == npos || t.compare(lt, 9, "<![CDATA[") != 0) return t;
    size_t from = lt + 9, close = t.find("]]", from);
    return t.substr(from, close == npos ? npos : close - from);
}

// The element ends at the first exact-case "</name>" after its start tag, with no nesting count,
// so a nested element of the same name closes the outer one. Returns the position of that end
// tag's '>', or the text's size when there is none.
size_t ParseElement(RefElement& e, const string& text, size_t pos, int depth)
{
    TagRead tag = ReadTag(text, pos);
    string tagText = Trim(tag.text);
    // "<>" and "< >" give a nameless, empty element.
    if (tagText.empty()) return tag.after;
    Split(tagText, e);
    if (tag.selfClosing || tag.after == text.size()) return tag.after;
    string endTag = "</" + e.name + ">";
    size_t found = text.find(endTag, tag.after);
    e.text = text.substr(tag.after, (found == npos ? text.size() : found) - tag.after);
    e.text = UnwrapCdata(Trim(e.text));
    if (found == npos) return text.size();
    // Past the depth bound, the text is kept but not searched for children.
    if (depth < CXML::kMaxDepth) {
        size_t i = 0;
        while ((i = e.text.find('<', i)) != npos) {
            // A "</" is a stray end tag here; skip its '<' only.
            if (i + 1 < e.text.size() && e.text[i + 1] == '/') {
                ++i;
                continue;
            }
            e.children.push_back(std::make_unique<RefElement>());
            size_t r = ParseElement(*e.children.back(), e.text, i, depth + 1);
            // Stop when a child made no progress or consumed the rest of the text.
            if (r <= i || r == e.text.size()) break;
            i = r;
        }
    }
    return found + endTag.size() - 1;
}

string Quote(const string& s) { return "\"" + s + "\""; }

string Compare(const CXML& a, const RefElement& b, const string& where)
{
    const string at = where.empty() ? "root" : where;
    // Checks name, text, attributes in order, child count, then children depth first, and returns
    // the first mismatch.
    if (a.GetName().Bytes() != b.name) return at + ": name " + Quote(a.GetName().Bytes()) + " != " + Quote(b.name);
    if (a.GetText().Bytes() != b.text) return at + ": text " + Quote(a.GetText().Bytes()) + " != " + Quote(b.text);
    if (a.GetAttributeCount() != static_cast<int>(b.attributes.size())) return at + ": attribute count";
    for (int i = 0; i < a.GetAttributeCount(); ++i) {
        if (b.attributes[i].first != a.GetAttributeName(i) || b.attributes[i].second != a.GetAttributeValue(i)) {
            return at + ": attribute " + std::to_string(i);
        }
    }
    if (a.GetChildCount() != static_cast<int>(b.children.size())) {
        return at + ": child count " + std::to_string(a.GetChildCount()) + " != " + std::to_string(b.children.size());
    }
    for (int i = 0; i < a.GetChildCount(); ++i) {
        string d = Compare(*a.GetChild(i), *b.children[i], where + "/" + std::to_string(i));
        if (!d.empty()) return d;
    }
    return "";
}

}  // namespace

std::unique_ptr<RefElement> ParseReference(const std::string& document)
{
    // Constructing from c_str() keeps only the bytes before the first zero byte.
    const string t(document.c_str());
    auto root = std::make_unique<RefElement>();
    size_t pos = SkipDeclaration(t);
    size_t lt = t.find('<', pos);
    // With no '<' left, parsing starts at the end, so the root stays empty.
    ParseElement(*root, t, lt == npos ? t.size() : lt, 0);
    return root;
}

// Checks the element itself, then all its direct children, and only then each child's subtree in
// order. A shallow match therefore wins over an earlier deep one.
const RefElement* FindReference(const RefElement& e, const std::string& name)
{
    if (SameName(e.name, name)) return &e;
    for (const auto& c : e.children) {
        if (SameName(c->name, name)) return c.get();
    }
    for (const auto& c : e.children) {
        if (const RefElement* found = FindReference(*c, name)) return found;
    }
    return nullptr;
}

const std::string* FindReferenceAttribute(const RefElement& e, const std::string& name)
{
    for (const auto& attribute : e.attributes) {
        if (SameName(attribute.first, name)) return &attribute.second;
    }
    return nullptr;
}

// Walks both trees by child index, stopping at the shorter child list, so an element lying beyond
// it yields null.
const RefElement* Counterpart(const CXML& actual, const RefElement& expected, const CXML* element)
{
    if (&actual == element) return &expected;
    for (int i = 0; i < actual.GetChildCount() && i < static_cast<int>(expected.children.size()); ++i) {
        if (const RefElement* found = Counterpart(*actual.GetChild(i), *expected.children[i], element)) return found;
    }
    return nullptr;
}

std::string FirstDifference(const CXML& actual, const RefElement& expected)
{
    return Compare(actual, expected, "");
}
