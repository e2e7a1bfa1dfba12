/*
 * Copies positional arguments one to three into a CommandLine, leaving absent ones at their
 * defaults.
 */
#include "app/CommandLine.h"

CommandLine ReadCommandLine(int argc, const char* const* argv)
{
    CommandLine line;
    if (argc > 1) line.product = argv[1];
    if (argc > 2) line.program = argv[2];
    if (argc > 3) line.relaunched = argv[3][0] != '\0';
    return line;
}
