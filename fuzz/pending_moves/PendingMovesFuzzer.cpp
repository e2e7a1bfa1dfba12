// Reads any input as the registry's list of moves for the next start. Each
// move must come from whole strings of the input, in order, and name a file.
#include "host/PendingMoves.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void Fail(const char* what, const std::string& input)
{
    std::fprintf(stderr, "pending moves reader: %s (input of %zu bytes)\n", what, input.size());
    std::abort();
}

bool IsKoreanLeadByte(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::vector<PendingMove> moves = ParsePendingMoves(input);
    std::size_t strings = 0;
    for (char c : input) strings += c == '\0' ? 1 : 0;
    if (moves.size() > strings / 2 + 1) Fail("more moves than pairs of strings", input);
    for (const PendingMove& move : moves) {
        if (move.source.empty()) Fail("a move without a source", input);
        if (move.source.find('\0') != std::string::npos || move.target.find('\0') != std::string::npos) {
            Fail("a path across a string's end", input);
        }
        if (move.source.size() > size || move.target.size() > size) Fail("a path longer than the input", input);
        if (!IsSamePath(move.source, move.source, IsKoreanLeadByte)) Fail("a path unlike itself", input);
        IsSamePath(move.target, move.source, IsKoreanLeadByte);
    }
    return 0;
}
