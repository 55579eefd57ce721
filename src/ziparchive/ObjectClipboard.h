// Registered objects (see ObjectRegistry.h) on the clipboard, in a format of the program's own. The caller
// opens and closes the clipboard.
#pragma once

#include "framework/Clipboard.h"
#include "framework/Persistent.h"

TClipboardFormat RegisterClipBoardType(const AnsiString& Name);
// Puts the object, as WriteObjectToStream writes it, on the clipboard under Format; false for a format the
// clipboard never gave out. Raises EClassNotFound for
// a nil object or a class that is not registered.
bool CopyObjectToClipboard(TClipboardFormat Format, TObject* Object);
// The object the clipboard holds in Format, or nil when it holds none.
TPersistent* PasteObjectFromClipboard(TClipboardFormat Format);
