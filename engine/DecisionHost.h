// What the update decision asks of the machine it runs on. The Windows
// program answers with its host probes; tests answer with fakes.
#pragma once

#include "framework/Text.h"
#include "host/LeadByte.h"

class DecisionHost {
public:
    virtual ~DecisionHost() = default;
    // The file version as four dotted numbers; empty for a missing file or
    // one without a version resource.
    virtual CString GetFileVersionText(const char* path) const = 0;
    // The stored text of update.cfg in that folder; empty when unreadable.
    virtual CString ReadUpdateRecord(const char* folder) const = 0;
    // The lead bytes of the system's code page.
    virtual LeadBytePredicate LeadBytes() const = 0;
};
