#include "host/win32/CodeSignature.h"

// Set by the build from its QU_CODE_SIGNER setting.
const char* ConfiguredCodeSigner()
{
    return QU_CODE_SIGNER;
}
