/*
 * Implements panels, bevels, shapes, images, radio groups and timers on top of the canvas, Qt and
 * the framework's base controls. The drawn controls store a property and call Invalidate, and
 * Paint later works the picture out from the stored values. Pens, brushes, pictures and item lists
 * report their own changes through OnChange callbacks that the owning control sets in its
 * constructor and clears in its destructor. The radio group mirrors its item list in child
 * buttons, and the timer wraps a QTimer whose ticks run inside the dispatch guard.
 */
#include "framework/ExtCtrls.h"

#include "framework/Dispatch.h"
#include "framework/TextAlignment.h"

#include <QFont>
#include <QTimer>

#include <algorithm>

KV_PUBLISHED(TPanel) {
    KV_PROPERTY(Caption);
    KV_PROPERTY(BevelOuter).Default(bvRaised);
    KV_PROPERTY(BevelInner).Default(bvNone);
    KV_PROPERTY(BevelWidth).Default(1);
    KV_PROPERTY(BorderWidth).Default(0);
    KV_PROPERTY(BorderStyle).Default(bsNone);
    KV_PROPERTY(Alignment).Default(taCenter);
}

KV_PUBLISHED(TBevel) {
    KV_PROPERTY(Shape).Default(bsBox);
    KV_PROPERTY(Style).Default(bsLowered);
}

KV_PUBLISHED(TShape) {
    KV_PROPERTY(Shape).Default(stRectangle);
    KV_PROPERTY(Pen);
    KV_PROPERTY(Brush);
}

KV_PUBLISHED(TImage) {
    KV_PROPERTY(Picture);
    KV_PROPERTY(Stretch).Default(false);
    KV_PROPERTY(Center).Default(false);
    KV_PROPERTY(AutoSize).Default(false);
    KV_PROPERTY(Transparent).Default(false);
    KV_PROPERTY(Proportional).Default(false);
}

KV_PUBLISHED(TRadioGroup) {
    KV_PROPERTY(Items);
    KV_PROPERTY(ItemIndex).Default(-1);
    KV_PROPERTY(Columns).Default(1);
}

KV_PUBLISHED(TTimer) {
    KV_PROPERTY(Enabled).Default(true);
    KV_PROPERTY(Interval).Default(1000);
    KV_EVENT(OnTimer);
}

// Draws Width nested one-pixel frames and leaves in R the area inside them, which lets callers
// chain frames. With R = (0, 0, 10, 10) and Width 1, the edges are drawn at 0 and 9 and R becomes
// (1, 1, 9, 9). With Width 0 nothing is drawn and R comes back unchanged. The canvas pen keeps the
// width and the last colour set here.
void Frame3D(TCanvas* Canvas, TRect& R, TColor TopColor, TColor BottomColor, int Width) {
    TPen* Pen = Canvas->Pen();
    Pen->SetWidth(1);
    // Right and Bottom lie one past the rectangle, so they are moved onto its last pixels for
    // drawing and moved back after the loop.
    R.Right -= 1;
    R.Bottom -= 1;
    for (int i = 0; i < Width; ++i) {
        Pen->SetColor(TopColor);
        Canvas->Polyline({Point(R.Left, R.Bottom), Point(R.Left, R.Top), Point(R.Right, R.Top)});
        Pen->SetColor(BottomColor);
        // Drawn second, so the top right and bottom left corners, which both lines share, take
        // BottomColor.
        Canvas->Polyline({Point(R.Right, R.Top), Point(R.Right, R.Bottom), Point(R.Left - 1, R.Bottom)});
        R.Left += 1;
        R.Top += 1;
        R.Right -= 1;
        R.Bottom -= 1;
    }
    R.Right += 1;
    R.Bottom += 1;
}

// ---------------------------------------------------------------------------------------------------------
// TPanel

TPanel::TPanel(TComponent* AOwner) : TCustomControl(AOwner) {
    SetBounds(0, 0, 185, 41);
    SetColor(clBtnFace);
}

void TPanel::SetBevelOuter(TBevelCut Value) {
    FBevelOuter = Value;
    Invalidate();
}

void TPanel::SetBevelInner(TBevelCut Value) {
    FBevelInner = Value;
    Invalidate();
}

