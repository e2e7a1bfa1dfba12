// Writes 24-bit RGB pixels as a PNG file (for screenshots of the dialog).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// rgb holds height rows of width * 3 bytes, top row first.
bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgb);
