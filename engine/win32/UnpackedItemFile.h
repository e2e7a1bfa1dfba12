// The unpacked archive item as a file on the machine.
#pragma once

#include "engine/FirstItemUnpack.h"
#include "framework/win32/ScopedHandle.h"

class UnpackedItemFile : public ItemFileWriter {
public:
    UnpackedItemFile() = default;
    UnpackedItemFile(const UnpackedItemFile&) = delete;
    UnpackedItemFile& operator=(const UnpackedItemFile&) = delete;
    // A file left unfinished by a failure stays, but without read-only,
    // hidden or system attributes that would keep a later run from
    // replacing it.
    ~UnpackedItemFile() override;

    bool Create(const CString& path, unsigned long attributes) override;
    bool Write(const char* bytes, std::size_t length) override;
    bool Finish(const ItemFileTimes& times) override;

private:
    CString m_path;
    ScopedFileHandle m_file;
};
