// Building the windows' controls in code, as their form resources would: one control of a class, named,
// on its parent at its bounds, in the windows' Arial (bold in Kestrovane's windows).
#pragma once

#include "controls/ColorBitBtn.h"
#include "framework/ComCtrls.h"
#include "framework/Controls.h"
#include "framework/ExtCtrls.h"
#include "framework/Font.h"
#include "framework/Forms.h"

template <class T>
T* PlaceControl(TComponent* Owner, TWinControl* Parent, const AnsiString& Name, int Left, int Top, int Width,
                int Height) {
    T* Control = new T(Owner);
    Control->SetName(Name);
    Control->SetParent(Parent);
    Control->SetBounds(Left, Top, Width, Height);
    return Control;
}

// A page of a page control whose tab is hidden: the window turns its pages itself.
inline TTabSheet* PlaceHiddenPage(TComponent* Owner, TPageControl* PageControl, const AnsiString& Name) {
    auto* Page = new TTabSheet(Owner);
    Page->SetName(Name);
    Page->SetPageControl(PageControl);
    Page->SetTabVisible(false);
    return Page;
}

// A timer of the form, firing OnTimer every Interval milliseconds while enabled.
inline TTimer* PlaceTimer(TComponent* Owner, const AnsiString& Name, unsigned Interval, bool Enabled,
                          TNotifyEvent OnTimer) {
    auto* Timer = new TTimer(Owner);
    Timer->SetName(Name);
    Timer->SetEnabled(Enabled);
    Timer->SetInterval(Interval);
    Timer->OnTimer = std::move(OnTimer);
    return Timer;
}

// Arial of that pixel height, bold unless said otherwise.
inline void SetArial(TFont* Font, int Height, bool Bold = true) {
    Font->SetName("Arial");
    Font->SetHeight(-Height);
    Font->SetStyle(Bold ? TFontStyles{fsBold} : TFontStyles{});
}

// What the program's windows share: the brand's window colours (Tag 102), the place in the middle of the
// screen, Arial of 13 pixels, bold unless said otherwise; a single border keeps only the system menu and
// minimise.
inline void SetUpWindow(TCustomForm* Form, const AnsiString& Name, int ClientWidth, int ClientHeight,
                        TFormBorderStyle Border = bsSingle, bool Bold = true) {
    Form->SetName(Name);
    Form->SetTag(102);
    Form->SetBorderStyle(Border);
    if (Border == bsSingle)
        Form->SetBorderIcons(TBorderIcons{biSystemMenu, biMinimize});
    Form->SetClientWidth(ClientWidth);
    Form->SetClientHeight(ClientHeight);
    Form->SetPosition(poScreenCenter);
    SetArial(Form->Font(), 13, Bold);
}

// A colour button in the brand's button colours (Tag 507). It keeps a font of its own, so that the brand's
// text colour reaches it.
inline TColorBitBtn* PlaceColourButton(TComponent* Owner, TWinControl* Parent, const AnsiString& Name,
                                       const AnsiString& Caption, int Left, int Top, int Width, int Height,
                                       TNotifyEvent Click) {
    auto* Button = PlaceControl<TColorBitBtn>(Owner, Parent, Name, Left, Top, Width, Height);
    Button->SetTag(507);
    Button->SetCaption(Caption);
    Button->SetParentFont(false);
    SetArial(Button->Font(), 13);
    Button->OnClick = std::move(Click);
    return Button;
}
