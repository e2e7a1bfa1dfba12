// The decision's questions answered by this Windows machine: the host's
// file-version probe, update.cfg on disk and the ANSI code page.
#pragma once

#include "engine/DecisionHost.h"

class SystemDecisionHost : public DecisionHost {
public:
    CString GetFileVersionText(const char* path) const override;
    CString ReadUpdateRecord(const char* folder) const override;
    LeadBytePredicate LeadBytes() const override;
};
