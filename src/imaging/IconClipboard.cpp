#include "imaging/IconClipboard.h"

#include "framework/Bitmap.h"

const TClipboardFormat CF_ICON = RegisterClipboardFormat("Icon File");

void DrawRealSizeIcon(TCanvas* Canvas, TIcon* Icon, int Left, int Top) {
    Canvas->Draw(Left, Top, Icon);
}

void CopyIconToClipboard(TIcon* Icon, TColor BackColor) {
    TBitmap Picture;
    Picture.SetSize(Icon->Width(), Icon->Height());
    Picture.Canvas()->Brush()->SetColor(BackColor);
    Picture.Canvas()->FillRect(TRect{0, 0, Icon->Width(), Icon->Height()});
    DrawRealSizeIcon(Picture.Canvas(), Icon, 0, 0);
    TStringStream File;
    Icon->SaveToStream(File);
    TClipboard* Board = Clipboard();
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
    if (!Clipboard()->HasFormat(CF_ICON))
        return nullptr;
    auto Icon = std::make_unique<TIcon>();
    AssignClipboardIcon(Icon.get());
    return Icon;
}
