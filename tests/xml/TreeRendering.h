// One-line picture of a parsed tree for test expectations:
//   name[attr="value" ...]{text}(child, child, ...)
// Attributes and children are left out when there are none.
#pragma once

#include "xml/XML.h"

#include <string>

std::string RenderTree(const CXML& element);
