/*
 * Runs answer acceptance with this machine's inputs: the built-in keys and product, the current
 * Unix time and the serial last accepted for the product key, checked with CNG signatures and the
 * system decision host. RecordAcceptedAnswer then stores a signed answer's serial for the next
 * check.
 */
#include "engine/win32/MachineAnswerCheck.h"

#include <windows.h>

#include "engine/win32/SystemDecisionHost.h"
#include "framework/RunLog.h"
#include "host/win32/AcceptedSerial.h"
#include "net/win32/CngSignatureCheck.h"

namespace {

// FILETIME counts 100 ns from 1601; Unix time seconds from 1970.
const ULONGLONG kFileTimeUnixEpoch = 116444736000000000ULL;
const ULONGLONG kFileTimePerSecond = 10000000ULL;

std::int64_t UnixNow()
{
    FILETIME now;
    ::GetSystemTimeAsFileTime(&now);
    const ULONGLONG ticks = (static_cast<ULONGLONG>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
    // 116444736000000000 ticks are 11644473600 seconds, so a clock reading exactly 1970's start
    // gives 0.
    return static_cast<std::int64_t>((ticks - kFileTimeUnixEpoch) / kFileTimePerSecond);
}

}  // namespace

AnswerAcceptance CheckAnswerOnThisMachine(const CString& text, const char* productKey, const CString& appDir,
                                          const CString& platform)
{
    std::vector<AnswerKey> keys;
    // Without built-in keys the text is never examined, and a value-initialised AnswerAcceptance
    // is returned.
    if (!BuiltInAnswerKeys(keys)) return AnswerAcceptance{};
    const AcceptanceContext context{keys, {BuiltInAnswerProduct(), UnixNow(), ReadAcceptedSerial(productKey)}, appDir,
                                    platform};
    return AcceptAnswer(text, context, CngSignatureCheck(), SystemDecisionHost());
}

void RecordAcceptedAnswer(const AnswerAcceptance& acceptance, const char* productKey)
{
    // Unrecorded, the floor stays lower: an older answer could be replayed.
    if (acceptance.isSigned && !RecordAcceptedSerial(productKey, acceptance.serial)) {
        LogEvent("answer serial %llu: not recorded for %s", static_cast<unsigned long long>(acceptance.serial),
                 productKey);
    }
}