void TPanel::SetBevelWidth(int Value) {
    // A bevel is at least one pixel wide, while the border below may be 0; bvNone is the way to
    // have no bevel.
    FBevelWidth = std::max(Value, 1);
    Invalidate();
}

void TPanel::SetBorderWidth(int Value) {
    FBorderWidth = std::max(Value, 0);
    Invalidate();
}

void TPanel::SetBorderStyle(TBorderStyle Value) {
    FBorderStyle = Value;
    Invalidate();
}

void TPanel::SetAlignment(TAlignment Value) {
    FAlignment = Value;
    Invalidate();
}

// Works from the outside in, each step shrinking R for the next: border line, outer bevel, border
// width, inner bevel, then the caption in what remains. A client area of 185 by 41 with a raised
// outer bevel of 1, a border width of 2 and no inner bevel leaves (3, 3, 182, 38) for the text.
void TPanel::Paint() {
    TCanvas* C = Canvas();
    TRect R = ClientRect();
    C->Brush()->SetColor(Color());
    C->FillRect(R);
    auto Bevel = [&](TBevelCut Cut) {
        if (Cut == bvLowered || Cut == bvRaised) {
            const bool Raised = Cut == bvRaised;
            Frame3D(C, R, Raised ? clBtnHighlight : clBtnShadow, Raised ? clBtnShadow : clBtnHighlight,
                    FBevelWidth);
        } else if (Cut == bvSpace) {
            // Takes up the room of a bevel without drawing one.
            R = Rect(R.Left + FBevelWidth, R.Top + FBevelWidth, R.Right - FBevelWidth,
                     R.Bottom - FBevelWidth);
        }
    };
    if (FBorderStyle == bsSingle) {
        Frame3D(C, R, clWindowFrame, clWindowFrame, 1);
    }
    Bevel(FBevelOuter);
    // A frame in the panel's own colour cannot be seen; it is there to shrink R by the border
    // width.
    Frame3D(C, R, Color(), Color(), FBorderWidth);
    Bevel(FBevelInner);
    C->Brush()->SetStyle(bsClear);
    TRect TextRect = R;
    C->DrawText(Caption(), TextRect,
                DT_SINGLELINE | DT_VCENTER | DT_EXPANDTABS | DrawTextAlignment(FAlignment));
}

// ---------------------------------------------------------------------------------------------------------
// TBevel

TBevel::TBevel(TComponent* AOwner) : TGraphicControl(AOwner) {
    SetBounds(0, 0, 50, 50);
}

void TBevel::SetShape(TBevelShape Value) {
    FShape = Value;
    Invalidate();
}

void TBevel::SetStyle(TBevelStyle Value) {
    FStyle = Value;
    Invalidate();
}

void TBevel::Paint() {
    TCanvas* C = Canvas();
    // The two colours side by side make the edge look cut in or raised; swapping them switches
    // between the styles.
    const TColor First = FStyle == bsLowered ? clBtnShadow : clBtnHighlight;
    const TColor Second = FStyle == bsLowered ? clBtnHighlight : clBtnShadow;
    const int W = Width();
    const int H = Height();
    auto Line = [&](TColor Color, int X1, int Y1, int X2, int Y2) {
        C->Pen()->SetColor(Color);
        C->MoveTo(X1, Y1);
        C->LineTo(X2, Y2);
    };
    TRect R = ClientRect();
    switch (FShape) {
    case bsBox:
        Frame3D(C, R, First, Second, 1);
        break;
    case bsFrame: {
        // Two frames one pixel apart diagonally form the groove: at 50 by 50 the outer covers
        // pixels 0 to 48 and the inner 1 to 49. The outer is drawn last, so First wins where they
        // cross.
        TRect Outer = Rect(0, 0, W - 1, H - 1);
        TRect Inner = Rect(1, 1, W, H);
        Frame3D(C, Inner, Second, Second, 1);
        Frame3D(C, Outer, First, First, 1);
        break;
    }
    case bsTopLine:
        Line(First, 0, 0, W, 0);
        Line(Second, 0, 1, W, 1);
        break;
    case bsBottomLine:
        Line(First, 0, H - 2, W, H - 2);
        Line(Second, 0, H - 1, W, H - 1);
        break;
    case bsLeftLine:
        Line(First, 0, 0, 0, H);
        Line(Second, 1, 0, 1, H);
        break;
    case bsRightLine:
        Line(First, W - 2, 0, W - 2, H);
        Line(Second, W - 1, 0, W - 1, H);
        break;
    // A spacer takes up room in the layout and draws nothing.
    case bsSpacer:
        break;
    }
}

