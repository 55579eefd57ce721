// Panels, bevels, shapes, images, radio groups and timers.
#pragma once

#include "framework/Controls.h"
#include "framework/Forms.h"
#include "framework/ListIndex.h"
#include "framework/Picture.h"
#include "framework/StdCtrls.h"

#include <memory>
#include <vector>

// Only declared here, as TTimer holds it by pointer; the destructor of TTimer therefore has no
// body below and must be defined where QTimer is a complete type, or unique_ptr cannot delete it.
class QTimer;

KV_ENUM(TBevelCut, bvNone, bvLowered, bvRaised, bvSpace)
KV_ENUM(TBevelShape, bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer)
KV_ENUM(TBevelStyle, bsLowered, bsRaised)
KV_ENUM(TShapeType, stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle)
using TBorderStyle = TFormBorderStyle;

// Draws a 3-D frame of Width pixels inside R (top-left in TopColor, bottom-right in BottomColor) and shrinks
// R by it.
void Frame3D(TCanvas* Canvas, TRect& R, TColor TopColor, TColor BottomColor, int Width);

class TPanel : public TCustomControl {
    KV_CLASS(TPanel, TCustomControl)
public:
    explicit TPanel(TComponent* AOwner);

    TBevelCut BevelOuter() const { return FBevelOuter; }
    void SetBevelOuter(TBevelCut Value);
    TBevelCut BevelInner() const { return FBevelInner; }
    void SetBevelInner(TBevelCut Value);
    int BevelWidth() const { return FBevelWidth; }
    void SetBevelWidth(int Value);
    int BorderWidth() const { return FBorderWidth; }
    void SetBorderWidth(int Value);
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle Value);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);

protected:
    void Paint() override;

private:
    TBevelCut FBevelOuter = bvRaised;
    TBevelCut FBevelInner = bvNone;
    int FBevelWidth = 1;
    int FBorderWidth = 0;
    // TBorderStyle is just another name for the forms' border type, so a change to that type
    // changes what a panel accepts too.
    TBorderStyle FBorderStyle = bsNone;
    TAlignment FAlignment = taCenter;
};

class TBevel : public TGraphicControl {
    KV_CLASS(TBevel, TGraphicControl)
public:
    explicit TBevel(TComponent* AOwner);

    TBevelShape Shape() const { return FShape; }
    void SetShape(TBevelShape Value);
    TBevelStyle Style() const { return FStyle; }
    void SetStyle(TBevelStyle Value);

protected:
    void Paint() override;

private:
    TBevelShape FShape = bsBox;
    TBevelStyle FStyle = bsLowered;
};

class TShape : public TGraphicControl {
    KV_CLASS(TShape, TGraphicControl)
public:
    explicit TShape(TComponent* AOwner);
    ~TShape() override;

    TShapeType Shape() const { return FShape; }
    void SetShape(TShapeType Value);
    TPen* Pen() const { return FPen.get(); }
    // Value goes to the Assign of the pen the shape already owns, so a pointer got earlier from
    // Pen() stays valid and the caller still owns Value. SetBrush works the same way.
    void SetPen(TPen* Value) { FPen->Assign(Value); }
    TBrush* Brush() const { return FBrush.get(); }
    void SetBrush(TBrush* Value) { FBrush->Assign(Value); }

protected:
    void Paint() override;

private:
    TShapeType FShape = stRectangle;
    // Pen and brush belong to the shape and are lent out as raw pointers: a caller must not delete
    // them or keep them longer than the shape lives.
    std::unique_ptr<TPen> FPen;
    std::unique_ptr<TBrush> FBrush;
};

class TImage : public TGraphicControl {
    KV_CLASS(TImage, TGraphicControl)
public:
    explicit TImage(TComponent* AOwner);
    ~TImage() override;

    TPicture* Picture() const { return FPicture.get(); }
    void SetPicture(TPicture* Value) { FPicture->Assign(Value); }
    bool Stretch() const { return FStretch; }
    void SetStretch(bool Value);
    bool Center() const { return FCenter; }
    void SetCenter(bool Value);
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value);
    bool Proportional() const { return FProportional; }
    void SetProportional(bool Value);

protected:
    void Paint() override;

private:
    void PictureChanged();
    // The rectangle is returned by value and no field of this class keeps it, so there is no
    // stored copy to refresh when a flag changes.
    TRect DestRect() const;

    std::unique_ptr<TPicture> FPicture;
    bool FStretch = false;
    bool FCenter = false;
    bool FAutoSize = false;
    bool FTransparent = false;
    bool FProportional = false;
};

// A group box whose radio buttons are made from Items; ItemIndex is the checked one.
class TRadioGroup : public TGroupBox {
    KV_CLASS(TRadioGroup, TGroupBox)
public:
    explicit TRadioGroup(TComponent* AOwner);
    ~TRadioGroup() override;

    TStrings* Items() const { return FItems.get(); }
    // Value is dereferenced, so it must not be null. The assignment goes into the list the group
    // owns, and Items() goes on returning the same object.
    void SetItems(TStrings* Value) { FItems->Assign(*Value); }
    int ItemIndex() const { return FItemIndex; }
    void SetItemIndex(int Value);
    int Columns() const { return FColumns; }
    void SetColumns(int Value);
    // The radio button of item Index.
    TRadioButton* Buttons(int Index) const { return ListItem(FButtons, Index); }

protected:
    void BoundsChanged() override;
    void FontChanged() override;
    // Protected here, so outside code cannot call it through a TRadioGroup pointer; a virtual call
    // through a base class that makes it accessible still ends up here.
    void SetEnabled(bool Value) override;

private:
    void ItemsChanged();
    void ArrangeButtons();
    void ButtonClicked(TRadioButton* Button);

    std::unique_ptr<TStringList> FItems;
    // Plain pointers: dropping an entry does not destroy its button, and a button destroyed
    // elsewhere leaves its entry dangling until that is removed too.
    std::vector<TRadioButton*> FButtons;
    // -1 stands for no checked button, which fits a group that has no buttons yet.
    int FItemIndex = -1;
    int FColumns = 1;
    bool FUpdating = false;
};

// Raises OnTimer every Interval milliseconds on the GUI thread while Enabled; also inside nested loops.
class TTimer : public TComponent {
    KV_CLASS(TTimer, TComponent)
public:
    explicit TTimer(TComponent* AOwner);
    ~TTimer() override;

    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    unsigned Interval() const { return FInterval; }
    void SetInterval(unsigned Value);

    TNotifyEvent OnTimer;

protected:
    void Loaded() override;

private:
    void UpdateTimer();

    std::unique_ptr<QTimer> FTimer;
    // The initial state is enabled at 1000 milliseconds, one tick a second; a timer meant to start
    // later has to be disabled explicitly.
    bool FEnabled = true;
    unsigned FInterval = 1000;
};
