// Bitmaps, icons and cursors held as resources of the program.
#pragma once

#include "framework/Bitmap.h"
#include "framework/Controls.h"
#include "framework/Icon.h"

#include <memory>

KV_DECLARE_EXCEPTION(EOutOfResources, EOutOfMemory);

namespace Imutils {

// Resource types of icons, cursors and animated cursors.
inline constexpr const char* RT_ICON = "ICON";
inline constexpr const char* RT_ANICURSOR = "ANICURSOR";

// The hook through which the library's messages pass; they stand as they are.
inline AnsiString ResStr(const AnsiString& Text) {
    return Text;
}
// Raises EResNotFound "Resource <name> not found".
[[noreturn]] void ResourceNotFound(const AnsiString& Name);
// Resources named by number are found under the number's decimal digits.
AnsiString ResourceIdName(int Id);

// A new bitmap from the bitmap resource, nullptr when it is missing or unreadable.
std::unique_ptr<TBitmap> MakeBitmap(const AnsiString& Name);
std::unique_ptr<TBitmap> MakeBitmapID(int Id);
// A new icon from the icon resource, nullptr when it is missing.
std::unique_ptr<TIcon> MakeIcon(const AnsiString& Name);
std::unique_ptr<TIcon> MakeIconID(int Id);
// Installs the cursor resource (a cursor file, else an animated cursor, shown by its first frame) in the
// first free cursor number from 100 and returns the number. ResourceNotFound when neither exists;
// EOutOfResources when every number up to 32767 is taken.
TCursor DefineCursor(const AnsiString& Name);
// Installs the cursor resource under the cursor number Id, replacing what was there; false, and Id left as
// it was, when the program has no such resource.
bool LoadCursorResource(TCursor Id, const AnsiString& Name);

} // namespace Imutils
