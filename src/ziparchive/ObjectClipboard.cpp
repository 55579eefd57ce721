/*
 * Carries one object through the clipboard as the bytes the object registry writes for it. Copying
 * writes the object to memory first, so an unregistered class raises even when the format is
 * unknown.
 */
#include "ziparchive/ObjectClipboard.h"

#include "ziparchive/ObjectContainers.h"
#include "ziparchive/ObjectRegistry.h"

#include <new>

TClipboardFormat RegisterClipBoardType(const AnsiString& Name) {
    return RegisterClipboardFormat(Name);
}

bool CopyObjectToClipboard(TClipboardFormat Format, TObject* Object) {
    if (!Object)
        throw EClassNotFound("Nil Source Class!");
    std::string data;
    try {
        TMemoryStream memory;
        WriteObjectToStream(Object, memory);
        data.assign(memory.Bytes().begin(), memory.Bytes().end());
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory("Not enough memory to copy object to clipboard");
    }
    // The clipboard takes only formats it gave out.
    if (ClipboardFormatMimeType(Format).empty())
        return false;
    Clipboard()->SetAsData(Format, data);
    return true;
}

TPersistent* PasteObjectFromClipboard(TClipboardFormat Format) {
    std::string data = Clipboard()->GetAsData(Format);
    if (data.empty())
        return nullptr;
    // The stream reads straight from data, which must outlive it. The object returned is new and
    // belongs to the caller.
    TAbsMemStream stream(data.data(), static_cast<int64_t>(data.size()));
    return ReadObjectFromStream(stream);
}
