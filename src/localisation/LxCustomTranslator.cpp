/*
 * Ties a translator component to a dictionary, chosen directly or by name, and lets go of it
 * again. Translate only marks the translator as bound; Unbind signs it off from the dictionary and
 * clears both pointer and flags.
 */
#include "localisation/LxDictionary.h"

KV_PUBLISHED(TLxCustomTranslator) {
    KV_PROPERTY(DictionaryName);
    KV_EVENT(OnBeforeTranslate);
    KV_EVENT(OnAfterTranslate);
    KV_EVENT(OnLocaleChange);
    KV_EVENT(OnLanguageChange);
}

TLxCustomTranslator::TLxCustomTranslator(TComponent* AOwner) : TComponent(AOwner) {
    if (IsDesignTime() && GetDefaultDictionary() != nullptr)
        SetDictionary(GetDefaultDictionary());
}

TLxCustomTranslator::~TLxCustomTranslator() {
    TLxCustomTranslator::Unbind();
}

void TLxCustomTranslator::SetDictionary(TLxDictionary* Value) {
    if (Value != FDictionary) {
        // Must precede the assignment, because Unbind signs off through the old FDictionary and
        // then sets it to null.
        if (!IsDesignTime() && IsBound())
            UnbindAndSetNative();
        FDictionary = Value;
        if (Value != nullptr)
            FDictionaryName = Value->DictionaryName();
    }
    // Asks for the notice on which Notification drops the pointer before it can dangle.
    if (Value != nullptr)
        Value->FreeNotification(this);
}

void TLxCustomTranslator::SetDictionaryName(const AnsiString& Value) {
    if (Value == FDictionaryName)
        return;
    SetDictionary(Dictionaries != nullptr ? Dictionaries->FindDictionary(Value) : nullptr);
    // Set last, so the requested name is kept even when no dictionary was found.
    FDictionaryName = Value;
}

void TLxCustomTranslator::Translate() {
    FFlags |= BoundFlag;
}

void TLxCustomTranslator::Unbind() {
    if (IsBound() && FDictionary != nullptr)
        FDictionary->RemoveTranslator(this);
    FDictionary = nullptr;
    FFlags = 0;
}

void TLxCustomTranslator::UnbindAndSetNative() {
    Unbind();
}

void TLxCustomTranslator::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FDictionary) {
        FDictionary = nullptr;
        FFlags = 0;
    }
}
