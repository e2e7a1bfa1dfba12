// Parses generated documents with CXML, expat and pugixml and prints the
// throughput of each, CXML's time relative to the others, and CXML's peak
// heap use relative to the document's size.
#include "Documents.h"
#include "HeapCounter.h"

#include "xml/XML.h"

#include <expat.h>
#include <pugixml.hpp>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

namespace {

struct Timing {
    double seconds;  // best of several runs
    bool accepted;   // whether the parser reported success
};

Timing Measure(const std::string& text, const std::function<bool(const std::string&)>& parse)
{
    const int runs = static_cast<int>(std::max<std::size_t>(3, 64 * 1024 * 1024 / (text.size() + 1)));
    Timing best{1e30, false};
    for (int i = 0; i < std::min(runs, 200); ++i) {
        const auto start = std::chrono::steady_clock::now();
        best.accepted = parse(text);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        best.seconds = std::min(best.seconds, took.count());
    }
    return best;
}

bool ParseWithCXML(const std::string& text)
{
    CXML root;
    return root.Parse(text.c_str()) && (root.GetChildCount() >= 0);
}

// expat builds no tree; handlers that only count keep it honest.
long g_events = 0;
void XMLCALL OnStart(void*, const XML_Char*, const XML_Char**) { ++g_events; }
void XMLCALL OnEnd(void*, const XML_Char*) { ++g_events; }
void XMLCALL OnText(void*, const XML_Char*, int) { ++g_events; }

bool ParseWithExpat(const std::string& text)
{
    // Latin-1 takes every byte as it is, like CXML (the Korean bytes are not UTF-8).
    XML_Parser parser = XML_ParserCreate("ISO-8859-1");
    XML_SetElementHandler(parser, OnStart, OnEnd);
    XML_SetCharacterDataHandler(parser, OnText);
    const bool accepted = XML_Parse(parser, text.data(), static_cast<int>(text.size()), 1) == XML_STATUS_OK;
    XML_ParserFree(parser);
    return accepted;
}

bool ParseWithPugixml(const std::string& text)
{
    pugi::xml_document document;
    return document.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
}

double PeakHeapRatio(const std::string& text)
{
    CXML root;
    ResetHeapPeak();
    root.Parse(text.c_str());
    return static_cast<double>(HeapPeakSinceReset()) / static_cast<double>(text.size());
}

void Report(const char* name, const std::string& text)
{
    const double megabytes = static_cast<double>(text.size()) / (1024.0 * 1024.0);
    const Timing cxml = Measure(text, ParseWithCXML);
    const Timing expat = Measure(text, ParseWithExpat);
    const Timing pugi = Measure(text, ParseWithPugixml);
    std::printf("%-34s %8.2f %9.1f %9.1f%c %9.1f%c %8.2f %8.2f %8.1f\n", name, megabytes, megabytes / cxml.seconds,
                megabytes / expat.seconds, expat.accepted ? ' ' : '*', megabytes / pugi.seconds,
                pugi.accepted ? ' ' : '*', cxml.seconds / expat.seconds, cxml.seconds / pugi.seconds,
                PeakHeapRatio(text));
    std::fflush(stdout);
}

void ReportAll()
{
    std::printf("%-34s %8s %9s %10s %10s %8s %8s %8s\n", "document", "MiB", "CXML", "expat", "pugixml",
                "/expat", "/pugi", "heap/in");
    std::printf("%-34s %8s %9s %10s %10s %8s %8s %8s\n", "", "", "MiB/s", "MiB/s", "MiB/s", "time", "time", "");
    Report("manifest 1 MiB", ManifestDocument(1 << 20));
    Report("manifest 10 MiB", ManifestDocument(10 << 20));
    Report("nested 1,000 deep", NestedDocument(1000));
    Report("nested 100,000 deep", NestedDocument(100000));
    Report("one name nested 100,000 deep", SameNameNestedDocument(100000));
    Report("unclosed <a> 10 MiB", UnclosedDocument(10 << 20));
    Report("256 deep, 1M shared end tags", SharedEndTagDocument(CXML::kMaxDepth, 1 << 20));
}

}  // namespace

int main()
{
    std::printf("Default heap: every run gets fresh pages from the system, as a first parse does.\n");
    ReportAll();
    // Keep freed memory in the process, so runs reuse warm pages.
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);  // the largest glibc takes
    std::printf("\nWarm heap: freed memory stays in the process between runs.\n");
    ReportAll();
    std::printf("* the parser rejected the document (it stops at the first error)\n");
    return 0;
}
