// File names as Windows compares them, for finding two entries that would
// be one file on the client.
#pragma once

#include <string>

// The UTF-8 name with its letters in upper case (those code page 949 holds:
// Latin, full-width, Greek, Cyrillic, Roman numerals, circled letters) and
// its trailing dots and blanks dropped, as Windows drops them from a path.
std::string FileNameKey(const std::string& utf8Name);
