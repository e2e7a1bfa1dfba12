// The documents the benchmark parses, generated the same way every run.
#pragma once

#include <cstddef>
#include <string>

// An update answer: HEAD, then DATA with X86 and X64 platform elements
// holding components of five file entries each, with Korean (code page 949)
// names and texts, grown until it is at least `size` bytes.
std::string ManifestDocument(std::size_t size);

// `depth` elements with distinct names, each inside the previous one.
std::string NestedDocument(int depth);

// `depth` elements all named "a", nested, with all their end tags.
std::string SameNameNestedDocument(int depth);

// Start tags "<a>" without any end tag, at least `size` bytes.
std::string UnclosedDocument(std::size_t size);

// The end-tag search's worst case: elements nested to the depth bound whose
// names all end in "</b", around a run of `count` end tags "</b>".
std::string SharedEndTagDocument(int depth, int count);
