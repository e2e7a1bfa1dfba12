/*
 * Counts each finished publish step and, when the count equals QUILLARIO_PUBLISH_STOP_AFTER (read
 * once, at the first call), exits at once without cleanup.
 */
#include "tools/publish/StepStop.h"

#include <cstdlib>

void StepDone()
{
    static long steps = 0;
    static const char* const stopAfter = std::getenv("QUILLARIO_PUBLISH_STOP_AFTER");
    if (stopAfter && std::strtol(stopAfter, nullptr, 10) == ++steps) std::_Exit(kStoppedExitCode);
}
