// Parses any input with CXML and with the naive transcription of the rules
// (tests/xml/ReferenceXml), and stops on the first difference in the tree or
// in a lookup's answer.
#include "ReferenceXml.h"

#include "xml/XML.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void Fail(const std::string& what, const std::string& input)
{
    std::fprintf(stderr, "CXML differs from the reference: %s\ninput (%zu bytes): %s\n", what.c_str(),
                 input.size(), input.c_str());
    std::abort();
}

// Names the server's answers use, and names taken from the tree itself so
// that lookups also hit odd names.
std::vector<std::string> LookupNames(const CXML& root)
{
    std::vector<std::string> names = {"HEAD", "data", "X86", "ACTION", ""};
    const CXML* element = &root;
    for (int i = 0; i < 4; ++i) {
        names.push_back(element->GetName().Bytes());
        if (element->GetChildCount() == 0) break;
        element = element->GetChild(element->GetChildCount() - 1);
    }
    return names;
}

void CheckLookups(const CXML& actual, const RefElement& expected, const std::string& input)
{
    for (const std::string& name : LookupNames(actual)) {
        const CXML* found = actual.FindChild(name.c_str());
        const RefElement* expectedFound = FindReference(expected, name);
        if (Counterpart(actual, expected, found) != expectedFound) Fail("FindChild(" + name + ")", input);
        if (actual.GetChildText(name.c_str()).Bytes() != (expectedFound ? expectedFound->text : "")) {
            Fail("GetChildText(" + name + ")", input);
        }
        const char* value = actual.GetAttribute(name.c_str());
        const std::string* expectedValue = FindReferenceAttribute(expected, name);
        if ((value == nullptr) != (expectedValue == nullptr) || (value && *expectedValue != value)) {
            Fail("GetAttribute(" + name + ")", input);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    CXML actual;
    actual.Parse(input.c_str());
    const std::unique_ptr<RefElement> expected = ParseReference(input);
    const std::string difference = FirstDifference(actual, *expected);
    if (!difference.empty()) Fail(difference, input);
    CheckLookups(actual, *expected, input);
    return 0;
}
