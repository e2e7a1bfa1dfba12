// The updater reads the answer's bytes as code page 949 text, and its names
// become file names in that code page; the release file is UTF-8.
#pragma once

#include <string>

// The text in code page 949; false when it is no valid UTF-8 or holds a
// character that code page lacks.
bool Utf8ToCodePage949(const std::string& utf8, std::string& cp949);
