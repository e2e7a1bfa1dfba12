// The publishing tool's commands for the maker's signing keys: re-signing
// the live answer (resign) and printing the public keys a build of the
// updater takes (pubkey).
#pragma once

// "resign" and "pubkey": the exit code, or -1 when argv[1] names neither.
int RunSigningCommand(int argc, char** argv);
