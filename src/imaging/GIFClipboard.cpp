/*
 * Offers a picture to the clipboard as its first frame's bitmap and, where possible, as complete
 * GIF data under two names. Reading prefers the GIF format and falls back to a plain bitmap. The
 * private format carries a 4-byte count before the data, while the MIME entry is written without
 * it.
 */
#include "imaging/GIFImage.h"

#include <algorithm>

const TClipboardFormat CF_GIF = RegisterClipboardFormat("GIF Image");

void TGIFImage::SaveToClipboardFormat(TClipboardFormat& Format) {
    if (FFrames.empty())
        return;
    TClipboard* Board = Clipboard();
    Board->Open();
    Board->Clear();
    Board->SetBitmap(FFrames[0]->GetBitmap());
    Format = CF_BITMAP;
    // One frame without raster data is enough to leave out both GIF entries; the bitmap is still
    // offered.
    if (std::all_of(FFrames.begin(), FFrames.end(),
                    [](const auto& Frame) { return !Frame->Item().RasterData.empty(); })) {
        TStringStream Counted, Plain;
        WriteStream(Counted, true);
        WriteStream(Plain, false);
        Board->SetAsData(CF_GIF, Counted.DataString());
        Board->SetAsMimeData("image/gif", Plain.DataString());
    }
    Board->Close();
}

void TGIFImage::LoadFromClipboardFormat(TClipboardFormat Format) {
    TClipboard* Board = Clipboard();
    if (!Board->HasFormat(CF_GIF)) {
        TBitmap Picture;
        if (Format == CF_BITMAP && Board->GetBitmap(&Picture))
            Assign(&Picture);
        return;
    }
    TStringStream Data(Board->GetAsData(CF_GIF));
    int32_t Count = 0;
    // Takes the count off the front, so that ReadStream starts at the GIF data itself.
    Data.ReadBuffer(&Count, 4);
    ReadStream(Count, Data, false);
    if (FFrames.empty())
        return;
    SetFrameIndex(0);
    TBitmap Picture;
    if (Board->GetBitmap(&Picture))
        FFrames[0]->GetBitmap()->Assign(&Picture);
}
