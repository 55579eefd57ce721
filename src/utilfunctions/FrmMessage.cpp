#include "utilfunctions/FrmMessage.h"

#include "framework/Dialogs.h"
#include "framework/Font.h"
#include "framework/Forms.h"
#include "framework/TitleBar.h"
#include "localisation/FormTranslator.h"

#include <algorithm>

TfrmMessage* frmMessage = nullptr;

KV_PUBLISHED(TfrmMessage) {}

TfrmMessage::TfrmMessage(const AnsiString& Caption) : TForm(nullptr) {
    BeginLoading();
    CreateControls();
    EndLoading();
    SetCaption(Caption);
}

// The form's resource.
void TfrmMessage::CreateControls() {
    SetName("frmMessage");
    SetTag(102);
    SetBorderIcons(TBorderIcons{biSystemMenu, biMinimize});
    SetBorderStyle(bsSingle);
    SetClientWidth(366);
    SetClientHeight(146);
    SetColor(static_cast<TColor>(8434740));
    Font()->SetName("Arial");
    Font()->SetHeight(-11);
    Font()->SetStyle(TFontStyles{fsBold});
    SetPosition(poScreenCenter);
    SetScaled(false);

    NewFormTranslator(this, "Translator", {{"Hint"}, {"Caption"}});

    MessageLabel = new TLabel(this);
    MessageLabel->SetName("MessageLabel");
    MessageLabel->SetParent(this);
    MessageLabel->SetTag(304);
    MessageLabel->SetAutoSize(false);
    MessageLabel->SetBounds(15, 20, 336, 51);
    MessageLabel->SetAlignment(taCenter);
    MessageLabel->SetWordWrap(true);
    MessageLabel->SetParentColor(false);
    MessageLabel->SetColor(static_cast<TColor>(5271552));
    MessageLabel->SetParentFont(false);
    MessageLabel->Font()->SetName("Arial");
    MessageLabel->Font()->SetHeight(-11);
    MessageLabel->Font()->SetStyle(TFontStyles{fsBold});
    MessageLabel->Font()->SetColor(clWhite);

    cmdOk = new TColorBitBtn(this);
    cmdOk->SetName("cmdOk");
    cmdOk->SetParent(this);
    cmdOk->SetTag(507);
    cmdOk->SetBounds(140, 95, 95, 37);
    cmdOk->SetCaption("OK");
    cmdOk->SetParentFont(false);
    cmdOk->Font()->SetName("Arial");
    cmdOk->Font()->SetHeight(-13);
    cmdOk->Font()->SetStyle(TFontStyles{fsBold});
    cmdOk->SetTabOrder(0);
    // The box's only answer: Return and Esc both give it.
    cmdOk->SetDefault(true);
    cmdOk->SetCancel(true);
    cmdOk->SetColor(static_cast<TColor>(2017023));
    cmdOk->OnClick = [this](TObject* Sender) {
        cmdOkClick(Sender);
    };
}

void TfrmMessage::cmdOkClick(TObject*) {
    Close();
}

void TfrmMessage::LayOut(const AnsiString& Text) {
    // The label takes the size of the text, one line per line break, with a margin of the font's size.
    MessageLabel->SetWordWrap(false);
    MessageLabel->SetAutoSize(true);
    MessageLabel->SetCaption(Text);
    MessageLabel->SetAutoSize(false);
    const int FontSize = MessageLabel->Font()->Size();
    MessageLabel->SetWidth(MessageLabel->Width() + FontSize);
    MessageLabel->SetHeight(MessageLabel->Height() + FontSize / 4);
    if (MessageLabel->Width() > MaxTextWidth) {
        MessageLabel->SetWordWrap(true);
        MessageLabel->SetWidth(MaxTextWidth);
        MessageLabel->SetAutoSize(true);
        // Wrapped lines may come out narrower; the label keeps the full width so that the box stays centred.
        MessageLabel->SetAutoSize(false);
        MessageLabel->SetWidth(MaxTextWidth);
    }
    // A short text must not cut the caption off: the label widens, its text centred, until the box is as
    // wide as the caption needs in a title bar, at most as wide as the box grows for a long text. A caption
    // longer than that is shortened here, at its end, before any window manager cuts it elsewhere.
    const int Widest = std::min(2 * MessageLabel->Left() + MaxTextWidth, Screen->Width());
    SetCaption(CaptionForClientWidth(Caption(), Widest));
    const int NeededLabel = (std::min(CaptionClientWidth(Caption()), Widest) - 2 * MessageLabel->Left() + 1) /
                            2 * 2; // even: halves exactly
    if (MessageLabel->Width() < NeededLabel)
        MessageLabel->SetWidth(NeededLabel);
    const int Centre = MessageLabel->Left() + MessageLabel->Width() / 2;
    cmdOk->SetLeft(Centre - cmdOk->Width() / 2);
    cmdOk->SetTop(MessageLabel->Top() + MessageLabel->Height() + 20);
    // Equal margins left and right of the label; the button's height and 20 pixels under it.
    SetClientWidth(2 * Centre);
    SetClientHeight(cmdOk->Top() + cmdOk->Height() + 20);
}

void TfrmMessage::ShowText(const AnsiString& Text) {
    if (!frmMessage) {
        ::ShowMessage(Text);
        return;
    }
    frmMessage->LayOut(Text);
    frmMessage->SetPosition(poScreenCenter);
    frmMessage->ShowModal();
}

void TfrmMessage::BeepShowText(const AnsiString& Text) {
    MessageBeep(MB_ICONASTERISK);
    ShowText(Text);
}
