/*
 * Works through the parsed answer. A HEAD element must exist, and its DATE is compared with the
 * record from update.cfg. Then each component under the platform element is tested against its
 * installed program. Out-of-date components add their child count to the step count. One whose
 * name holds the self mark on a character boundary sets the self-update flag.
 */
#include "engine/PendingUpdates.h"

#include "engine/Manifest.h"
#include "engine/MultibyteFind.h"
#include "engine/OutOfDate.h"
#include "framework/RunLog.h"

BOOL FindPendingUpdates(UpdateRunState& state, const DecisionHost& host)
{
    const CXML& answer = state.m_xmlAnswer;
    const CXML* head = answer.FindChild("HEAD");
    if (head == nullptr) {
        LogEvent("pending: the answer has no HEAD");
        return FALSE;
    }

    // The same DATE as last time: worked through already, whatever the versions say.
    CString date = head->GetChildText("DATE");
    // update.cfg is read only for a non-empty DATE; an empty DATE never matches, so it never ends
    // the run here.
    const CString record = date.IsEmpty() ? CString() : host.ReadUpdateRecord(state.m_strAppDir);
    LogEvent("pending: DATE \"%s\", update.cfg \"%s\"", date.GetString(), record.GetString());
    if (!date.IsEmpty() && date == record) {
        LogEvent("pending: nothing to do, this DATE was worked through already");
        return FALSE;
    }

    // DATA only has to be present; the platform element is looked up from the answer itself, not
    // inside DATA.
    const CXML* platform = answer.FindChild("DATA") == nullptr ? nullptr : answer.FindChild(state.m_strPlatform);
    if (platform == nullptr) {
        LogEvent("pending: the answer has no DATA or no %s element", state.m_strPlatform.GetString());
        return FALSE;
    }

    state.m_nStepCount = 0;
    for (int i = 0; i < platform->GetChildCount(); ++i) {
        const CXML* element = platform->GetChild(i);
        if (element == nullptr) continue;
        ManifestComponent component = ReadComponent(*element);
        CString installed;
        const bool outOfDate = IsComponentOutOfDate(component, state.m_strAppDir, host, &installed);
        LogEvent("pending: component %s, VERSION \"%s\", EXENAME \"%s\" installed \"%s\": %s, %d entries",
                 component.name.GetString(), component.version.GetString(), component.exeName.GetString(),
                 installed.GetString(), outOfDate ? "out of date" : "up to date", element->GetChildCount());
        if (!outOfDate) continue;
        // Every child counts as one step, e.g. out-of-date components with 3 and 2 entries give 5.
        state.m_nStepCount += element->GetChildCount();
        if (ContainsOnCharacterBoundary(component.name, kSelfComponentMark, host.LeadBytes())) {
            state.m_bSelfUpdate = TRUE;
        }
    }
    LogEvent("pending: %d steps, self-update %d", state.m_nStepCount, state.m_bSelfUpdate ? 1 : 0);
    // Out-of-date components without entries add nothing, so they alone give FALSE.
    return state.m_nStepCount > 0 ? TRUE : FALSE;
}
