/*
 * Checks a signed answer's manifest. Every entry under each platform element this machine acts on
 * must carry SHA-256 text that parses, and unless rollback is set, no component may offer a
 * version lower than the installed executable's, or one that cannot be compared with it. Version
 * texts become four numeric parts and are compared part by part.
 */
#include "engine/SignedManifest.h"

#include "engine/Manifest.h"
#include "engine/OutOfDate.h"
#include "engine/PathSafety.h"
#include "engine/Sha256Text.h"

#include <array>

namespace {

constexpr int kVersionParts = 4;
constexpr unsigned kMaxVersionPart = 65535;

// Digits build up the current part, and a dot moves to the next part only after at least one
// digit. So "1..2", ".1", "1." and "" fail, a fifth part fails, and "2.10" gives {2,10,0,0}.
bool ReadVersion(const char* text, std::array<unsigned, kVersionParts>& parts)
{
    parts = {};
    int index = 0;
    bool digits = false;
    for (const char* p = text;; ++p) {
        if (*p >= '0' && *p <= '9') {
            parts[index] = parts[index] * 10 + static_cast<unsigned>(*p - '0');
            // The check runs after every digit, so a part never exceeds 65535 before the next
            // multiply and the unsigned value cannot overflow; "65536" fails.
            if (parts[index] > kMaxVersionPart) return false;
            digits = true;
        } else if ((*p == '.' || *p == '\0') && digits) {
            if (*p == '\0') return true;
            if (++index == kVersionParts) return false;
            digits = false;
        } else {
            return false;
        }
    }
}

// Older than installed, or not shown to be as new: an offered version that
// cannot be compared with an installed one counts as a downgrade.
bool IsDowngrade(const ManifestComponent& component, const CString& appDir, const DecisionHost& host)
{
    // An executable name that IsSafeNameInFolder rejects is never looked up and counts as no
    // downgrade. So does a file without a version text.
    if (!component.exeName.IsEmpty() && !IsSafeNameInFolder(component.exeName)) return false;
    const CString installed = host.GetFileVersionText(JoinPath(appDir, component.exeName));
    if (installed.IsEmpty()) return false;
    int order = 0;
    // Offered "1.2" against installed "1.10" gives {1,2} < {1,10}, so order is -1 and it is a
    // downgrade; a failed parse on either side also counts as one.
    return !CompareVersionTexts(component.version, installed, order) || order < 0;
}

AnswerVerdict CheckPlatform(const CXML& platform, const CString& appDir, bool rollback, const DecisionHost& host)
{
    for (int c = 0; c < platform.GetChildCount(); ++c) {
        const CXML& component = *platform.GetChild(c);
        for (int e = 0; e < component.GetChildCount(); ++e) {
            Sha256Digest digest;
            // The first entry whose digest text fails stops the whole check with MissingSha256,
            // before the downgrade test of its component.
            if (!ParseSha256Text(ReadEntry(*component.GetChild(e), host.LeadBytes()).sha256, digest)) {
                return AnswerVerdict::MissingSha256;
            }
        }
        if (!rollback && IsDowngrade(ReadComponent(component), appDir, host)) return AnswerVerdict::Downgrade;
    }
    return AnswerVerdict::Accepted;
}

}  // namespace

bool CompareVersionTexts(const char* a, const char* b, int& order)
{
    std::array<unsigned, kVersionParts> left{}, right{};
    if (!ReadVersion(a, left) || !ReadVersion(b, right)) return false;
    // std::array's operator< compares lexicographically, so the first differing part decides.
    order = left < right ? -1 : (right < left ? 1 : 0);
    return true;
}

AnswerVerdict CheckSignedManifest(const CXML& answer, const CString& platform, const CString& appDir, bool rollback,
                                  const DecisionHost& host)
{
    // The start-up decision searches from the root; the worker inside DATA,
    // falling back to DATA itself. Both must pass.
    const CXML* data = answer.FindChild("DATA");
    const CXML* workerPlatform = data ? data->FindChild(platform) : nullptr;
    if (data && !workerPlatform) workerPlatform = data;
    // An element that is absent is skipped. Without DATA only the root's platform element is
    // checked, and when neither element exists the answer is Accepted.
    for (const CXML* element : {answer.FindChild(platform), workerPlatform}) {
        if (!element) continue;
        const AnswerVerdict verdict = CheckPlatform(*element, appDir, rollback, host);
        if (verdict != AnswerVerdict::Accepted) return verdict;
    }
    return AnswerVerdict::Accepted;
}
