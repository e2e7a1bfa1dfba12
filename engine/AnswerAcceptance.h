// The one decision on an update-check answer before anything else reads it:
// a build without keys takes every answer as before; a build with keys takes
// only a signed answer that passes every rule, and then only its signed body.
#pragma once

#include "engine/DecisionHost.h"
#include "framework/Text.h"
#include "net/AnswerTrust.h"

#include <cstdint>
#include <vector>

struct AnswerAcceptance {
    AnswerVerdict verdict = AnswerVerdict::Malformed;
    CString body;              // what the run parses: the signed body, or the whole text unsigned
    bool isSigned = false;     // a serial is to be recorded
    std::uint64_t serial = 0;  // the accepted answer's serial
};

struct AcceptanceContext {
    const std::vector<AnswerKey>& keys;
    AnswerExpectation expected;
    CString appDir;
    CString platform;
};

AnswerAcceptance AcceptAnswer(const CString& text, const AcceptanceContext& context, const SignatureCheck& check,
                              const DecisionHost& host);