// ---------------------------------------------------------------------------------------------------------
// TShape

TShape::TShape(TComponent* AOwner)
    : TGraphicControl(AOwner), FPen(std::make_unique<TPen>()), FBrush(std::make_unique<TBrush>()) {
    SetBounds(0, 0, 65, 65);
    // The pen and brush can be changed directly through their own properties, so the repaint hangs
    // on their notices and not on a setter here.
    FPen->OnChange = [this](TObject*) {
        Invalidate();
    };
    FBrush->OnChange = [this](TObject*) {
        Invalidate();
    };
}

TShape::~TShape() {
    // The callbacks hold this, so they are cut before the members are destroyed.
    FPen->OnChange = nullptr;
    FBrush->OnChange = nullptr;
}

void TShape::SetShape(TShapeType Value) {
    FShape = Value;
    Invalidate();
}

void TShape::Paint() {
    TCanvas* C = Canvas();
    C->SetPen(FPen.get());
    C->SetBrush(FBrush.get());
    const int PenWidth = FPen->Width();
    // Moves the outline in by half the pen so that a thick line stays inside the control. For a
    // width of 65 and a pen of 3, X is 1 and W is 63, so the shape spans 1 to 64.
    int X = PenWidth / 2;
    int Y = X;
    int W = Width() - PenWidth + 1;
    int H = Height() - PenWidth + 1;
    // Makes a pen of width 0 give the same box as one of width 1: 65 wide, not 66, for a control
    // of 65.
    if (PenWidth == 0) {
        W -= 1;
        H -= 1;
    }
    const int S = std::min(W, H);
    // The equal-sided shapes use the shorter side and are centred along the longer: a box of 100
    // by 60 gives S = 60 and moves X by 20.
    if (FShape == stSquare || FShape == stRoundSquare || FShape == stCircle) {
        X += (W - S) / 2;
        Y += (H - S) / 2;
        W = S;
        H = S;
    }
    switch (FShape) {
    case stRectangle:
    case stSquare:
        C->Rectangle(X, Y, X + W, Y + H);
        break;
    case stRoundRect:
    case stRoundSquare:
        C->RoundRect(X, Y, X + W, Y + H, S / 4, S / 4);
        break;
    case stEllipse:
    case stCircle:
        C->Ellipse(X, Y, X + W, Y + H);
        break;
    }
}

// ---------------------------------------------------------------------------------------------------------
// TImage

TImage::TImage(TComponent* AOwner) : TGraphicControl(AOwner), FPicture(std::make_unique<TPicture>()) {
    SetBounds(0, 0, 105, 105);
    FPicture->OnChange = [this](TObject*) {
        PictureChanged();
    };
}

TImage::~TImage() {
    FPicture->OnChange = nullptr;
}

// Runs when the picture reports a change and when AutoSize or Transparent is set, so that the
// graphic and the control's size follow the stored flags.
void TImage::PictureChanged() {
    // Writing the flag only when it differs ends the recursion if the graphic reports that write
    // as a change and leads back here.
    if (FPicture->Graphic() != nullptr && FTransparent != FPicture->Graphic()->Transparent()) {
        FPicture->Graphic()->SetTransparent(FTransparent);
    }
    // An empty picture leaves the control at its present size, where it would otherwise shrink to
    // nothing.
    if (FAutoSize && FPicture->Width() > 0 && FPicture->Height() > 0) {
        SetBounds(Left(), Top(), FPicture->Width(), FPicture->Height());
    }
    Invalidate();
}

void TImage::SetStretch(bool Value) {
    FStretch = Value;
    Invalidate();
}

void TImage::SetCenter(bool Value) {
    FCenter = Value;
    Invalidate();
}

void TImage::SetAutoSize(bool Value) {
    FAutoSize = Value;
    PictureChanged();
}

