#include "engine/Manifest.h"

#include <climits>

#include "host/MultibyteUpper.h"

namespace {

CString AttributeText(const CXML& element, const char* name)
{
    return CString(element.GetAttribute(name));
}

bool IsSpace(char byte) { return byte == ' ' || (byte >= '\t' && byte <= '\r'); }

}  // namespace

ManifestComponent ReadComponent(const CXML& element)
{
    return ManifestComponent{element.GetName(), AttributeText(element, "VERSION"), AttributeText(element, "EXENAME")};
}

ManifestEntry ReadEntry(const CXML& element, LeadBytePredicate isLeadByte)
{
    ManifestEntry entry;
    entry.url = element.GetChildText("URL");
    entry.fileName = element.GetChildText("FILENAME");
    entry.version = element.GetChildText("VERSION");
    entry.size = element.GetChildText("SIZE");
    entry.sha256 = element.GetChildText("SHA256");
    for (int i = 0; i < element.GetChildCount(); ++i) {
        const CXML* child = element.GetChild(i);
        // Unlike every other name, this one is compared case-sensitively.
        if (child != nullptr && child->GetName() == "ACTION") {
            entry.actions.AddTail(UpperCaseMultibyte(child->GetText(), isLeadByte));
        }
    }
    return entry;
}

int ParseSizeText(const char* text)
{
    while (IsSpace(*text)) ++text;
    bool negative = *text == '-';
    if (*text == '-' || *text == '+') ++text;
    long long value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        if (value <= static_cast<long long>(INT_MAX) + 1) value = value * 10 + (*text - '0');
    }
    if (negative) return value > static_cast<long long>(INT_MAX) ? INT_MIN : static_cast<int>(-value);
    return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}
