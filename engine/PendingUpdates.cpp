#include "engine/PendingUpdates.h"

#include "engine/Manifest.h"
#include "engine/MultibyteFind.h"
#include "engine/OutOfDate.h"

BOOL FindPendingUpdates(UpdateRunState& state, const DecisionHost& host)
{
    const CXML& answer = state.m_xmlAnswer;
    const CXML* head = answer.FindChild("HEAD");
    if (head == nullptr) return FALSE;

    // The same DATE as last time: worked through already, whatever the versions say.
    CString date = head->GetChildText("DATE");
    if (!date.IsEmpty() && date == host.ReadUpdateRecord(state.m_strAppDir)) return FALSE;

    if (answer.FindChild("DATA") == nullptr) return FALSE;
    const CXML* platform = answer.FindChild(state.m_strPlatform);
    if (platform == nullptr) return FALSE;

    state.m_nStepCount = 0;
    for (int i = 0; i < platform->GetChildCount(); ++i) {
        const CXML* element = platform->GetChild(i);
        if (element == nullptr) continue;
        ManifestComponent component = ReadComponent(*element);
        if (!IsComponentOutOfDate(component, state.m_strAppDir, host)) continue;
        state.m_nStepCount += element->GetChildCount();
        if (ContainsOnCharacterBoundary(component.name, kSelfComponentMark, host.LeadBytes())) {
            state.m_bSelfUpdate = TRUE;
        }
    }
    return state.m_nStepCount > 0 ? TRUE : FALSE;
}
