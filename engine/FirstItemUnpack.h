// UNCOMPRESS: the first item of a ZIP archive, read with minizip and written
// into a folder under its stored name through an ItemFileWriter.
#pragma once

#include <cstddef>

#include "engine/ArchiveItem.h"
#include "framework/Text.h"

// Where the item's bytes go: a file on the machine, or a test's record.
class ItemFileWriter {
public:
    virtual ~ItemFileWriter() = default;
    // Creates the file at path, replacing one there, with the given
    // read-only/hidden/system/archive bits; creates no folder.
    virtual bool Create(const CString& path, unsigned long attributes) = 0;
    virtual bool Write(const char* bytes, std::size_t length) = 0;
    // The whole item arrived intact: sets the known times, closes the file
    // and gives it normal attributes.
    virtual bool Finish(const ItemFileTimes& times) = 0;
};

// Bytes handed to the writer per call.
constexpr std::size_t kUnpackPieceSize = 16384;

// Writes the archive's first item to "%s\\%s" of folder and its stored name,
// and gives that path. False when the archive cannot be opened or has no
// items, the item is a folder or its name is refused (IsUnpackableItem), its
// data is corrupt (checksum or length), or the writer fails; a file already
// created then stays as it is.
bool UnpackFirstArchiveItem(const CString& archivePath, const CString& folder, ItemFileWriter& writer,
                            CString& unpackedPath);
