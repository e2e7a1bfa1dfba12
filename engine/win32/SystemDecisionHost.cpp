/*
 * Answers each DecisionHost question with this machine's global function of the same name; lead
 * bytes follow the process code page.
 */
#include "engine/win32/SystemDecisionHost.h"

#include "engine/win32/UpdateRecordFile.h"
#include "host/win32/HostProbes.h"
#include "host/win32/ProcessCodePage.h"

CString SystemDecisionHost::GetFileVersionText(const char* path) const { return ::GetFileVersionText(path); }

CString SystemDecisionHost::ReadUpdateRecord(const char* folder) const { return ::ReadUpdateRecord(folder); }

LeadBytePredicate SystemDecisionHost::LeadBytes() const { return IsProcessLeadByte; }
