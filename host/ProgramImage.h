// Whether bytes are a Windows program image, judged by content alone: a
// program renamed to any extension is still one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

// The loader refuses a PE header offset from 256 MiB on, so no image has one.
constexpr std::uint32_t kLargestProgramHeaderOffset = 256u * 1024 * 1024 - 1;
// How many leading bytes of a file the rule can look at.
constexpr std::size_t kProgramImageSpan = std::size_t{kLargestProgramHeaderOffset} + 4;
// The DOS header an image opens with, and the PE signature's length.
constexpr std::size_t kDosHeaderSize = 0x40;
constexpr std::size_t kPeSignatureSize = 4;

// bytes: the file from its start, size bytes (the whole file or at least
// kProgramImageSpan of it). True when it opens with an "MZ" header whose
// e_lfanew (offset 0x3C, little-endian) points at "PE\0\0" lying wholly
// inside the bytes. No lower bound is put on e_lfanew: a false positive only
// asks for a signature, a false negative would let a program pass unchecked.
bool IsProgramImage(const unsigned char* bytes, std::size_t size);

// The rule in two looks, for a reader that fetches only what it needs: the
// offset an "MZ" header of at least kDosHeaderSize bytes names (nothing when
// it is none or lies beyond the loader's limit), then whether the
// kPeSignatureSize bytes found there are "PE\0\0".
std::optional<std::uint32_t> ProgramHeaderOffset(const unsigned char* dosHeader, std::size_t size);
bool IsPeSignature(const unsigned char* bytes);
