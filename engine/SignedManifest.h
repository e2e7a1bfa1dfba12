// What a signed answer's manifest must hold beyond the signature: a digest
// for every file, and no component older than the installed program unless
// the maker marked the release as a rollback.
#pragma once

#include "engine/DecisionHost.h"
#include "framework/Text.h"
#include "net/AnswerTrust.h"
#include "xml/XML.h"

// Compares dotted version texts of one to four decimal numbers (each up to
// 65535; missing parts count as 0). False when either is not such a text.
bool CompareVersionTexts(const char* a, const char* b, int& order);

// Accepted, MissingSha256 or Downgrade, judged on the platform elements this
// machine would act on (the start-up decision's and the worker's).
AnswerVerdict CheckSignedManifest(const CXML& answer, const CString& platform, const CString& appDir, bool rollback,
                                  const DecisionHost& host);
