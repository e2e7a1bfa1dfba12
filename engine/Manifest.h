// What the program reads of the manifest in the server's answer: the
// component elements (one per installed program) below the platform element,
// and their entry elements (one per file).
#pragma once

#include <cstdint>

#include "framework/Lists.h"
#include "framework/Text.h"
#include "host/LeadByte.h"
#include "xml/XML.h"

// A component whose element name contains this (exact capitals) is the
// updater's own.
inline constexpr char kSelfComponentMark[] = "UPDATE";

struct ManifestComponent {
    CString name;     // the element's own name
    CString version;  // VERSION attribute: the file version offered
    CString exeName;  // EXENAME attribute: the program whose version decides
};

struct ManifestEntry {
    CString url;          // object path of the download on the server
    CString fileName;     // installed place, relative to the program folder
    CString version;      // file version after the update; empty: always fetch
    CString size;         // expected download size as decimal text; may be empty
    CString sha256;       // expected SHA-256 of the download as hex text; may be empty
    CStringList actions;  // install steps in document order, in capitals
};

// Absent attributes read as empty texts.
ManifestComponent ReadComponent(const CXML& element);

// Absent child texts read as empty. Only direct children named exactly
// "ACTION" are steps.
ManifestEntry ReadEntry(const CXML& element, LeadBytePredicate isLeadByte);

// Reads the leading number of a SIZE text: white space skipped, an optional
// sign, decimal digits; the rest ignored. A text that names no file size (no
// digits, a negative number, a number beyond 2^63 - 1) gives 0, which no
// size test passes.
std::uint64_t ParseSizeText(const char* text);
