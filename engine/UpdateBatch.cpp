#include "engine/UpdateBatch.h"

#include <cstring>

namespace {

const char kTemplate[] =
    "@ping 1.1.1.1 -n 1 -w 3000 > nul\r\n"
    "COPY \"%s\" \"%s\"\r\n"
    "DEL \"%s\"\r\n"
    "\"%s\" \"%s\" \"%s\" 1\r\n"
    "exit\r\n";

bool CanStandQuoted(const CString& value) { return std::strpbrk(value, "\"%\r\n") == nullptr; }

bool EndsWithBackslash(const CString& value)
{
    return !value.IsEmpty() && value.Bytes().back() == '\\';
}

}  // namespace

std::optional<std::string> BuildUpdateBatch(const CString& sourcePath, const CString& destPath,
                                            const CString& appPath, const CString& product,
                                            const CString& program)
{
    for (const CString* value : {&sourcePath, &destPath, &appPath, &product, &program}) {
        if (!CanStandQuoted(*value)) return std::nullopt;
    }
    for (const CString* argument : {&appPath, &product, &program}) {
        if (EndsWithBackslash(*argument)) return std::nullopt;
    }
    CString batch;
    batch.Format(kTemplate, sourcePath.GetString(), destPath.GetString(), sourcePath.GetString(),
                 appPath.GetString(), product.GetString(), program.GetString());
    return batch.Bytes();
}
