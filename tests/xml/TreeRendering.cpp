/*
 * Renders an element recursively as a name, bracketed attributes, braced text and parenthesized
 * children. Quotes inside values are not escaped, which is why a value can read "say "hi"".
 */
#include "TreeRendering.h"

std::string RenderTree(const CXML& element)
{
    std::string out = element.GetName().Bytes();
    if (element.GetAttributeCount() > 0) {
        out += '[';
        for (int i = 0; i < element.GetAttributeCount(); ++i) {
            if (i > 0) out += ' ';
            out += std::string(element.GetAttributeName(i)) + "=\"" + element.GetAttributeValue(i) + '"';
        }
        out += ']';
    }
    out += '{' + element.GetText().Bytes() + '}';
    if (element.GetChildCount() > 0) {
        out += '(';
        for (int i = 0; i < element.GetChildCount(); ++i) {
            if (i > 0) out += ", ";
            out += RenderTree(*element.GetChild(i));
        }
        out += ')';
    }
    return out;
}
