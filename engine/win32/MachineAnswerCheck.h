// The decision on an update-check answer with this program's built-in keys,
// this machine's clock, installed files and recorded serial, and the
// signatures checked by CNG.
#pragma once

#include "engine/AnswerAcceptance.h"

// productKey: the registry key of the product (the DEBUGHOST one). Writes nothing.
AnswerAcceptance CheckAnswerOnThisMachine(const CString& text, const char* productKey, const CString& appDir,
                                          const CString& platform);

// After an accepted signed answer: its serial becomes the least this user
// accepts for the product from now on.
void RecordAcceptedAnswer(const AnswerAcceptance& acceptance, const char* productKey);
