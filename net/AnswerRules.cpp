/*
 * Applies the tests an update-check answer must pass: the exact status text, an xml mark near the
 * start of the content type, and the HEAD envelope read through CXML. EvaluateCheckAnswer parses
 * only when the text is non-empty and marked as XML.
 */
#include "net/AnswerRules.h"

#include "xml/XML.h"

#include <cstring>
#include <string>

bool IsStatusOk(const char* statusText)
{
    return statusText && std::strcmp(statusText, "200") == 0;
}

bool IsXmlContentType(const char* contentType)
{
    if (!contentType) return false;
    // strnlen reads at most 20 bytes, so a value with no terminator within them is not read past
    // that point.
    const std::string head(contentType, strnlen(contentType, 20));
    return head.find("xml") != std::string::npos || head.find("XML") != std::string::npos;
}

int EvaluateCheckAnswer(const CString& answerText, int isXml, int& answered,
                        CString& answerOut, CString& message)
{
    if (answerText.IsEmpty() || !isXml) return 0;
    CXML document;
    document.Parse(answerText);
    const CXML* head = document.FindChild("HEAD");
    if (!head) return 0;
    const CString result = head->GetChildText("RESULT");
    message = head->GetChildText("MSG");
    answered = 1;
    if (result != "SUCCESS") return 0;
    answerOut = answerText;
    return 1;
}
