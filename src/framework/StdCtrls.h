// The standard controls: labels, edits, memos, buttons, check and radio buttons, group boxes, combo boxes and
// list boxes.
#pragma once

#include "framework/Controls.h"
#include "framework/ListItems.h"
#include "rtl/Strings.h"

#include <memory>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QCheckBox;
class QRadioButton;
class QComboBox;
class QListWidget;
class QListWidgetItem;

KV_ENUM(TTextLayout, tlTop, tlCenter, tlBottom)
KV_ENUM(TEditCharCase, ecNormal, ecUpperCase, ecLowerCase)
KV_ENUM(TCheckBoxState, cbUnchecked, cbChecked, cbGrayed)
KV_ENUM(TComboBoxStyle, csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable)
KV_ENUM(TListBoxStyle, lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable)
KV_ENUM(TOwnerDrawStateItem, odSelected, odGrayed, odDisabled, odChecked, odFocused, odDefault)
using TOwnerDrawState = TSet<TOwnerDrawStateItem>;

using TDrawItemEvent =
    std::function<void(TWinControl* Control, int Index, const TRect& Rect, TOwnerDrawState State)>;

class TLabel : public TGraphicControl {
    KV_CLASS(TLabel, TGraphicControl)
public:
    explicit TLabel(TComponent* AOwner);

    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value);
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool Value);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    TTextLayout Layout() const { return FLayout; }
    void SetLayout(TTextLayout Value);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value);
    bool ShowAccelChar() const { return FShowAccelChar; }
    void SetShowAccelChar(bool Value);

protected:
    void Paint() override;
    void TextChanged() override { AdjustBounds(); }
    void FontChanged() override;
    void Loaded() override;
    void AdjustBounds();

private:
    uint32_t DrawFormat() const;

    bool FAutoSize = true;
    bool FWordWrap = false;
    TAlignment FAlignment = taLeftJustify;
    TTextLayout FLayout = tlTop;
    bool FTransparent = false;
    bool FShowAccelChar = true;
};

class TEdit : public TWinControl {
    KV_CLASS(TEdit, TWinControl)
public:
    explicit TEdit(TComponent* AOwner);

    int MaxLength() const { return FMaxLength; }
    void SetMaxLength(int Value);
    bool ReadOnly() const;
    void SetReadOnly(bool Value);
    char PasswordChar() const { return FPasswordChar; }
    void SetPasswordChar(char Value);
    TEditCharCase CharCase() const { return FCharCase; }
    void SetCharCase(TEditCharCase Value);
    int SelStart() const;
    void SetSelStart(int Value);
    int SelLength() const;
    void SetSelLength(int Value);
    void SelectAll();
    void Clear() { SetText(AnsiString()); }

    TNotifyEvent OnChange;

protected:
    AnsiString GetText() const override;
    void TextChanged() override;
    void ColorChanged() override;
    bool GreyedWhenDisabled() const override { return true; }

private:
    QLineEdit* Edit() const;
    int FMaxLength = 0;
    char FPasswordChar = 0;
    TEditCharCase FCharCase = ecNormal;
};

class TMemo : public TWinControl {
    KV_CLASS(TMemo, TWinControl)
public:
    explicit TMemo(TComponent* AOwner);
    ~TMemo() override;

    TStrings* Lines() const { return FLines.get(); }
    void SetLines(TStrings* Value) { FLines->Assign(*Value); }
    bool ReadOnly() const;
    void SetReadOnly(bool Value);
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool Value);
    void Clear() { FLines->Clear(); }

    TNotifyEvent OnChange;

protected:
    AnsiString GetText() const override;
    void TextChanged() override;
    void ColorChanged() override;
    bool GreyedWhenDisabled() const override { return true; }
    bool WantsKey(uint16_t Key) const override { return Key == VK_RETURN; }

private:
    QPlainTextEdit* Edit() const;
    void LinesChanged();
    void EditorChanged();

    std::unique_ptr<TStringList> FLines;
    bool FWordWrap = true;
    bool FSyncing = false;
};

class TButton : public TWinControl {
    KV_CLASS(TButton, TWinControl)
public:
    explicit TButton(TComponent* AOwner);
    ~TButton() override;

    bool Default() const { return FDefault; }
    void SetDefault(bool Value);
    bool Cancel() const { return FCancel; }
    void SetCancel(bool Value) { FCancel = Value; }
    int ModalResult() const { return FModalResult; }
    void SetModalResult(int Value) { FModalResult = Value; }

    // Sets the form's ModalResult to the button's, then raises OnClick.
    void Click() override;

    // The window's focus moved to Focused (nil: none of its controls). The window's active button is the
    // button that has the focus, or the default button while the focus is on any other control.
    void FocusChanged(const TWinControl* Focused);
    // Whether the button is now the window's active one; buttons that paint themselves show it.
    virtual void SetButtonStyle(bool) {}

protected:
    TButton(TComponent* AOwner, QPushButton* Widget);
    void TextChanged() override;
    bool ClicksOnMouseUp() const override { return false; }
    bool WantsKey(uint16_t Key) const override { return Key == VK_SPACE; }
    QPushButton* PushButton() const;

    // Owner-drawn buttons paint face, glyph and caption themselves in DrawItem.
    void SetOwnerDraw(bool Value);
    bool PaintsItself() const override { return FOwnerDraw; }
    void PaintControl() override;
    virtual void DrawItem(TCanvas*, const TRect&, TOwnerDrawState) {}
    TCanvas* DrawCanvas();

private:
    bool FDefault = false;
    bool FCancel = false;
    int FModalResult = 0;
    bool FOwnerDraw = false;
    std::unique_ptr<TCanvas> FCanvas;
};

