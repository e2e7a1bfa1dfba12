#include "net/UpdateHosts.h"

// The names are build settings (CMake cache variables of net/).
std::vector<CString> BuiltInUpdateHosts()
{
    return {QU_PRIMARY_UPDATE_HOST, QU_SECONDARY_UPDATE_HOST};
}
