#include "tools/publish/SignatureCheck.h"

#include "host/win32/CodeSignature.h"

bool IsSignedBy(const std::string& file, const std::string&, const std::string& publisher, std::string& why)
{
    if (OpenTrustedProgram(file.c_str(), publisher.c_str())) return true;
    why = "not signed by \"" + publisher + "\" under a root this machine trusts";
    return false;
}