class TCheckBox : public TWinControl {
    KV_CLASS(TCheckBox, TWinControl)
public:
    explicit TCheckBox(TComponent* AOwner);

    bool Checked() const { return State() == cbChecked; }
    void SetChecked(bool Value) { SetState(Value ? cbChecked : cbUnchecked); }
    TCheckBoxState State() const;
    void SetState(TCheckBoxState Value);
    bool AllowGrayed() const;
    void SetAllowGrayed(bool Value);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);

protected:
    void TextChanged() override;
    bool ClicksOnMouseUp() const override { return false; }

private:
    QCheckBox* Box() const;
    TAlignment FAlignment = taRightJustify;
};

class TRadioButton : public TWinControl {
    KV_CLASS(TRadioButton, TWinControl)
public:
    explicit TRadioButton(TComponent* AOwner);

    bool Checked() const;
    void SetChecked(bool Value);

protected:
    void TextChanged() override;
    bool ClicksOnMouseUp() const override { return false; }
    bool GreysTextAsLabelsDo() const override { return true; }
    // The arrows step through the group's items: Down and Right to the next, Up and Left to the one before.
    void KeyDown(uint16_t& Key, TShiftState Shift) override;

private:
    QRadioButton* Button() const;
    // Moves the focus and the check to the next (or previous) item of the group that can take them, wrapping
    // at the ends; the group is the radio buttons on the same parent, in tab order.
    void StepInGroup(bool Forward);
};

// A captioned, etched frame around other controls.
class TGroupBox : public TCustomControl {
    KV_CLASS(TGroupBox, TCustomControl)
public:
    explicit TGroupBox(TComponent* AOwner);

protected:
    void Paint() override;
};

class TComboBox : public TWinControl {
    KV_CLASS(TComboBox, TWinControl)
public:
    explicit TComboBox(TComponent* AOwner);
    ~TComboBox() override;

    TStrings* Items() const { return FItems.get(); }
    void SetItems(TStrings* Value) { FItems->Assign(*Value); }
    int ItemIndex() const;
    void SetItemIndex(int Value);
    TComboBoxStyle Style() const { return FStyle; }
    void SetStyle(TComboBoxStyle Value);
    int DropDownCount() const;
    void SetDropDownCount(int Value);
    int MaxLength() const { return FMaxLength; }
    void SetMaxLength(int Value);
    bool Sorted() const { return FItems->Sorted(); }
    void SetSorted(bool Value) { FItems->SetSorted(Value); }
    void Clear();

    TNotifyEvent OnChange;

protected:
    AnsiString GetText() const override;
    void TextChanged() override;
    void ColorChanged() override;
    bool GreyedWhenDisabled() const override { return true; }
    bool ClicksOnMouseUp() const override { return false; }
    bool WantsKey(uint16_t Key) const override { return Key == VK_RETURN || Key == VK_ESCAPE; }

private:
    QComboBox* Combo() const;
    TListItemsView ItemsView();
    void InsertItem(int Index, const AnsiString& S);
    void ResetItems();
    void Activated(int Index);
    void EditTextChanged();

    std::unique_ptr<TListItems> FItems;
    TComboBoxStyle FStyle = csDropDown;
    int FMaxLength = 0;
    bool FSyncing = false;
};

class TListBox : public TWinControl {
    KV_CLASS(TListBox, TWinControl)
public:
    explicit TListBox(TComponent* AOwner);
    ~TListBox() override;

    TStrings* Items() const { return FItems.get(); }
    void SetItems(TStrings* Value) { FItems->Assign(*Value); }
    // With MultiSelect, the item that has the focus, whether selected or not; setting it moves only the
    // focus.
    int ItemIndex() const;
    void SetItemIndex(int Value);
    // Any number of items may be selected (with Shift and Ctrl).
    bool MultiSelect() const { return FMultiSelect; }
    void SetMultiSelect(bool Value);
    // Raise EListError "List index out of bounds (%d)" for an index outside the items.
    bool Selected(int Index) const;
    void SetSelected(int Index, bool Value);
    TListBoxStyle Style() const { return FStyle; }
    void SetStyle(TListBoxStyle Value);
    int ItemHeight() const { return FItemHeight; }
    void SetItemHeight(int Value);
    bool Sorted() const { return FItems->Sorted(); }
    void SetSorted(bool Value) { FItems->SetSorted(Value); }
    int TopIndex() const;
    void Clear() { FItems->Clear(); }
    // The canvas that OnDrawItem paints on.
    TCanvas* Canvas() const { return FCanvas.get(); }
    TRect ItemRect(int Index) const;

    // Paints one item of an owner-drawn list.
    TDrawItemEvent OnDrawItem;

protected:
    void ColorChanged() override;
    bool GreyedWhenDisabled() const override { return true; }
    bool ClicksOnMouseUp() const override { return false; }
    bool WantsKey(uint16_t Key) const override { return Key == VK_UP || Key == VK_DOWN; }
    // Sets up the widget's item made for a new item of the list.
    virtual void InitItem(QListWidgetItem* Item) { (void)Item; }
    QListWidget* List() const;
    // The widget's item at Index, or EListError.
    QListWidgetItem* ItemAt(int Index) const;

private:
    friend class ListItemPainter;
    TListItemsView ItemsView();
    void ResetItems();
    void SetCurrentRow(int Row);
    void DrawOwnerItem(QPaintDevice* Device, int Index, const TRect& Rect, TOwnerDrawState State);

    std::unique_ptr<TListItems> FItems;
    std::unique_ptr<TCanvas> FCanvas;
    TListBoxStyle FStyle = lbStandard;
    int FItemHeight = 13;
    bool FMultiSelect = false;
    bool FSyncing = false;
};
