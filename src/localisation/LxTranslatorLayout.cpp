// The translator's layout work: mirroring for right-to-left languages, the host form's font, font character
// sets and scaling for multi-byte languages.
#include "framework/Controls.h"
#include "framework/Forms.h"
#include "framework/TypeInfo.h"
#include "localisation/LxTranslator.h"

#include <algorithm>

namespace {

// Left is measured inside the parent's client area, so mirroring needs the client width, not the
// outer width. Without a parent the result is 0; UpdateControl and UpdateControls rule that case
// out before they call this.
int ParentClientWidth(const TControl* Control) {
    return Control->Parent() != nullptr ? Control->Parent()->ClientWidth() : 0;
}

} // namespace

// The first call with Create set records the control's present Left as InitialLeft, so it has to
// come before the control is moved; Mirror keeps to that order. The returned pointer stays valid
// while FStates grows, because the vector holds owning pointers and not the states themselves.
TLxBidirectionalState* TLxTranslator::GetBidirectionalState(TControl* Control, bool Create) {
    for (const auto& State : FStates)
        if (State->Control == Control)
            return State.get();
    if (!Create)
        return nullptr;
    auto State = std::make_unique<TLxBidirectionalState>();
    State->Control = Control;
    State->InitialLeft = Control->Left();
    FStates.push_back(std::move(State));
    return FStates.back().get();
}

void TLxTranslator::Mirror(TComponent* Component, TLxRestrictions Restrictions) {
    auto* Control = dynamic_cast<TControl*>(Component);
    TLxBidirectionalState* State = Control != nullptr ? GetBidirectionalState(Control, true) : nullptr;
    // Worked out before any flip, since FlipControl and UnFlipControl overwrite CurrentLayout. A
    // component that is not a control has no state and counts as changed at every pass.
    bool Changed = State == nullptr || (State->CurrentLayout != 0) != FRightToLeft;
    if (State != nullptr && !Restrictions.Contains(lxrFlip)) {
        // Apart from the host, a control is flipped only when the language's direction differs
        // from the native one: a left-to-right form shown in a right-to-left language is flipped,
        // and goes back once both agree again.
        if (Component == GetHost())
            State->CurrentLayout = FRightToLeft ? 1 : 0; // the host itself never moves
        else if (FRightToLeft == (FNativeLayout == lxroRightToLeft))
            UnFlipControl(Control, *State);
        else
            FlipControl(Control, *State);
    }
    if (Changed && !Restrictions.Contains(lxrReadingOrder))
        ChangeComponentReadingOrder(Component);
}

void TLxTranslator::FlipControl(TControl* Control, TLxBidirectionalState& State) {
    // A module that returns true has taken over the control; State and Left are then not touched
    // here.
    if (Modules != nullptr && Modules->FlipControl(*this, Control, State))
        return;
    // Flipping twice would undo itself. In a parent 400 wide, a control of width 100 at 20 moves
    // to 280, and a second pass would compute 400 - 100 - 280 = 20.
    if (State.Flipped)
        return;
    State.Flipped = true;
    State.CurrentLayout = 1;
    Control->SetLeft(ParentClientWidth(Control) - Control->Width() - Control->Left());
}

void TLxTranslator::UnFlipControl(TControl* Control, TLxBidirectionalState& State) {
    if (Modules != nullptr && Modules->UnFlipControl(*this, Control, State))
        return;
    if (!State.Flipped)
        return;
    State.Flipped = false;
    State.CurrentLayout = 0;
    // The recorded position is restored rather than mirrored back, so a parent resized in the
    // meantime does not shift the result.
    Control->SetLeft(State.InitialLeft);
}

void TLxTranslator::ChangeComponentReadingOrder(TComponent* Component) {
    if (Modules != nullptr)
        Modules->ChangeComponentReadingOrder(*this, Component);
}

// Places a flipped control again after a change of width. It starts from InitialLeft and not from
// the current Left, so it can be repeated: with InitialLeft 20 and width 100, a parent grown from
// 400 to 500 moves the control from 280 to 380.
void TLxTranslator::UpdateControl(TControl* Control) {
    if (!FMirrored || Control->Parent() == nullptr || Control == GetHost())
        return;
    if (TLxBidirectionalState* State = GetBidirectionalState(Control, false);
        State != nullptr && State->Flipped)
        Control->SetLeft(ParentClientWidth(Control) - Control->Width() - State->InitialLeft);
}

void TLxTranslator::UpdateControls() {
    if (!FMirrored)
        return;
    for (const auto& State : FStates) {
        TControl* Control = State->Control;
        if (!State->Flipped || Control->Parent() == nullptr || Control == GetHost())
            continue;
        int Left = ParentClientWidth(Control) - Control->Width() - State->InitialLeft;
        // Controls already in place are left alone, which spares them a needless move.
        if (Control->Left() != Left)
            Control->SetLeft(Left);
    }
}

