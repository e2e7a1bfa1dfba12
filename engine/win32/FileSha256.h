// SHA-256 of a file through the system's crypto provider, streamed in pieces
// so a download of any size needs only one buffer.
#pragma once

#include "engine/Sha256Text.h"

// False when the file cannot be opened or read, or the provider fails.
bool ComputeFileSha256(const char* path, Sha256Digest& digest);
