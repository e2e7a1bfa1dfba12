// The update hosts built into the program, in the order they are probed.
#pragma once

#include "framework/Text.h"

#include <vector>

std::vector<CString> BuiltInUpdateHosts();
