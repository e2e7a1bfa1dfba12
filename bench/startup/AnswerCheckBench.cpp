// answer_check_bench ANSWER_FILE APP_DIR: the check of a signed answer as
// the updater makes it before its dialog shows, timed in this fresh process
// so that it pays what a start pays: CNG used for the first time (provider
// opened, key imported, signature verified), the rules checked, the serial
// read and recorded in the registry. bcrypt.dll itself is loaded before
// main, as in every build of the updater, keys or not.
// Prints "ms=T verdict=WORD".
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/win32/MachineAnswerCheck.h"
#include "net/AnswerTrust.h"

namespace {

const char kProductKey[] = "QuillarioPlus";

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: answer_check_bench ANSWER_FILE APP_DIR\n");
        return 2;
    }
    std::ifstream file(argv[1], std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "answer_check_bench: cannot read %s\n", argv[1]);
        return 1;
    }
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const CString text(bytes.data(), bytes.size());
    LARGE_INTEGER frequency, start, end;
    ::QueryPerformanceFrequency(&frequency);
    ::QueryPerformanceCounter(&start);
    const AnswerAcceptance acceptance = CheckAnswerOnThisMachine(text, kProductKey, argv[2], "X64");
    if (acceptance.verdict == AnswerVerdict::Accepted) RecordAcceptedAnswer(acceptance, kProductKey);
    ::QueryPerformanceCounter(&end);
    std::printf("ms=%.3f verdict=%s\n",
                1000.0 * static_cast<double>(end.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart),
                AnswerVerdictWord(acceptance.verdict));
    return acceptance.verdict == AnswerVerdict::Accepted ? 0 : 1;
}
