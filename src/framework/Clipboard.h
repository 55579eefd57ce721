// The system clipboard: pictures, and data in formats that the program names. A named format is offered
// under a MIME type of the program's own, so that only programs that know the name take it.
#pragma once

#include "framework/Bitmap.h"
#include "rtl/Object.h"

#include <cstdint>
#include <memory>
#include <string>

class QMimeData;

using TClipboardFormat = uint32_t;
constexpr TClipboardFormat CF_BITMAP = 2;

// The number of the format called Name: the same name (any case) always gives the same number, from
// 0xC000 up.
TClipboardFormat RegisterClipboardFormat(const AnsiString& Name);
// "application/x-kestrovane-" and the name in lower case with blanks as "-"; "image/bmp" for CF_BITMAP;
// empty for a number that was never given out.
std::string ClipboardFormatMimeType(TClipboardFormat Format);

class TClipboard {
public:
    TClipboard();
    ~TClipboard();

    // Between Open and Close the contents are gathered and reach the clipboard together at the last Close.
    // Outside, each Set replaces the clipboard's contents with that one format.
    void Open();
    void Close();
    void Clear();

    bool HasFormat(TClipboardFormat Format) const;
    // The bytes held in Format; empty when there are none.
    std::string GetAsData(TClipboardFormat Format) const;
    void SetAsData(TClipboardFormat Format, const std::string& Data);
    // The same under a MIME type of general use ("image/gif"), for other programs.
    void SetAsMimeData(const std::string& MimeType, const std::string& Data);
    // The clipboard's picture; false (and Bitmap unchanged) when it holds none.
    bool GetBitmap(TBitmap* Bitmap) const;
    void SetBitmap(TBitmap* Bitmap);

private:
    QMimeData& Pending();
    void Flush();

    int FOpenCount = 0;
    std::unique_ptr<QMimeData> FPending;
};

// The program's clipboard object.
TClipboard* Clipboard();