void TImage::SetTransparent(bool Value) {
    FTransparent = Value;
    PictureChanged();
}

void TImage::SetProportional(bool Value) {
    FProportional = Value;
    Invalidate();
}

// Works out where the picture goes in client coordinates. Stretch fills the client area,
// Proportional keeps the ratio of the sides, and Proportional alone only shrinks a picture that is
// too large.
TRect TImage::DestRect() const {
    int W = FPicture->Width();
    int H = FPicture->Height();
    const int CW = ClientWidth();
    const int CH = ClientHeight();
    if (FStretch || (FProportional && (W > CW || H > CH))) {
        if (FProportional && W > 0 && H > 0) {
            // Compares CW / W with CH / H by cross-multiplying, which avoids integer division; the
            // side with less room sets the scale. A picture of 200 by 100 in an area of 100 by 100
            // compares 10000 with 20000 and becomes 100 by 50, and Center then moves it down by
            // 25.
            if (CW * H > CH * W) {
                W = W * CH / H;
                H = CH;
            } else {
                H = H * CW / W;
                W = CW;
            }
        } else {
            W = CW;
            H = CH;
        }
    }
    TRect R = Bounds(0, 0, W, H);
    if (FCenter) {
        R = Bounds((CW - W) / 2, (CH - H) / 2, W, H);
    }
    return R;
}

void TImage::Paint() {
    TGraphic* Graphic = FPicture->Graphic();
    if (Graphic == nullptr || Graphic->Empty()) {
        return;
    }
    Canvas()->StretchDraw(DestRect(), Graphic);
}

// ---------------------------------------------------------------------------------------------------------
// TRadioGroup

TRadioGroup::TRadioGroup(TComponent* AOwner) : TGroupBox(AOwner), FItems(std::make_unique<TStringList>()) {
    SetParentColor(true);
    FItems->OnChange = [this](TObject*) {
        ItemsChanged();
    };
}

TRadioGroup::~TRadioGroup() {
    FItems->OnChange = nullptr;
}

// Matches the buttons to the item list. Existing buttons are kept and given new captions, so only
// the difference in number is deleted or created, at the end of the list.
void TRadioGroup::ItemsChanged() {
    // While this is set ButtonClicked ignores the buttons, so checking them below neither changes
    // FItemIndex nor raises a click.
    FUpdating = true;
    while (FButtons.size() > static_cast<std::size_t>(FItems->Count())) {
        delete FButtons.back();
        FButtons.pop_back();
    }
    while (FButtons.size() < static_cast<std::size_t>(FItems->Count())) {
        auto* Button = new TRadioButton(nullptr);
        // Captures the button and not its index; ButtonClicked looks the position up when the
        // click comes.
        Button->OnClick = [this, Button](TObject*) {
            ButtonClicked(Button);
        };
        Button->SetParent(this);
        FButtons.push_back(Button);
    }
    for (std::size_t i = 0; i < FButtons.size(); ++i) {
        FButtons[i]->SetCaption(FItems->Get(static_cast<int>(i)));
        FButtons[i]->SetEnabled(Enabled());
    }
    // An index past the shortened list is dropped without a click: with index 3 and only two items
    // left it becomes -1.
    if (FItemIndex >= FItems->Count()) {
        FItemIndex = -1;
    }
    for (std::size_t i = 0; i < FButtons.size(); ++i) {
        FButtons[i]->SetChecked(static_cast<int>(i) == FItemIndex);
    }
    FUpdating = false;
    ArrangeButtons();
}

void TRadioGroup::ArrangeButtons() {
    // Also keeps Rows at 1 or more for the divisions in the loop.
    if (FButtons.empty()) {
        return;
    }
    // Rounds up, and the loop fills column by column: five buttons in two columns need three rows,
    // and button 3 starts the second column.
    const int Rows = (static_cast<int>(FButtons.size()) + FColumns - 1) / FColumns;
    const int TopMargin = Font()->Handle().pixelSize() + 6;
    const int ButtonWidth = (Width() - 10) / FColumns;
    // At least 1, so a group too low for its rows still gets buttons with a height.
    const int RowHeight = std::max((Height() - TopMargin - 4) / std::max(Rows, 1), 1);
    for (std::size_t i = 0; i < FButtons.size(); ++i) {
        const int Column = static_cast<int>(i) / Rows;
        const int Row = static_cast<int>(i) % Rows;
        // Buttons are at most 17 pixels high and centred in their row: a row of 25 puts them 4
        // pixels down.
        const int ButtonHeight = std::min(RowHeight, 17);
        FButtons[i]->SetBounds(8 + Column * ButtonWidth,
                               TopMargin + Row * RowHeight + (RowHeight - ButtonHeight) / 2, ButtonWidth - 4,
                               ButtonHeight);
    }
}

