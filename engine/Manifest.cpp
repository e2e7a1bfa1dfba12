/*
 * Reads manifest elements into plain structs and parses the SIZE text. A component takes its
 * element name and two attributes. An entry takes five child texts and every direct ACTION child,
 * in document order. ParseSizeText bounds its number by the largest signed 64-bit offset.
 */
#include "engine/Manifest.h"


#include "host/MultibyteUpper.h"

namespace {

CString AttributeText(const CXML& element, const char* name)
{
    return CString(element.GetAttribute(name));
}

// The largest size a signed 64-bit file offset can name.
const std::uint64_t kLargestSize = 0x7FFFFFFFFFFFFFFFull;

// Space plus the control bytes tab through carriage return (9 to 13).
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
            // Steps are kept in capitals, so later comparisons against names such as "COPY" match
            // whatever case the server wrote.
            entry.actions.AddTail(UpperCaseMultibyte(child->GetText(), isLeadByte));
        }
    }
    return entry;
}

std::uint64_t ParseSizeText(const char* text)
{
    while (IsSpace(*text)) ++text;
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+') ++text;
    std::uint64_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        const unsigned digit = static_cast<unsigned>(*text - '0');
        // Stops before overflow, e.g. value 922337203685477580 with digit 8 exceeds (kLargestSize
        // - 8) / 10 = 922337203685477579 and gives 0; digit 7 still fits and gives kLargestSize
        // exactly.
        if (value > (kLargestSize - digit) / 10) return 0;
        value = value * 10 + digit;
    }
    // A minus sign gives 0 whatever digits follow, "-0" included.
    return negative ? 0 : value;
}
