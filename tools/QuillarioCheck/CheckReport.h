// The lines QuillarioCheck prints; support scripts read them, so they stay
// stable as options are added.
#pragma once

#include "framework/Text.h"

#include <string>

// "host NAME" (or "host -"), "check result=R answered=A", and "msg TEXT" when
// the server answered. Line ends inside the message become spaces so that
// every item stays on its own line.
std::string FormatCheckReport(const CString& chosenHost, int result, int answered, const CString& message);