void TRadioGroup::ButtonClicked(TRadioButton* Button) {
    if (FUpdating) {
        return;
    }
    FItemIndex = static_cast<int>(std::find(FButtons.begin(), FButtons.end(), Button) - FButtons.begin());
    Click();
}

void TRadioGroup::SetItemIndex(int Value) {
    // An index outside the list counts as no selection and is not kept for later, so the items
    // must be in place before the index is set.
    if (Value < -1 || Value >= FItems->Count()) {
        Value = -1;
    }
    if (Value == FItemIndex) {
        return;
    }
    // Clearing the selection stores -1 directly and silently, with no click raised.
    if (Value < 0) {
        FUpdating = true;
        if (FItemIndex >= 0) {
            FButtons[static_cast<std::size_t>(FItemIndex)]->SetChecked(false);
        }
        FUpdating = false;
        FItemIndex = -1;
        return;
    }
    // The index is not stored here: that is left to ButtonClicked, reached through the button's
    // OnClick, which also raises the group's click. Selecting in code thus takes the same path as
    // a click by the user.
    FButtons[static_cast<std::size_t>(Value)]->SetChecked(true);
}

void TRadioGroup::SetColumns(int Value) {
    // The lower bound keeps ArrangeButtons from dividing by zero.
    FColumns = std::clamp(Value, 1, 16);
    ArrangeButtons();
}

void TRadioGroup::BoundsChanged() {
    TGroupBox::BoundsChanged();
    ArrangeButtons();
}

void TRadioGroup::FontChanged() {
    // The top margin depends on the font size, so a new font moves the buttons.
    TGroupBox::FontChanged();
    ArrangeButtons();
}

void TRadioGroup::SetEnabled(bool Value) {
    TGroupBox::SetEnabled(Value);
    // Passes the state on to the present buttons; ItemsChanged gives it to those created later.
    for (TRadioButton* Button : FButtons) {
        Button->SetEnabled(Value);
    }
}

// ---------------------------------------------------------------------------------------------------------
// TTimer

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner), FTimer(std::make_unique<QTimer>()) {
    QObject::connect(FTimer.get(), &QTimer::timeout, FTimer.get(), [this] {
        // The cast gives null when the owner is not a form.
        TFormDispatchScope Scope(dynamic_cast<TCustomForm*>(Owner()));
        Guarded(this, [this] {
            // Checked on each tick, so the handler can be assigned or removed while the timer
            // runs.
            if (OnTimer) {
                OnTimer(this);
            }
        });
    });
    UpdateTimer();
}

TTimer::~TTimer() {
    // Cuts the connection first, as its lambda holds this.
    FTimer->disconnect();
}

void TTimer::SetEnabled(bool Value) {
    FEnabled = Value;
    UpdateTimer();
}

void TTimer::SetInterval(unsigned Value) {
    FInterval = Value;
    UpdateTimer();
}

void TTimer::Loaded() {
    // Starts a timer that csLoading held back while its properties were being read. The base call
    // goes first because UpdateTimer starts nothing as long as that state is set.
    TComponent::Loaded();
    UpdateTimer();
}

// Stops and starts again on each change, so setting Enabled or Interval, even to the same value,
// begins a full new interval. An interval of 0 keeps the timer stopped.
void TTimer::UpdateTimer() {
    FTimer->stop();
    if (FEnabled && FInterval > 0 && !ComponentState().Contains(csLoading)) {
        // QTimer takes a signed int, so larger values are capped at its maximum and cannot turn
        // negative in the cast: 0x80000000 becomes 0x7FFFFFFF.
        FTimer->start(static_cast<int>(std::min(FInterval, 0x7FFFFFFFu)));
    }
}
