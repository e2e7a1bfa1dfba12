// xmldump's output: a parsed tree and lookup results as one-line JSON.
#pragma once

#include "xml/XML.h"

#include <cstdio>

// {"name": S, "attrs": [[S, S], ...], "text": S, "children": [...]}
// Each string holds the element's bytes: 0x20-0x7E other than '"' and '\'
// as themselves, every other byte as \u00xx (so it decodes to U+0000-U+00FF).
void WriteJsonTree(std::FILE* out, const CXML& element);

// The child indices leading from `root` to `target`, as a JSON array, or
// null when `target` is null.
void WriteJsonPath(std::FILE* out, const CXML& root, const CXML* target);
