// The tests an update-check answer must pass, and the evaluation of its
// envelope (HEAD with RESULT and MSG).
#pragma once

#include "framework/Text.h"

// The status code, read as text, must be exactly "200".
bool IsStatusOk(const char* statusText);

// Only the first 20 characters count, and only "xml" or "XML": other spellings
// and longer types such as application/xhtml+xml are not an XML answer.
bool IsXmlContentType(const char* contentType);

// The end of the update check once the answer has been read: answerText and
// isXml come from the request. Sets answered to 1 when HEAD was found and
// then assigns MSG to message; on success assigns the answer to answerOut.
// Out-values are untouched on the paths that do not reach them. Returns 1
// only when RESULT is exactly "SUCCESS".
int EvaluateCheckAnswer(const CString& answerText, int isXml, int& answered,
                        CString& answerOut, CString& message);
