// Owning wrappers for Win32 handles: each closes its handle exactly once.
#pragma once

#include <windows.h>

// Traits supply the handle type, its failure value, a validity test and the closing call. Only
// handles that pass IsValid are ever closed.
template <typename Traits>
class ScopedHandle {
public:
    using Handle = typename Traits::Handle;

    ScopedHandle() = default;
    // Takes ownership even of a failed handle, which is then never closed; test it with operator
    // bool.
    explicit ScopedHandle(Handle handle) : m_handle(handle) {}
    ~ScopedHandle() { Reset(); }
    ScopedHandle(const ScopedHandle&) = delete;
    ScopedHandle& operator=(const ScopedHandle&) = delete;
    // The source is left holding Traits::Invalid(), so its destructor closes nothing.
    ScopedHandle(ScopedHandle&& other) noexcept : m_handle(other.Release()) {}
    ScopedHandle& operator=(ScopedHandle&& other) noexcept
    {
        // The self check keeps a self-move from closing the handle being kept.
        if (this != &other) Reset(other.Release());
        return *this;
    }

    Handle Get() const { return m_handle; }
    bool IsValid() const { return Traits::IsValid(m_handle); }
    explicit operator bool() const { return IsValid(); }

    // Gives up ownership without closing; the caller must close the returned handle.
    Handle Release()
    {
        Handle handle = m_handle;
        m_handle = Traits::Invalid();
        return handle;
    }
    // Closes the current handle before storing the new one. With no argument it only closes and
    // empties.
    void Reset(Handle handle = Traits::Invalid())
    {
        if (Traits::IsValid(m_handle)) Traits::Close(m_handle);
        m_handle = handle;
    }

private:
    Handle m_handle = Traits::Invalid();
};

// Traits for handles whose failure value is null.
template <typename H, typename Closer>
struct NullInvalidTraits {
    using Handle = H;
    static Handle Invalid() { return nullptr; }
    static bool IsValid(Handle h) { return h != nullptr; }
    static void Close(Handle h) { Closer()(h); }
};

struct CloseKernelHandle { void operator()(HANDLE h) const { ::CloseHandle(h); } };
struct CloseRegistryKey { void operator()(HKEY h) const { ::RegCloseKey(h); } };
struct DeleteGdiObject { void operator()(HGDIOBJ h) const { ::DeleteObject(h); } };
struct DeleteMemoryDc { void operator()(HDC h) const { ::DeleteDC(h); } };

// CreateFileA and CreateToolhelp32Snapshot fail with INVALID_HANDLE_VALUE.
struct FileHandleTraits {
    using Handle = HANDLE;
    static Handle Invalid() { return INVALID_HANDLE_VALUE; }
    // Null also counts as invalid, so a zeroed HANDLE never reaches CloseHandle.
    static bool IsValid(Handle h) { return h != INVALID_HANDLE_VALUE && h != nullptr; }
    static void Close(Handle h) { ::CloseHandle(h); }
};

// FindFirstFileA fails with INVALID_HANDLE_VALUE; its handle goes by FindClose.
struct FindHandleTraits {
    using Handle = HANDLE;
    static Handle Invalid() { return INVALID_HANDLE_VALUE; }
    // Only INVALID_HANDLE_VALUE marks a failed search here.
    static bool IsValid(Handle h) { return h != INVALID_HANDLE_VALUE; }
    static void Close(Handle h) { ::FindClose(h); }
};

// Process, thread, event and token handles.
using ScopedKernelHandle = ScopedHandle<NullInvalidTraits<HANDLE, CloseKernelHandle>>;
using ScopedFileHandle = ScopedHandle<FileHandleTraits>;
using ScopedFindHandle = ScopedHandle<FindHandleTraits>;
using ScopedRegistryKey = ScopedHandle<NullInvalidTraits<HKEY, CloseRegistryKey>>;
using ScopedGdiObject = ScopedHandle<NullInvalidTraits<HGDIOBJ, DeleteGdiObject>>;
using ScopedMemoryDc = ScopedHandle<NullInvalidTraits<HDC, DeleteMemoryDc>>;
