// A deliberately naive transcription of the reader's rules: recursive, and
// copying every element's text as the rules describe. Too slow for large
// input; used to check CXML on small documents.
#pragma once

#include "xml/XML.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

struct RefElement {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;
    std::string text;
    std::vector<std::unique_ptr<RefElement>> children;
};

// Parses the text up to its first zero byte, with CXML's nesting bound.
std::unique_ptr<RefElement> ParseReference(const std::string& text);

// The element FindChild would return, or null.
const RefElement* FindReference(const RefElement& element, const std::string& name);

// The value GetAttribute would return, or null.
const std::string* FindReferenceAttribute(const RefElement& element, const std::string& name);

// The reference element standing where `element` stands in `actual`'s tree
// (the trees must be equal), or null when `element` is null or not in it.
const RefElement* Counterpart(const CXML& actual, const RefElement& expected, const CXML* element);

// Where the two trees first differ, or an empty string when they are equal.
std::string FirstDifference(const CXML& actual, const RefElement& expected);
