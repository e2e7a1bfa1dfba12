/*
 * Checks that a program is signed by the publisher under a root this machine trusts, using
 * OpenTrustedProgram; the CA file argument is not used on this side. It then opens the embedded
 * PKCS#7 signature and reads two facts from it: whether the primary signer carries a timestamp,
 * and when the signing certificate ends.
 */
#include "tools/publish/SignatureCheck.h"

#include "host/win32/CodeSignature.h"
#include "host/win32/WidePath.h"

#include <wincrypt.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Deleters, so the store, the message and the certificate are released on every return path.
struct CloseStore {
    void operator()(HCERTSTORE store) const { ::CertCloseStore(store, 0); }
};
struct CloseMessage {
    void operator()(HCRYPTMSG message) const { ::CryptMsgClose(message); }
};
struct FreeCertificate {
    void operator()(PCCERT_CONTEXT certificate) const { ::CertFreeCertificateContext(certificate); }
};

const DWORD kEncoding = X509_ASN_ENCODING | PKCS_7_ASN_ENCODING;

// Gives "(unknown)" when the time cannot be converted, the same text the other side uses for an
// expiry it cannot find.
std::string UtcText(const FILETIME& time)
{
    SYSTEMTIME utc = {};
    if (!::FileTimeToSystemTime(&time, &utc)) return "(unknown)";
    char text[32];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u UTC", utc.wYear, utc.wMonth, utc.wDay, utc.wHour,
                  utc.wMinute, utc.wSecond);
    return text;
}

// The timestamp and the signing certificate's end, from the signature the
// file embeds: a timestamp is an unsigned attribute of the primary signer,
// an Authenticode countersignature or an RFC 3161 one.
bool ReadFacts(const std::string& file, SignatureFacts& facts)
{
    HCERTSTORE rawStore = nullptr;
    HCRYPTMSG rawMessage = nullptr;
    if (!::CryptQueryObject(CERT_QUERY_OBJECT_FILE, WidePath(file.c_str()).c_str(),
                            CERT_QUERY_CONTENT_FLAG_PKCS7_SIGNED_EMBED, CERT_QUERY_FORMAT_FLAG_BINARY, 0, nullptr,
                            nullptr, nullptr, &rawStore, &rawMessage, nullptr))
        return false;
    const std::unique_ptr<void, CloseStore> store(rawStore);
    const std::unique_ptr<void, CloseMessage> message(rawMessage);
    DWORD size = 0;
    // The first call only measures the signer info; the second fills a buffer of that size.
    if (!::CryptMsgGetParam(rawMessage, CMSG_SIGNER_INFO_PARAM, 0, nullptr, &size)) return false;
    std::vector<unsigned char> buffer(size);
    if (!::CryptMsgGetParam(rawMessage, CMSG_SIGNER_INFO_PARAM, 0, buffer.data(), &size)) return false;
    // Signer index 0 is the primary signer.
    const auto* signer = reinterpret_cast<const CMSG_SIGNER_INFO*>(buffer.data());
    for (DWORD i = 0; i < signer->UnauthAttrs.cAttr; ++i) {
        const char* oid = signer->UnauthAttrs.rgAttr[i].pszObjId;
        // Only ever set to true, so a false value comes from the caller's facts.
        if (!std::strcmp(oid, szOID_RSA_counterSign) || !std::strcmp(oid, szOID_RFC3161_counterSign))
            facts.timestamped = true;
    }
    // The signer's certificate is found in the message's own store by its issuer and serial
    // number.
    CERT_INFO wanted = {};
    wanted.Issuer = signer->Issuer;
    wanted.SerialNumber = signer->SerialNumber;
    const std::unique_ptr<const CERT_CONTEXT, FreeCertificate> certificate(
        ::CertFindCertificateInStore(rawStore, kEncoding, 0, CERT_FIND_SUBJECT_CERT, &wanted, nullptr));
    if (!certificate) return false;
    facts.signerExpiry = UtcText(certificate->pCertInfo->NotAfter);
    return true;
}

}  // namespace

bool IsSignedBy(const std::string& file, const std::string&, const std::string& publisher, SignatureFacts& facts,
                std::string& why)
{
    if (!OpenTrustedProgram(file.c_str(), publisher.c_str())) {
        why = "not signed by \"" + publisher + "\" under a root this machine trusts";
        return false;
    }
    // Trust is checked first; a file with a trusted signature still fails when its facts cannot be
    // read.
    if (!ReadFacts(file, facts)) {
        why = "its signature cannot be read for its timestamp";
        return false;
    }
    return true;
}
