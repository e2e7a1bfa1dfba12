#include "host/win32/CodeSignature.h"

#include <softpub.h>
#include <wincrypt.h>
#include <wintrust.h>

#include <string>

#include "framework/RunLog.h"
#include "framework/win32/ErrorText.h"
#include "host/PathFolder.h"
#include "host/win32/PrivateFolder.h"
#include "host/win32/ProcessCodePage.h"
#include "host/win32/StartProgram.h"
#include "host/win32/WidePath.h"

namespace {

// One WinVerifyTrust verification of a held file; its provider state lives
// until the object ends, then is closed.
class TrustVerification {
public:
    TrustVerification(HANDLE file, const std::wstring& path)
    {
        m_file.cbStruct = sizeof(m_file);
        m_file.pcwszFilePath = path.c_str();
        // The provider hashes the held file, not whatever the path names now.
        m_file.hFile = file;
        m_data.cbStruct = sizeof(m_data);
        m_data.dwUIChoice = WTD_UI_NONE;
        m_data.fdwRevocationChecks = WTD_REVOKE_NONE;
        m_data.dwUnionChoice = WTD_CHOICE_FILE;
        m_data.pFile = &m_file;
        m_data.dwStateAction = WTD_STATEACTION_VERIFY;
        m_result = Call();
    }
    ~TrustVerification()
    {
        if (!m_data.hWVTStateData) return;
        m_data.dwStateAction = WTD_STATEACTION_CLOSE;
        Call();
    }
    TrustVerification(const TrustVerification&) = delete;
    TrustVerification& operator=(const TrustVerification&) = delete;

    bool Passed() const { return m_result == ERROR_SUCCESS; }
    LONG Result() const { return m_result; }

    // The certificate and chain the provider established as the signer's;
    // certificates that merely travel in the file never come from here.
    const CRYPT_PROVIDER_SGNR* Signer() const
    {
        CRYPT_PROVIDER_DATA* provider = ::WTHelperProvDataFromStateData(m_data.hWVTStateData);
        if (!provider) return nullptr;
        const CRYPT_PROVIDER_SGNR* signer = ::WTHelperGetProvSignerFromChain(provider, 0, FALSE, 0);
        if (!signer || signer->csCertChain == 0 || !signer->pasCertChain || !signer->pasCertChain[0].pCert ||
            !signer->pChainContext)
            return nullptr;
        return signer;
    }

private:
    LONG Call()
    {
        GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
        return ::WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &m_data);
    }

    WINTRUST_FILE_INFO m_file = {};
    WINTRUST_DATA m_data = {};
    LONG m_result = 0;
};

// WinVerifyTrust alone accepts a chain to an untrusted root under Wine, so
// the Authenticode policy is asked about the signer's chain itself. The
// policy's error code, 0 when the chain passes.
DWORD AuthenticodePolicyError(PCCERT_CHAIN_CONTEXT chain)
{
    CERT_CHAIN_POLICY_PARA policy = {};
    policy.cbSize = sizeof(policy);
    CERT_CHAIN_POLICY_STATUS status = {};
    status.cbSize = sizeof(status);
    if (!::CertVerifyCertificateChainPolicy(CERT_CHAIN_POLICY_AUTHENTICODE, chain, &policy, &status)) {
        return ::GetLastError() != 0 ? ::GetLastError() : static_cast<DWORD>(CERT_E_CHAINING);
    }
    return status.dwError;
}

// The subject's common name; empty when it has none.
std::string CommonName(PCCERT_CONTEXT certificate)
{
    void* commonName = const_cast<char*>(szOID_COMMON_NAME);
    const DWORD size = ::CertGetNameStringA(certificate, CERT_NAME_ATTR_TYPE, 0, commonName, nullptr, 0);
    if (size <= 1) return std::string();
    std::string name(size, '\0');
    const DWORD written = ::CertGetNameStringA(certificate, CERT_NAME_ATTR_TYPE, 0, commonName, &name[0], size);
    if (written != size) return std::string();
    name.resize(written - 1);
    return name;
}

// The verdict, with its reason and the signer, for the run log; refused
// is false.
bool LogVerdict(const char* path, bool accepted, const char* reason, const std::string& signer = std::string())
{
    LogEvent("signature %s: %s%s, signer \"%s\"", path, accepted ? "accepted" : "refused, ", reason,
             signer.c_str());
    return accepted;
}

