/*
 * Backs edits, memos, buttons, check boxes, radio buttons, combo boxes and list boxes with Qt
 * widgets, while labels and group boxes paint themselves on a canvas. Property setters pass values
 * on to the widget, several getters read the state straight back from it, and widget signals
 * return as Click or OnChange through DispatchEvent. Memos, combo boxes and list boxes also hold a
 * string list beside the widget. Changes to that list are copied into the widget with FSyncing
 * set, and signal handlers test the flag so as not to take them for the user's.
 */
#include "framework/StdCtrls.h"

#include "framework/ControlWidgets.h"
#include "framework/Dispatch.h"
#include "framework/Forms.h"
#include "framework/PasswordCharStyle.h"
#include "framework/QtCheckState.h"
#include "framework/QtGraphics.h"
#include "framework/QtText.h"
#include "framework/TextAlignment.h"
#include "rtl/Format.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStylePainter>
#include <QStyledItemDelegate>

#include <algorithm>
#include <vector>

KV_PUBLISHED(TLabel) {
    KV_PROPERTY(Caption);
    KV_PROPERTY(AutoSize).Default(true);
    KV_PROPERTY(WordWrap).Default(false);
    KV_PROPERTY(Alignment).Default(taLeftJustify);
    KV_PROPERTY(Layout).Default(tlTop);
    KV_PROPERTY(Transparent).Default(false);
    KV_PROPERTY(ShowAccelChar).Default(true);
}

KV_PUBLISHED(TEdit) {
    KV_PROPERTY(Text);
    KV_PROPERTY(MaxLength).Default(0);
    KV_PROPERTY(ReadOnly).Default(false);
    KV_PROPERTY(PasswordChar).Default(0);
    KV_PROPERTY(CharCase).Default(ecNormal);
    KV_EVENT(OnChange);
}

KV_PUBLISHED(TMemo) {
    KV_PROPERTY(Lines);
    KV_PROPERTY(ReadOnly).Default(false);
    KV_PROPERTY(WordWrap).Default(true);
    KV_EVENT(OnChange);
}

KV_PUBLISHED(TButton) {
    KV_PROPERTY(Caption);
    KV_PROPERTY(Default).Default(false);
    KV_PROPERTY(Cancel).Default(false);
    KV_PROPERTY(ModalResult).Default(0);
}

KV_PUBLISHED(TCheckBox) {
    KV_PROPERTY(Caption);
    KV_PROPERTY(Checked).Default(false);
    KV_PROPERTY(State).Default(cbUnchecked);
    KV_PROPERTY(AllowGrayed).Default(false);
    KV_PROPERTY(Alignment).Default(taRightJustify);
}

KV_PUBLISHED(TRadioButton) {
    KV_PROPERTY(Caption);
    KV_PROPERTY(Checked).Default(false);
}

KV_PUBLISHED(TGroupBox) {
    KV_PROPERTY(Caption);
}

KV_PUBLISHED(TComboBox) {
    KV_PROPERTY(Style).Default(csDropDown);
    KV_PROPERTY(Items);
    KV_PROPERTY(ItemIndex).Default(-1);
    KV_PROPERTY(Text);
    KV_PROPERTY(DropDownCount).Default(8);
    KV_PROPERTY(MaxLength).Default(0);
    KV_PROPERTY(Sorted).Default(false);
    KV_EVENT(OnChange);
}

KV_PUBLISHED(TListBox) {
    KV_PROPERTY(Style).Default(lbStandard);
    KV_PROPERTY(Items);
    KV_PROPERTY(ItemIndex).Default(-1);
    KV_PROPERTY(ItemHeight).Default(13);
    KV_PROPERTY(MultiSelect).Default(false);
    KV_PROPERTY(Sorted).Default(false);
    KV_EVENT(OnDrawItem);
}

