// The SHA-256 of a file, as the answer's SHA256 element carries it.
#pragma once

#include <string>

// 64 lower-case hexadecimal digits in text; false when the file cannot be read.
bool FileSha256Text(const std::string& path, std::string& text);
