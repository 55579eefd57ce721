/*
 * Moves icons between TIcon objects and the clipboard in the form of icon files, and extracts a
 * single image from an icon that holds several. Both jobs go through TIcon's stream methods: the
 * icon is saved to a string, which is put on the clipboard or taken apart by its directory, and a
 * new icon is loaded from the resulting bytes.
 */
#include "imaging/IconClipboard.h"

#include "framework/Bitmap.h"

#include <cstdint>
#include <string>

const TClipboardFormat CF_ICON = RegisterClipboardFormat("Icon File");

namespace {

constexpr size_t IconHeaderSize = 6;
constexpr size_t IconEntrySize = 16;
// The icon size of the screen's standard icons.
constexpr int StandardIconSize = 32;

// Reads the lowest byte last, so the bytes 01 02 give 513. It checks no bounds; callers make sure
// that At + Bytes lies within Data.
uint32_t LittleEndian(const std::string& Data, size_t At, int Bytes) {
    uint32_t Value = 0;
    for (int i = Bytes - 1; i >= 0; --i)
        Value = Value << 8 | uint8_t(Data[At + size_t(i)]);
    return Value;
}

// The icon file's directory entry for the screen: the screen shows true colour, which an entry's colour
// count of 0 stands for; without such an entry, the first. -1 for data that holds no complete entry.
int ScreenEntry(const std::string& File) {
    if (File.size() < IconHeaderSize)
        return -1;
    const size_t Count = LittleEndian(File, 4, 2);
    int Usable = -1;
    // The count in the header may promise more than the data holds, so the loop also stops at the
    // first entry that is cut off.
    for (size_t i = 0; i < Count && IconHeaderSize + (i + 1) * IconEntrySize <= File.size(); ++i) {
        const size_t Entry = IconHeaderSize + i * IconEntrySize;
        // Held in 64 bits so that the sum of two 32-bit values cannot wrap in the check below.
        const uint64_t Size = LittleEndian(File, Entry + 8, 4), Offset = LittleEndian(File, Entry + 12, 4);
        if (Size == 0 || Offset + Size > File.size())
            continue;
        // A colour count of 0 wins at once; otherwise the first entry with complete image data is
        // remembered as the fallback.
        if (uint8_t(File[Entry + 2]) == 0)
            return int(i);
        if (Usable < 0)
            Usable = int(i);
    }
    return Usable;
}

} // namespace

void DrawRealSizeIcon(TCanvas* Canvas, TIcon* Icon, int Left, int Top) {
    Canvas->Draw(Left, Top, Icon);
}

std::unique_ptr<TIcon> CreateRealSizeIcon(TIcon* Icon) {
    auto Made = std::make_unique<TIcon>();
    TStringStream Saved;
    Icon->SaveToStream(Saved);
    const std::string& File = Saved.DataString();
    const int Index = ScreenEntry(File);
    // With no usable entry the new icon is returned still empty.
    if (Index < 0)
        return Made;
    // The chosen entry alone, its image right after the one-entry directory.
    const size_t Entry = IconHeaderSize + size_t(Index) * IconEntrySize;
    const size_t Size = LittleEndian(File, Entry + 8, 4), Offset = LittleEndian(File, Entry + 12, 4);
    // Keeps the first 4 header bytes, sets the image count to 1 and copies the entry without its
    // last 4 bytes, the image offset, which no longer fits.
    std::string One = File.substr(0, 4) + std::string("\x01\x00", 2) + File.substr(Entry, 12);
    const uint32_t ImageAt = IconHeaderSize + IconEntrySize;
    // Appends the new offset, 6 + 16 = 22, low byte first.
    for (int Shift = 0; Shift < 32; Shift += 8)
        One += char((ImageAt >> Shift) & 0xFF);
    One += File.substr(Offset, Size);
    TStringStream Stream(One);
    Made->LoadFromStream(Stream);
    return Made;
}

TPoint GetIconSize(TIcon* Icon) {
    if (Icon == nullptr || Icon->Empty())
        return TPoint{StandardIconSize, StandardIconSize};
    return TPoint{Icon->Width(), Icon->Height()};
}

void CopyIconToClipboard(TIcon* Icon, TColor BackColor) {
    TBitmap Picture;
    Picture.SetSize(Icon->Width(), Icon->Height());
    Picture.Canvas()->Brush()->SetColor(BackColor);
    // The background is painted first, so that BackColor shows wherever the icon leaves pixels
    // undrawn.
    Picture.Canvas()->FillRect(TRect{0, 0, Icon->Width(), Icon->Height()});
    DrawRealSizeIcon(Picture.Canvas(), Icon, 0, 0);
    TStringStream File;
    Icon->SaveToStream(File);
    TClipboard* Board = Clipboard();
    // Picture and file are both ready before the clipboard is opened, and the formats are added
    // only after Clear, which would otherwise remove them.
    Board->Open();
    Board->Clear();
    Board->SetBitmap(&Picture);
    Board->SetAsData(CF_ICON, File.DataString());
    Board->SetAsMimeData("image/x-icon", File.DataString());
    Board->Close();
}

void AssignClipboardIcon(TIcon* Icon) {
    if (!Clipboard()->HasFormat(CF_ICON))
        return;
    TStringStream File(Clipboard()->GetAsData(CF_ICON));
    Icon->LoadFromStream(File);
}

std::unique_ptr<TIcon> CreateIconFromClipboard() {
    // Checked here as well as in AssignClipboardIcon, so that a missing icon gives nullptr and not
    // an empty icon.
    if (!Clipboard()->HasFormat(CF_ICON))
        return nullptr;
    auto Icon = std::make_unique<TIcon>();
    AssignClipboardIcon(Icon.get());
    return Icon;
}
