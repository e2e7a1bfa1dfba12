#include "host/win32/CodeSignature.h"

#include <algorithm>

#include "host/ProgramImage.h"

namespace {

struct UnmapView {
    void operator()(const void* view) const { ::UnmapViewOfFile(view); }
};
using ScopedView = ScopedHandle<NullInvalidTraits<const void*, UnmapView>>;

}  // namespace

bool IsProgramImageFile(const char* path)
{
    // Others keep every right meanwhile: this only looks.
    ScopedFileHandle file(::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size = {};
    if (!file || !::GetFileSizeEx(file.Get(), &size) || size.QuadPart <= 0) return false;
    // Mapped rather than read: only the pages the rule touches are loaded,
    // wherever the header lies.
    const std::size_t span =
        static_cast<std::size_t>(std::min<ULONGLONG>(static_cast<ULONGLONG>(size.QuadPart), kProgramImageSpan));
    ScopedKernelHandle mapping(::CreateFileMappingA(file.Get(), nullptr, PAGE_READONLY, 0, 0, nullptr));
    if (!mapping) return false;
    ScopedView view(::MapViewOfFile(mapping.Get(), FILE_MAP_READ, 0, 0, span));
    if (!view) return false;
    return IsProgramImage(static_cast<const unsigned char*>(view.Get()), span);
}
