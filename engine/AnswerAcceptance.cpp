/*
 * Decides which text of an update-check answer the run may read. Without keys the whole text is
 * taken as it is. With keys, the text must pass JudgeSignedAnswer, and then its body, parsed as
 * XML, must pass CheckSignedManifest; only then are the body, the signed flag and the serial
 * filled in.
 */
#include "engine/AnswerAcceptance.h"

#include "engine/SignedManifest.h"
#include "xml/XML.h"

AnswerAcceptance AcceptAnswer(const CString& text, const AcceptanceContext& context, const SignatureCheck& check,
                              const DecisionHost& host)
{
    AnswerAcceptance result;
    if (context.keys.empty()) {
        result.verdict = AnswerVerdict::Accepted;
        result.body = text;
        return result;
    }
    SignedAnswer answer;
    result.verdict = JudgeSignedAnswer(text.Bytes(), context.keys, context.expected, check, answer);
    // A rejection returns with body still empty, so nothing of the text reaches the caller.
    if (result.verdict != AnswerVerdict::Accepted) return result;

    const CString body(std::string(answer.body));
    CXML document;
    document.Parse(body);
    result.verdict = CheckSignedManifest(document, context.platform, context.appDir, answer.facts.rollback, host);
    if (result.verdict != AnswerVerdict::Accepted) return result;
    result.body = body;
    result.isSigned = true;
    result.serial = answer.facts.serial;
    return result;
}