void TLxTranslator::ChangeFontCharset(TObject* Object, TFont* Font, TLxRestrictions Restrictions) {
    TLxDictionary* D = Dictionary();
    if (D == nullptr || FCharsetChange == lxccDisabled || Restrictions.Contains(lxrCharset))
        return;
    if (auto* Instance = dynamic_cast<TPersistent*>(Object);
        Instance != nullptr && Instance->ClassName() == "TColumnTitle")
        return;
    // A windowed control has no window while its form is being loaded; its font follows at the next pass.
    if (FCharsetChange == lxccNormal && dynamic_cast<TWinControl*>(Object) != nullptr && !WindowsExist())
        return;
    uint8_t Charset = D->ActiveLanguageData().Charset;
    if (Font->Charset() != Charset)
        Font->SetCharset(Charset);
}

void TLxTranslator::CheckHostFont() {
    auto* Form = dynamic_cast<TCustomForm*>(GetHost());
    TLxDictionary* D = Dictionary();
    if (Form == nullptr || D == nullptr || !WindowsExist())
        return;
    const TLxLanguage& Language = D->ActiveLanguageData();
    // An empty font name or a zero size in the language data stands for the host's native value,
    // so leaving a language with its own font brings the native one back. If the native value is
    // empty or zero too, that part of the font stays as it is.
    AnsiString Name = Language.FontName.empty() ? FNativeFontName : Language.FontName;
    int Size = Language.FontSize == 0 ? FNativeFontSize : Language.FontSize;
    TFont* Font = Form->Font();
    if (!Name.empty() && Font->Name() != Name)
        Font->SetName(Name);
    if (Size != 0 && Font->Size() != Size)
        Font->SetSize(Size);
    if (Font->Charset() != Language.Charset)
        Font->SetCharset(Language.Charset);
}

// FScaled records whether the host is enlarged, so only a change between single-byte and
// multi-byte languages scales it. With FMultiByteScale 120 the host grows by 120/100 and later
// shrinks by 100/120; a switch between two multi-byte languages does nothing and does not fire
// OnScale.
void TLxTranslator::ScaleForLanguage() {
    TLxDictionary* D = Dictionary();
    auto* Host = dynamic_cast<TWinControl*>(GetHost());
    if (D == nullptr || !FOptions.Contains(lxtoScaleMultiByte) || FMultiByteScale == 100 || Host == nullptr)
        return;
    bool MultiByte = D->ActiveLanguageData().GetCharsetType() == lxcsMultiByte;
    if (MultiByte && !FScaled) {
        // Checked before ScaleBy, so the exception leaves both the host's size and FScaled
        // unchanged.
        if (IsPublishedProp(Host, "AutoScroll") && GetOrdProp(Host, "AutoScroll") != 0)
            throw ELxError("Cannot scale a form (" + Host->Name() +
                           ") that has AutoScroll property set True");
        Host->ScaleBy(FMultiByteScale, 100);
        FScaled = true;
    } else if (!MultiByte && FScaled) {
        Host->ScaleBy(100, FMultiByteScale);
        FScaled = false;
    } else {
        return;
    }
    if (OnScale)
        OnScale(this, Host);
}

void TLxTranslator::UpdateMirroredBit() {
    if (!FOptions.Contains(lxtoMirrorBiDirectional))
        return;
    // True when exactly one of the two directions is right-to-left. UpdateControl and
    // UpdateControls do nothing until this is stored in FMirrored.
    bool Mirrored = FRightToLeft != (FNativeLayout == lxroRightToLeft);
    if (Mirrored == FMirrored)
        return;
    FMirrored = Mirrored;
    // The frame of the host window follows the application's layout direction, which the dictionary sets.
    if (auto* Host = dynamic_cast<TControl*>(GetHost()))
        Host->Invalidate();
}

void LmCenterControl(TControl* Parent, TControl* Control) {
    int Left, Top;
    if (Parent != nullptr) {
        // A parent at 100 with width 600 and a control 200 wide give 100 + 400 / 2 = 300.
        Left = Parent->Left() + (Parent->Width() - Control->Width()) / 2;
        Top = Parent->Top() + (Parent->Height() - Control->Height()) / 2;
    } else {
        int ScreenWidth = Screen != nullptr ? Screen->Width() : 0;
        int ScreenHeight = Screen != nullptr ? Screen->Height() : 0;
        Left = (ScreenWidth - Control->Width()) / 2;
        Top = (ScreenHeight - Control->Height()) / 2;
    }
    // A control 1000 wide on a screen of 800 would start at -100 and is put at 0 instead. Its size
    // is passed on unchanged.
    Control->SetBounds(std::max(Left, 0), std::max(Top, 0), Control->Width(), Control->Height());
}
