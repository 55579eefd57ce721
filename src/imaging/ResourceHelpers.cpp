/*
 * Turns named program resources into bitmaps, icons and screen cursors. Bitmaps and icons share
 * MakeFromResource, and the number forms only convert the id to a name first. Both cursor
 * functions read through CursorResource, where a result without an Icon means nothing usable was
 * found; one then throws and the other returns false.
 */
#include "imaging/ResourceHelpers.h"

#include "framework/CursorTable.h"
#include "framework/FilerExceptions.h"
#include "framework/Resources.h"
#include "imaging/AnimatedCursorImage.h"
#include "imaging/CursorFile.h"

#include <string>

namespace Imutils {

namespace {

constexpr TCursor FirstCursorSlot = 100;
constexpr TCursor LastCursorSlot = 32767;

template <class T>
std::unique_ptr<T> MakeFromResource(const AnsiString& Name, const char* Type) {
    // Tested first, so a missing resource gives nullptr without an exception being raised.
    if (FindResource(Name, Type) == nullptr)
        return nullptr;
    try {
        TResourceStream Stream(Name, Type);
        auto Graphic = std::make_unique<T>();
        Graphic->LoadFromStream(Stream);
        return Graphic;
    } catch (const Exception&) {
        // Data that cannot be loaded looks the same to the caller as a missing resource.
        return nullptr;
    }
}

// The resource's cursor picture and hot spot: a cursor file, else the first frame of an animated cursor.
TCursorFile CursorResource(const AnsiString& Name) {
    // A cursor file wins by being present: the animated cursor of the same name is not tried after
    // it.
    if (const TResourceEntry* Entry = FindResource(Name, RT_CURSOR))
        return ReadCursorFile(Entry->Data, Entry->Size);
    TCursorFile First;
    if (const TResourceEntry* Entry = FindResource(Name, RT_ANICURSOR)) {
        TAnimatedCursorImage Cursor;
        try {
            Cursor.ReadData(std::vector<uint8_t>(Entry->Data, Entry->Data + Entry->Size));
        } catch (const EReadError&) {
            // First still has no Icon here, so callers treat an unreadable animated cursor as not
            // found.
            return First;
        }
        // A separate icon is filled because Cursor, which supplies the frame, ends with this
        // block.
        First.Icon = std::make_unique<TIcon>();
        First.Icon->Assign(Cursor.GetIcon(0));
        First.HotSpot = Cursor.GetFrame(0)->HotSpot();
    }
    return First;
}

} // namespace

void ResourceNotFound(const AnsiString& Name) {
    throw EResNotFound(ResStr("Resource " + Name + " not found"));
}

AnsiString ResourceIdName(int Id) {
    return std::to_string(Id);
}

std::unique_ptr<TBitmap> MakeBitmap(const AnsiString& Name) {
    return MakeFromResource<TBitmap>(Name, RT_BITMAP);
}

std::unique_ptr<TBitmap> MakeBitmapID(int Id) {
    return MakeBitmap(ResourceIdName(Id));
}

std::unique_ptr<TIcon> MakeIcon(const AnsiString& Name) {
    return MakeFromResource<TIcon>(Name, RT_ICON);
}

std::unique_ptr<TIcon> MakeIconID(int Id) {
    return MakeIcon(ResourceIdName(Id));
}

TCursor DefineCursor(const AnsiString& Name) {
    const TCursorFile Cursor = CursorResource(Name);
    if (!Cursor.Icon)
        ResourceNotFound(Name);
    // Slot is an int, so it can step past 32767 and end the loop whatever the range of TCursor.
    for (int Slot = FirstCursorSlot; Slot <= LastCursorSlot; ++Slot)
        if (!ScreenCursorDefined(TCursor(Slot))) {
            DefineScreenCursor(TCursor(Slot), Cursor.Icon.get(), Cursor.HotSpot);
            return TCursor(Slot);
        }
    throw EOutOfResources("Out of system resources");
}

bool LoadCursorResource(TCursor Id, const AnsiString& Name) {
    const TCursorFile Cursor = CursorResource(Name);
    if (!Cursor.Icon)
        return false;
    DefineScreenCursor(Id, Cursor.Icon.get(), Cursor.HotSpot);
    return true;
}

} // namespace Imutils