bool IsSignedByPublisher(HANDLE file, const char* path, const char* publisher)
{
    const std::wstring widePath = WidePath(path);
    if (widePath.empty()) return false;
    TrustVerification verification(file, widePath);
    if (!verification.Passed()) {
        const CString verdict = Win32ErrorText(static_cast<DWORD>(verification.Result()));
        return LogVerdict(path, false, verdict.GetString());
    }
    const CRYPT_PROVIDER_SGNR* signer = verification.Signer();
    if (!signer) return LogVerdict(path, false, "no signer certificate");
    const std::string name = CommonName(signer->pasCertChain[0].pCert);
    if (const DWORD policyError = AuthenticodePolicyError(signer->pChainContext)) {
        const CString verdict = Win32ErrorText(policyError);
        return LogVerdict(path, false, verdict.GetString(), name);
    }
    // Compared with its length: a name with a zero byte inside never passes
    // as its first part.
    if (name.empty() || name != publisher) return LogVerdict(path, false, "not the publisher's signature", name);
    return LogVerdict(path, true, "", name);
}

// Opens the file for reading with writers shut out, and keeps it open only
// when its signature passes.
ScopedFileHandle HoldTrustedFile(const char* path, const char* publisher, DWORD shareMode)
{
    if (!path || !publisher || !*publisher) return ScopedFileHandle();
    ScopedFileHandle file(
        ::CreateFileA(path, GENERIC_READ, shareMode, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        LogEvent("signature %s: file not opened: %s", path, Win32ErrorText(::GetLastError()).GetString());
        return ScopedFileHandle();
    }
    if (!IsSignedByPublisher(file.Get(), path, publisher)) return ScopedFileHandle();
    return file;
}

// The held file's bytes, from its start, into a new file at copyPath.
bool CopyHeldFile(HANDLE held, const char* copyPath)
{
    LARGE_INTEGER start = {};
    if (!::SetFilePointerEx(held, start, nullptr, FILE_BEGIN)) return false;
    ScopedFileHandle copy(
        ::CreateFileA(copyPath, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!copy) return false;
    char buffer[65536];
    for (;;) {
        DWORD read = 0;
        if (!::ReadFile(held, buffer, sizeof(buffer), &read, nullptr)) return false;
        if (read == 0) return true;
        DWORD written = 0;
        if (!::WriteFile(copy.Get(), buffer, read, &written, nullptr) || written != read) return false;
    }
}

}  // namespace

ScopedFileHandle OpenTrustedProgram(const char* path, const char* publisher)
{
    return HoldTrustedFile(path, publisher, FILE_SHARE_READ | FILE_SHARE_DELETE);
}

bool RunTrustedProgramAndWait(const char* path, const char* publisher, const char* currentFolder)
{
    ScopedKernelHandle process;
    {
        // Started by path, so while it starts the checked file must stay
        // under that path too: nobody may rename or delete it meanwhile
        // (the loader only reads).
        ScopedFileHandle held = HoldTrustedFile(path, publisher, FILE_SHARE_READ);
        if (!held) return false;
        process = StartProgram(path, currentFolder);
        if (!process) LogEvent("run %s: not started: %s", path, Win32ErrorText(::GetLastError()).GetString());
    }
    return AwaitProgramEnd(process);
}

bool RunTrustedCopyAndWait(const char* path, const char* publisher, const char* parent)
{
    std::string folder;
    std::string copy;
    {
        ScopedFileHandle held = OpenTrustedProgram(path, publisher);
        if (!held || !CreatePrivateFolder(parent, folder)) return false;
        copy = folder + "\\" + FileNameOfPath(path, IsProcessLeadByte);
        if (!CopyHeldFile(held.Get(), copy.c_str())) copy.clear();
    }
    // The copy is checked again under its own hold as it starts: what runs
    // is what was checked, whatever the original's name points to by then.
    const bool ran = !copy.empty() && RunTrustedProgramAndWait(copy.c_str(), publisher, folder.c_str());
    RemoveFolderTree(folder.c_str());
    return ran;
}