namespace {

// Edits and lists show their text on the window colour, and the widget fills its own background with it;
// disabled, they take the style's greyed background, as their text is greyed.
void ApplyBaseColor(QWidget* Widget, TColor Color) {
    Widget->setAutoFillBackground(false);
    QPalette Palette = Widget->palette();
    Palette.setColor(QPalette::Base, ToQColor(Color));
    // Setting a role without naming a group changes it in all groups, the disabled one included,
    // so the style's disabled colour has to be put back afterwards.
    Palette.setColor(QPalette::Disabled, QPalette::Base,
                     QApplication::palette(Widget).color(QPalette::Disabled, QPalette::Base));
    Widget->setPalette(Palette);
}

// A widget change with Syncing set: the signals it raises are not the user's doing.
template <class Change>
auto WhileSyncing(bool& Syncing, Change Do) {
    // The returned function keeps a reference to the flag and a copy of the change, so the flag
    // must outlive it. The flag is cleared at the end rather than restored: a change run inside
    // another one would end the outer one's protection.
    return [&Syncing, Do](auto... Args) {
        Syncing = true;
        Do(Args...);
        Syncing = false;
    };
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// TLabel

TLabel::TLabel(TComponent* AOwner) : TGraphicControl(AOwner) {
    SetParentColor(true);
    SetBounds(0, 0, 65, 13);
}

void TLabel::SetAutoSize(bool Value) {
    FAutoSize = Value;
    AdjustBounds();
}

void TLabel::SetWordWrap(bool Value) {
    FWordWrap = Value;
    AdjustBounds();
    Invalidate();
}

void TLabel::SetAlignment(TAlignment Value) {
    FAlignment = Value;
    Invalidate();
}

void TLabel::SetLayout(TTextLayout Value) {
    FLayout = Value;
    Invalidate();
}

void TLabel::SetTransparent(bool Value) {
    FTransparent = Value;
    Invalidate();
}

void TLabel::SetShowAccelChar(bool Value) {
    FShowAccelChar = Value;
    AdjustBounds();
    Invalidate();
}

void TLabel::FontChanged() {
    TGraphicControl::FontChanged();
    AdjustBounds();
}

// While csLoading is set, AdjustBounds does not measure, so the size is worked out here, after the
// inherited call, from the loaded caption, font and options together.
void TLabel::Loaded() {
    TGraphicControl::Loaded();
    AdjustBounds();
}

// Measuring and painting share these flags. A flag used by one of them alone would make the
// computed size differ from the text drawn.
uint32_t TLabel::DrawFormat() const {
    uint32_t Format = DT_EXPANDTABS | DrawTextAlignment(FAlignment);
    if (FWordWrap) {
        Format |= DT_WORDBREAK;
    }
    if (!FShowAccelChar) {
        Format |= DT_NOPREFIX;
    }
    return Format;
}

void TLabel::AdjustBounds() {
    // Stands before the early return so that a label of fixed size is redrawn as well.
    Invalidate();
    if (!FAutoSize || ComponentState().Contains(csLoading)) {
        return;
    }
    TCanvas* C = Canvas();
    C->SetFont(Font());
    // An empty caption is measured as one space, which keeps the label one line high instead of
    // letting it collapse to nothing.
    const AnsiString Shown = Caption().empty() ? AnsiString(" ") : Caption();
    // With word wrap the lines break at the current width, so that width goes into the
    // measurement; otherwise the text alone decides it.
    TRect R = Rect(0, 0, FWordWrap ? Width() : 0, 0);
    C->DrawText(Shown, R, DrawFormat() | DT_CALCRECT);
    int NewLeft = Left();
    // Keeps the right edge in place. A label at 100 with width 65 that shrinks to 40 moves to 125,
    // and its edge stays at 165.
    if (FAlignment == taRightJustify && !FWordWrap) {
        NewLeft += Width() - R.Width();
    }
    SetBounds(NewLeft, Top(), R.Width(), R.Height());
}

void TLabel::Paint() {
    TCanvas* C = Canvas();
    if (!FTransparent) {
        C->Brush()->SetColor(Color());
        C->Brush()->SetStyle(bsSolid);
        C->FillRect(ClientRect());
    }
    C->Brush()->SetStyle(bsClear);
    TRect R = ClientRect();
    // The canvas draws from the top of the rectangle, so other layouts move that top down by the
    // free height. In a label 40 high with text 13 high, 27 pixels are free: centred text starts
    // at 13, bottom text at 27. Text taller than the label gives a negative offset and starts
    // above it.
    if (FLayout != tlTop) {
        TRect Measure = R;
        C->DrawText(Caption(), Measure, DrawFormat() | DT_CALCRECT);
        const int Offset = R.Height() - Measure.Height();
        R.Top += FLayout == tlCenter ? Offset / 2 : Offset;
    }
    if (!Enabled()) {
        C->Font()->SetColor(clGrayText);
    }
    C->DrawText(Caption(), R, DrawFormat());
}

// ---------------------------------------------------------------------------------------------------------
// TEdit

TEdit::TEdit(TComponent* AOwner) : TWinControl(AOwner, new QLineEdit) {
    SetTabStop(true);
    SetColor(clWindow);
    SetBounds(0, 0, 121, 21);
    // The textChanged signal comes for changes made by the program as well as for typing, so
    // setting the text in code raises OnChange too.
    QObject::connect(Edit(), &QLineEdit::textChanged, Edit(), [this] {
        DispatchEvent([this] {
            if (OnChange) {
                OnChange(this);
            }
        });
    });
    // The textEdited signal comes for the user's edits alone. Replacing the text in here therefore
    // does not call this handler again.
    QObject::connect(Edit(), &QLineEdit::textEdited, Edit(), [this](const QString& Text) {
        if (FCharCase == ecNormal) {
            return;
        }
        const QString Cased = FCharCase == ecUpperCase ? Text.toUpper() : Text.toLower();
        if (Cased != Text) {
            // Replacing the text sends the cursor to the end, so its place is kept. Typing b
            // between A and C gives AbC with the cursor at 2, and after the change to ABC it is at
            // 2 again.
            const int Cursor = Edit()->cursorPosition();
            Edit()->setText(Cased);
            Edit()->setCursorPosition(Cursor);
        }
    });
}

QLineEdit* TEdit::Edit() const {
    return static_cast<QLineEdit*>(Widget());
}

AnsiString TEdit::GetText() const {
    return QStringToAnsi(Edit()->text());
}

void TEdit::TextChanged() {
    Edit()->setText(AnsiToQString(FText));
}

void TEdit::ColorChanged() {
    TWinControl::ColorChanged();
    ApplyBaseColor(Widget(), Color());
}

void TEdit::SetMaxLength(int Value) {
    FMaxLength = Value;
    // A value of 0 or less lifts the limit by going back to 32767, the line edit's own default.
    Edit()->setMaxLength(Value > 0 ? Value : 32767);
}

bool TEdit::ReadOnly() const {
    return Edit()->isReadOnly();
}

void TEdit::SetReadOnly(bool Value) {
    Edit()->setReadOnly(Value);
}

// A Qt line edit asks its style for the mask character, so a given character needs a style of its
// own besides the password echo mode. The value 0 undoes both: without a style of its own, the
// widget follows the application's again.
void TEdit::SetPasswordChar(char Value) {
    FPasswordChar = Value;
    Edit()->setStyle(Value != 0 ? PasswordCharStyle::Of(Value) : nullptr);
    Edit()->setEchoMode(Value != 0 ? QLineEdit::Password : QLineEdit::Normal);
}

// Converts the text already present; what the user types later is converted by the textEdited
// handler in the constructor.
void TEdit::SetCharCase(TEditCharCase Value) {
    FCharCase = Value;
    if (Value == ecUpperCase) {
        Edit()->setText(Edit()->text().toUpper());
    } else if (Value == ecLowerCase) {
        Edit()->setText(Edit()->text().toLower());
    }
}

// Without a selection Qt reports -1 as its start, so the cursor position stands in. With one, the
// cursor may be at either end and would not do.
int TEdit::SelStart() const {
    return Edit()->hasSelectedText() ? Edit()->selectionStart() : Edit()->cursorPosition();
}

void TEdit::SetSelStart(int Value) {
    Edit()->setCursorPosition(Value);
}

int TEdit::SelLength() const {
    return static_cast<int>(Edit()->selectedText().size());
}

// Selects from the present SelStart, so the start has to be set first: start 2 and then length 3
// select the characters 2 to 4.
void TEdit::SetSelLength(int Value) {
    Edit()->setSelection(SelStart(), Value);
}

void TEdit::SelectAll() {
    Edit()->selectAll();
}

// ---------------------------------------------------------------------------------------------------------
// TMemo

TMemo::TMemo(TComponent* AOwner)
    : TWinControl(AOwner, new QPlainTextEdit), FLines(std::make_unique<TStringList>()) {
    SetTabStop(true);
    SetColor(clWindow);
    SetBounds(0, 0, 185, 89);
    // In a Qt scroll area the viewport receives the mouse and paint events, so it is registered in
    // addition to the editor itself.
    RegisterWidget(Edit()->viewport());
    FLines->OnChange = [this](TObject*) {
        LinesChanged();
    };
    QObject::connect(Edit(), &QPlainTextEdit::textChanged, Edit(), [this] { EditorChanged(); });
}

TMemo::~TMemo() {
    // The handler captures this memo, while the list is destroyed only after this body has run.
    // Detaching it keeps a late change from reaching a memo that is being taken apart.
    FLines->OnChange = nullptr;
}

QPlainTextEdit* TMemo::Edit() const {
    return static_cast<QPlainTextEdit*>(Widget());
}

// The window text: the lines joined by line breaks, without one after the last.
AnsiString TMemo::GetText() const {
    AnsiString Text = FLines->Text();
    // Takes off one break at most, so an empty last line still shows as a break at the end of the
    // text.
    if (Text.size() >= 2 && Text.compare(Text.size() - 2, 2, "\r\n") == 0) {
        Text.resize(Text.size() - 2);
    }
    return Text;
}

// Goes through the list rather than straight to the editor; the list's OnChange then fills the
// editor in LinesChanged.
void TMemo::TextChanged() {
    FLines->SetText(FText);
}

void TMemo::LinesChanged() {
    if (FSyncing) {
        return;
    }
    FSyncing = true;
    QStringList Lines;
    for (int i = 0; i < FLines->Count(); ++i) {
        Lines.append(AnsiToQString(FLines->Get(i)));
    }
    Edit()->setPlainText(Lines.join('\n'));
    // Cleared before OnChange runs, so that lines changed by the handler reach the editor as well.
    FSyncing = false;
    if (OnChange) {
        OnChange(this);
    }
}

void TMemo::EditorChanged() {
    if (FSyncing) {
        return;
    }
    DispatchEvent([this] {
        // Covers the list update alone: the list's OnChange calls LinesChanged, which would
        // otherwise replace the text being typed and raise OnChange a second time.
        FSyncing = true;
        FLines->SetText(QStringToAnsi(Edit()->toPlainText()));
        FSyncing = false;
        if (OnChange) {
            OnChange(this);
        }
    });
    // Clears the flag once more in case the dispatched body ended before its own reset. A flag
    // left set would stop the copying in both directions.
    FSyncing = false;
}

bool TMemo::ReadOnly() const {
    return Edit()->isReadOnly();
}

void TMemo::SetReadOnly(bool Value) {
    Edit()->setReadOnly(Value);
}

void TMemo::SetWordWrap(bool Value) {
    FWordWrap = Value;
    Edit()->setLineWrapMode(Value ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void TMemo::ColorChanged() {
    TWinControl::ColorChanged();
    ApplyBaseColor(Widget(), Color());
}

// ---------------------------------------------------------------------------------------------------------
// TButton

TButton::TButton(TComponent* AOwner) : TButton(AOwner, new QPushButton) {}

TButton::TButton(TComponent* AOwner, QPushButton* Widget) : TWinControl(AOwner, Widget) {
    SetTabStop(true);
    SetBounds(0, 0, 75, 25);
    // Qt makes buttons in dialogs default candidates by themselves. Here Default and the focus
    // decide that, through SetDefault and FocusChanged.
    Widget->setAutoDefault(false);
    QObject::connect(Widget, &QPushButton::clicked, Widget, [this] { DispatchEvent([this] { Click(); }); });
}

TButton::~TButton() = default;

QPushButton* TButton::PushButton() const {
    return static_cast<QPushButton*>(Widget());
}

void TButton::TextChanged() {
    PushButton()->setText(AnsiToQString(FText));
}

void TButton::SetDefault(bool Value) {
    FDefault = Value;
    PushButton()->setDefault(Value);
    // The new setting may not show at once, as a focused button takes precedence; the style is
    // therefore worked out again from the form's active control.
    if (TCustomForm* Form = ParentForm())
        FocusChanged(Form->ActiveControl());
}

// While some button has the focus, that button alone gets the default look; otherwise it goes to
// the one with Default set. With OK as default, moving the focus to Cancel takes the look from OK,
// and moving on to an edit gives it back.
void TButton::FocusChanged(const TWinControl* Focused) {
    SetButtonStyle(dynamic_cast<const TButton*>(Focused) != nullptr ? Focused == this : FDefault);
}

void TButton::Click() {
    if (TCustomForm* Form = ParentForm()) {
        // Set before the inherited Click, so that code run by the click finds the result in place
        // and can still replace it. A result of 0 is written too.
        Form->SetModalResult(FModalResult);
    }
    TWinControl::Click();
}

void TButton::SetOwnerDraw(bool Value) {
    FOwnerDraw = Value;
    Invalidate();
}

// Made on first demand, so a button that is not drawn by its owner need not have a canvas.
TCanvas* TButton::DrawCanvas() {
    if (!FCanvas) {
        FCanvas = std::make_unique<TCanvas>();
    }
    return FCanvas.get();
}

void TButton::PaintControl() {
    TOwnerDrawState State;
    if (PushButton()->isDown()) {
        State.Include(odSelected);
    }
    if (PushButton()->hasFocus()) {
        State.Include(odFocused);
    }
    if (!PushButton()->isEnabled()) {
        State.Include(odDisabled);
    }
    // Follows the property and not the present look, so odDefault stays set while another button
    // has the focus.
    if (FDefault) {
        State.Include(odDefault);
    }
    TCanvas* C = DrawCanvas();
    PaintOnCanvas(C, [&] { DrawItem(C, ClientRect(), State); });
}

// ---------------------------------------------------------------------------------------------------------
// TCheckBox and TRadioButton

TCheckBox::TCheckBox(TComponent* AOwner) : TWinControl(AOwner, new QCheckBox) {
    SetTabStop(true);
    SetParentColor(true);
    SetBounds(0, 0, 97, 17);
    // The stateChanged signal does not tell the user from the program, so a state set in code also
    // leads to Click when it differs from the old one. The state itself lives in the widget, which
    // State and SetState translate to and from.
    QObject::connect(Box(), &QCheckBox::stateChanged, Box(), [this] { DispatchEvent([this] { Click(); }); });
}

QCheckBox* TCheckBox::Box() const {
    return static_cast<QCheckBox*>(Widget());
}

void TCheckBox::TextChanged() {
    Box()->setText(AnsiToQString(FText));
}

TCheckBoxState TCheckBox::State() const {
    return CheckBoxStateOf(Box()->checkState());
}

void TCheckBox::SetState(TCheckBoxState Value) {
    Box()->setCheckState(QtCheckState(Value));
}

bool TCheckBox::AllowGrayed() const {
    return Box()->isTristate();
}

void TCheckBox::SetAllowGrayed(bool Value) {
    Box()->setTristate(Value);
}

void TCheckBox::SetAlignment(TAlignment Value) {
    FAlignment = Value;
    // The alignment names the side of the text. Text on the left puts the box on the right, which
    // Qt does for a right-to-left layout.
    Box()->setLayoutDirection(Value == taLeftJustify ? Qt::RightToLeft : Qt::LeftToRight);
}

TRadioButton::TRadioButton(TComponent* AOwner) : TWinControl(AOwner, new QRadioButton) {
    // Its background is the control's Color, not the buttons' face colour.
    Button()->setBackgroundRole(QPalette::Window);
    // A click gives the item the focus, as on the desktop, so that the arrow keys go on from there; Tab
    // stops at the checked item only.
    Button()->setFocusPolicy(Qt::ClickFocus);
    SetParentColor(true);
    SetBounds(0, 0, 113, 17);
    // The signal comes for the item switched on and for the one switched off. Both update their
    // tab stop, so that Tab finds the checked one, but Click follows for the newly checked item
    // alone.
    QObject::connect(Button(), &QRadioButton::toggled, Button(), [this](bool On) {
        SetTabStop(On);
        if (On) {
            DispatchEvent([this] { Click(); });
        }
    });
}

QRadioButton* TRadioButton::Button() const {
    return static_cast<QRadioButton*>(Widget());
}

void TRadioButton::TextChanged() {
    Button()->setText(AnsiToQString(FText));
}

bool TRadioButton::Checked() const {
    return Button()->isChecked();
}

void TRadioButton::SetChecked(bool Value) {
    Button()->setChecked(Value);
}

// The toolkit's own arrows move among the items by their place on the screen and stop at the edges.
void TRadioButton::KeyDown(uint16_t& Key, TShiftState Shift) {
    // The inherited call goes first, so a handler that sets Key to 0 there keeps the arrow from
    // moving the choice.
    TWinControl::KeyDown(Key, Shift);
    const bool Forward = Key == VK_DOWN || Key == VK_RIGHT;
    if ((Forward || Key == VK_UP || Key == VK_LEFT) && !Shift.Contains(ssAlt) && !Shift.Contains(ssCtrl)) {
        StepInGroup(Forward);
        // Marks the key as used, even where StepInGroup found no other item to go to.
        Key = 0;
    }
}

// The group is made up of the radio buttons with the same parent, taken in tab order. The step
// goes round at the ends and passes over items that cannot take the focus; if no other item can,
// nothing changes.
void TRadioButton::StepInGroup(bool Forward) {
    if (Parent() == nullptr) {
        return;
    }
    std::vector<TRadioButton*> Items;
    for (int i = 0; i < Parent()->ControlCount(); ++i) {
        if (auto* Item = dynamic_cast<TRadioButton*>(Parent()->Controls(i))) {
            Items.push_back(Item);
        }
    }
    // A stable sort leaves items with equal tab orders in the order in which the parent lists
    // them.
    std::stable_sort(Items.begin(), Items.end(), [](const TRadioButton* A, const TRadioButton* B) {
        return A->TabOrder() < B->TabOrder();
    });
    const std::size_t Count = Items.size();
    const std::size_t Here =
        static_cast<std::size_t>(std::find(Items.begin(), Items.end(), this) - Items.begin());
    // Steps run from 1 to Count - 1, so the search ends before it comes back to this item. With
    // four items, forward from 3 gives (3 + 1) % 4 = 0, and backward from 0 gives (0 + 3) % 4 = 3.
    // Adding Count - Step instead of subtracting Step keeps the unsigned sum from wrapping.
    for (std::size_t Step = 1; Step < Count; ++Step) {
        TRadioButton* Next = Items[(Here + (Forward ? Step : Count - Step)) % Count];
        if (Next->CanFocus()) {
            // A focus moved by a key shows, as Tab's does.
            Next->Widget()->setFocus(Forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            // Checking the item raises toggled, which moves the tab stop and calls Click, just as
            // a mouse click does.
            Next->SetChecked(true);
            return;
        }
    }
}

// ---------------------------------------------------------------------------------------------------------
// TGroupBox

TGroupBox::TGroupBox(TComponent* AOwner) : TCustomControl(AOwner) {
    SetParentColor(true);
    SetBounds(0, 0, 185, 105);
}

void TGroupBox::Paint() {
    TCanvas* C = Canvas();
    C->Brush()->SetColor(Color());
    C->FillRect(ClientRect());
    const int TextHeight = C->TextHeight("0");
    // The top line runs through the middle of the caption: with text 13 high the frame starts at
    // 6.
    const TRect Frame = Rect(0, TextHeight / 2, Width(), Height());
    C->Brush()->SetStyle(bsClear);
    C->Pen()->SetColor(clBtnHighlight);
    // Two outlines one pixel apart make the frame look etched. The shadow is drawn second and
    // covers the highlight where the two cross.
    C->Rectangle(Frame.Left + 1, Frame.Top + 1, Frame.Right, Frame.Bottom);
    C->Pen()->SetColor(clBtnShadow);
    C->Rectangle(Frame.Left, Frame.Top, Frame.Right - 1, Frame.Bottom - 1);
    if (Caption().empty()) {
        return;
    }
    TRect TextRect = Rect(8, 0, 0, 0);
    C->DrawText(Caption(), TextRect, DT_CALCRECT | DT_SINGLELINE);
    C->Brush()->SetColor(Color());
    // Painting the background behind the caption cuts a gap into the top line, with two pixels to
    // spare on both sides. It therefore has to come after the frame and before the text.
    C->FillRect(Rect(TextRect.Left - 2, TextRect.Top, TextRect.Right + 2, TextRect.Bottom));
    C->Brush()->SetStyle(bsClear);
    if (!Enabled()) {
        C->Font()->SetColor(clGrayText);
    }
    C->DrawText(Caption(), TextRect, DT_SINGLELINE);
}

// ---------------------------------------------------------------------------------------------------------
// TComboBox

namespace {

// A drop-down list with the focus shows its chosen text highlighted, however the focus came, as the system's
// lists do; the style alone marks the focus only after it moved by keyboard, and faintly.
class FocusShowingComboBox : public QComboBox {
protected:
    void paintEvent(QPaintEvent*) override {
        QStylePainter Painter(this);
        QStyleOptionComboBox Option;
        initStyleOption(&Option);
        Painter.drawComplexControl(QStyle::CC_ComboBox, Option);
        // Editable boxes are left out, as their line edit shows the focus itself. The fill goes
        // between the frame and the label, so it covers the field but not the text.
        if (hasFocus() && !isEditable() && isEnabled()) {
            const QRect Field =
                style()->subControlRect(QStyle::CC_ComboBox, &Option, QStyle::SC_ComboBoxEditField, this);
            Painter.fillRect(Field, Option.palette.highlight());
            // Both text roles are changed, so the label comes out in the highlight's text colour
            // whichever of them the style uses.
            Option.palette.setColor(QPalette::ButtonText, Option.palette.color(QPalette::HighlightedText));
            Option.palette.setColor(QPalette::Text, Option.palette.color(QPalette::HighlightedText));
        }
        Painter.drawControl(QStyle::CE_ComboBoxLabel, Option);
    }
};

} // namespace

TComboBox::TComboBox(TComponent* AOwner)
    : TWinControl(AOwner, new FocusShowingComboBox), FItems(std::make_unique<TListItems>(ItemsView())) {
    SetTabStop(true);
    SetColor(clWindow);
    SetBounds(0, 0, 145, 21);
    // A new Qt combo box is not editable, so this call creates the line edit and connects it.
    SetStyle(csDropDown);
    // The activated signal comes for the user's choices alone, which is why its handler does not
    // test FSyncing.
    QObject::connect(Combo(), &QComboBox::activated, Combo(), [this](int Index) { Activated(Index); });
}

TComboBox::~TComboBox() = default;

QComboBox* TComboBox::Combo() const {
    return static_cast<QComboBox*>(Widget());
}

// The widget follows each change without raising OnChange: only the user's choices do.
TListItemsView TComboBox::ItemsView() {
    auto Quietly = [this](auto Change) {
        return WhileSyncing(FSyncing, Change);
    };
    return {
        Quietly([this](int Index, const AnsiString& S) { InsertItem(Index, S); }),
        Quietly([this](int Index, const AnsiString& S) { Combo()->setItemText(Index, AnsiToQString(S)); }),
        Quietly([this](int Index) { Combo()->removeItem(Index); }), [this] {
            ResetItems();
        }};
}

// Adding items never chooses one: the widget takes its first item as the current one, the list does not.
void TComboBox::InsertItem(int Index, const AnsiString& S) {
    const bool First = Combo()->count() == 0;
    const QString Edited = Combo()->isEditable() ? Combo()->currentText() : QString();
    Combo()->insertItem(Index, AnsiToQString(S));
    if (First) {
        // The index is reset before the typed text is put back, because a change of index rewrites
        // the edit field. With ab typed above an empty list, adding a first item leaves no choice
        // and ab in the field.
        Combo()->setCurrentIndex(-1);
        if (Combo()->isEditable()) {
            Combo()->setEditText(Edited);
        }
    }
}

// Rebuilds the widget from the list and keeps the choice by position, not by text: item 2 stays
// chosen if there still is one, and becomes -1 in a list of two.
void TComboBox::ResetItems() {
    FSyncing = true;
    const int Old = Combo()->currentIndex();
    const QString Edited = Combo()->isEditable() ? Combo()->currentText() : QString();
    QStringList Texts;
    for (int i = 0; i < FItems->Count(); ++i) {
        Texts.append(AnsiToQString(FItems->Get(i)));
    }
    Combo()->clear();
    Combo()->addItems(Texts);
    Combo()->setCurrentIndex(Old < FItems->Count() ? Old : -1);
    // Typed text is put back only if no item was chosen before; otherwise the field takes its text
    // from the index set above.
    if (Combo()->isEditable() && Old < 0) {
        Combo()->setEditText(Edited);
    }
    FSyncing = false;
}

void TComboBox::Activated(int) {
    DispatchEvent([this] {
        Click();
        if (OnChange) {
            OnChange(this);
        }
    });
}

void TComboBox::EditTextChanged() {
    if (FSyncing) {
        return;
    }
    DispatchEvent([this] {
        if (OnChange) {
            OnChange(this);
        }
    });
}

int TComboBox::ItemIndex() const {
    return Combo()->currentIndex();
}

void TComboBox::SetItemIndex(int Value) {
    FSyncing = true;
    Combo()->setCurrentIndex(Value >= 0 && Value < FItems->Count() ? Value : -1);
    FSyncing = false;
}

void TComboBox::SetStyle(TComboBoxStyle Value) {
    FStyle = Value;
    const bool Editable = Value == csDropDown || Value == csSimple;
    // Qt creates a new line edit each time a box becomes editable. Leaving early when nothing
    // changes keeps the present one together with its text and connections.
    if (Editable == Combo()->isEditable()) {
        return;
    }
    Combo()->setEditable(Editable);
    if (Editable) {
        // The line edit is new, so it has to be registered, connected and given the stored length
        // limit again.
        RegisterWidget(Combo()->lineEdit());
        QObject::connect(Combo()->lineEdit(), &QLineEdit::textEdited, Combo(), [this] { EditTextChanged(); });
        SetMaxLength(FMaxLength);
    }
}

int TComboBox::DropDownCount() const {
    return Combo()->maxVisibleItems();
}

void TComboBox::SetDropDownCount(int Value) {
    Combo()->setMaxVisibleItems(Value);
}

// A box without a line edit just remembers the limit, which SetStyle applies once there is one.
void TComboBox::SetMaxLength(int Value) {
    FMaxLength = Value;
    if (Combo()->lineEdit() != nullptr) {
        Combo()->lineEdit()->setMaxLength(Value > 0 ? Value : 32767);
    }
}

void TComboBox::Clear() {
    FItems->Clear();
    // Text typed by the user belongs to no item and would outlast the emptied list.
    SetText(AnsiString());
}

AnsiString TComboBox::GetText() const {
    return QStringToAnsi(Combo()->currentText());
}

// An editable box takes any text. A plain list chooses the item with that text, or none if the
// list does not hold it.
void TComboBox::TextChanged() {
    FSyncing = true;
    if (Combo()->isEditable()) {
        Combo()->setEditText(AnsiToQString(FText));
    } else {
        Combo()->setCurrentIndex(FItems->IndexOf(FText));
    }
    FSyncing = false;
}

void TComboBox::ColorChanged() {
    TWinControl::ColorChanged();
    ApplyBaseColor(Widget(), Color());
}

// ---------------------------------------------------------------------------------------------------------
// TListBox

// Paints the items of owner-drawn list boxes through OnDrawItem.
class ListItemPainter : public QStyledItemDelegate {
public:
    explicit ListItemPainter(TListBox* Owner) : FOwner(Owner) {}

    void paint(QPainter* Painter, const QStyleOptionViewItem& Option,
               const QModelIndex& Index) const override {
        // Without a handler an owner-drawn list falls back to the standard painting, so its items
        // still show.
        if (FOwner->Style() == lbStandard || !FOwner->OnDrawItem) {
            QStyledItemDelegate::paint(Painter, Option, Index);
            return;
        }
        TOwnerDrawState State;
        if (Option.state & QStyle::State_Selected) {
            State.Include(odSelected);
        }
        if (Option.state & QStyle::State_HasFocus) {
            State.Include(odFocused);
        }
        if (!(Option.state & QStyle::State_Enabled)) {
            State.Include(odDisabled);
        }
        // The handler paints on an image of the item alone, in the item's own coordinates (its rectangle
        // starts at 0, 0); the image is then drawn in the item's place.
        QImage Item(Option.rect.size(), QImage::Format_RGB32);
        // Gives the handler the list's background to start from, since a new image has undefined
        // contents.
        Item.fill(ToQColor(FOwner->Color()));
        const TRect Rect = ToRect(Option.rect);
        FOwner->DrawOwnerItem(&Item, Index.row(), Rect, State);
        Painter->drawImage(Option.rect.topLeft(), Item);
    }

    QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
        // ItemHeight counts in this style alone; in the others Qt derives the height from the
        // item.
        if (FOwner->Style() == lbOwnerDrawFixed) {
            return QSize(Option.rect.width(), FOwner->ItemHeight());
        }
        return QStyledItemDelegate::sizeHint(Option, Index);
    }

private:
    TListBox* FOwner;
};

TListBox::TListBox(TComponent* AOwner)
    : TWinControl(AOwner, new QListWidget), FItems(std::make_unique<TListItems>(ItemsView())),
      FCanvas(std::make_unique<TCanvas>()) {
    SetTabStop(true);
    SetColor(clWindow);
    SetBounds(0, 0, 121, 97);
    // Qt does not take ownership of a delegate set this way, and this one gets no parent, so the
    // destructor deletes it.
    List()->setItemDelegate(new ListItemPainter(this));
    // Lets Qt apply one measured size to all rows, so rows of differing heights would be laid out
    // wrongly.
    List()->setUniformItemSizes(true);
    RegisterWidget(List()->viewport());
    QObject::connect(List(), &QListWidget::currentRowChanged, List(), [this] {
        // Unlike the combo box's activated, this signal also follows changes made by the program,
        // so the flag has to filter those out.
        if (!FSyncing) {
            DispatchEvent([this] { Click(); });
        }
    });
}

TListBox::~TListBox() {
    delete List()->itemDelegate();
}

QListWidget* TListBox::List() const {
    return static_cast<QListWidget*>(Widget());
}

// The widget follows each change without raising OnClick: only the user's choices do.
TListItemsView TListBox::ItemsView() {
    auto Quietly = [this](auto Change) {
        return WhileSyncing(FSyncing, Change);
    };
    return {
        Quietly([this](int Index, const AnsiString& S) {
            List()->insertItem(Index, AnsiToQString(S));
            InitItem(List()->item(Index));
        }),
        Quietly([this](int Index, const AnsiString& S) { List()->item(Index)->setText(AnsiToQString(S)); }),
        Quietly([this](int Index) { delete List()->takeItem(Index); }), [this] {
            ResetItems();
        }};
}

void TListBox::ResetItems() {
    FSyncing = true;
    const int Old = List()->currentRow();
    List()->clear();
    for (int i = 0; i < FItems->Count(); ++i) {
        List()->addItem(AnsiToQString(FItems->Get(i)));
        InitItem(List()->item(i));
    }
    // Restores the current row by position, or none if the list has become too short. The flag is
    // still set, so this does not count as a click.
    SetCurrentRow(Old < FItems->Count() ? Old : -1);
    FSyncing = false;
}

int TListBox::ItemIndex() const {
    const int Row = List()->currentRow();
    if (FMultiSelect) {
        return Row;
    }
    // Focus alone makes a row current without choosing it; only a selected row is the list's choice.
    return Row >= 0 && List()->item(Row)->isSelected() ? Row : -1;
}

void TListBox::SetItemIndex(int Value) {
    FSyncing = true;
    SetCurrentRow(Value >= 0 && Value < FItems->Count() ? Value : -1);
    FSyncing = false;
}

// A single-selection list selects its current row; a multi-selection list keeps its selection.
void TListBox::SetCurrentRow(int Row) {
    if (FMultiSelect) {
        // NoUpdate moves the current row without touching the selection; the plain call would
        // select the row and drop the others.
        List()->setCurrentRow(Row, QItemSelectionModel::NoUpdate);
    } else {
        List()->setCurrentRow(Row);
    }
}

void TListBox::SetMultiSelect(bool Value) {
    FMultiSelect = Value;
    List()->setSelectionMode(Value ? QAbstractItemView::ExtendedSelection
                                   : QAbstractItemView::SingleSelection);
}

// Checks the index for Selected and SetSelected: in a list of three, 3 and -1 raise EListError
// instead of giving a null item.
QListWidgetItem* TListBox::ItemAt(int Index) const {
    if (Index < 0 || Index >= List()->count()) {
        throw EListError(Format("List index out of bounds (%d)", Index));
    }
    return List()->item(Index);
}

bool TListBox::Selected(int Index) const {
    return ItemAt(Index)->isSelected();
}

void TListBox::SetSelected(int Index, bool Value) {
    QListWidgetItem* Item = ItemAt(Index);
    FSyncing = true;
    // Deselecting works on the item itself in both modes and leaves the current row where it is,
    // so ItemIndex of a single-selection list then gives -1.
    if (FMultiSelect || !Value) {
        Item->setSelected(Value);
    } else {
        List()->setCurrentRow(Index); // the single choice moves to the item
    }
    FSyncing = false;
}

void TListBox::SetStyle(TListBoxStyle Value) {
    FStyle = Value;
    // The row height depends on the style, so the rows have to be measured and placed again.
    List()->doItemsLayout();
}

void TListBox::SetItemHeight(int Value) {
    FItemHeight = Value;
    List()->doItemsLayout();
}

int TListBox::TopIndex() const {
    // Looks up the row just inside the top left corner; an empty list has none there and gives -1.
    return List()->indexAt(QPoint(1, 1)).row();
}

TRect TListBox::ItemRect(int Index) const {
    return ToRect(List()->visualItemRect(List()->item(Index)));
}

void TListBox::DrawOwnerItem(QPaintDevice* Device, int Index, const TRect& Rect, TOwnerDrawState State) {
    // The image holds the item alone: shift the handler's rectangle to its origin.
    FCanvas->SetDevice(Device);
    FCanvas->SetFont(Font());
    // The colours are set after the font, so that the font's own colour does not replace the
    // highlight's on a selected row. The handler starts with both in place and may change them.
    FCanvas->Brush()->SetColor(State.Contains(odSelected) ? clHighlight : Color());
    FCanvas->Font()->SetColor(State.Contains(odSelected) ? clHighlightText : Font()->Color());
    // A row at 0, 26 with a size of 121 by 13 is passed to the handler as 0, 0, 121, 13.
    const TRect Local = Bounds(0, 0, Rect.Width(), Rect.Height());
    PaintGuarded([&] { OnDrawItem(this, Index, Local, State); });
    // The image belongs to the caller's paint function and is gone when that ends, so the canvas
    // must not keep pointing to it.
    FCanvas->SetDevice(nullptr);
}

void TListBox::ColorChanged() {
    TWinControl::ColorChanged();
    ApplyBaseColor(Widget(), Color());
}
