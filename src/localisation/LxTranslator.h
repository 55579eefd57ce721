// The form translator: sits on a window and translates the texts that its target list selects, by walking
// the published properties of the window's components, when the window has been loaded and again at every
// language change of its dictionary. It keeps, per object and property, the native text it first saw and
// the translation it last wrote; a value it did not write is taken as a new native text.
#pragma once

#include "localisation/LxDictionary.h"
#include "localisation/LxModule.h"
#include "localisation/LxTargets.h"

class TControl;
class TFont;
class TStrings;

KV_ENUM(TLxReadingOrder, lxroLeftToRight, lxroRightToLeft)
KV_ENUM(TLxCharsetChange, lxccDisabled, lxccNormal, lxccAll)
KV_ENUM(TLxTranslatorOption, lxtoAutoTranslate, lxtoCheckFont, lxtoScaleMultiByte, lxtoMirrorBiDirectional,
        lxtoChangeFontCharset, lxtoUpdateLocaleProperty, lxtoAutoOpen, lxtoTranslateSystemMenu,
        lxtoTranslateOCX, lxtoForceCharsetChange)
using TLxTranslatorOptions = TSet<TLxTranslatorOption>;
enum TLxRestriction {
    lxrBuildInTranslation,
    lxrCustomTranslation,
    lxrFlip,
    lxrReadingOrder,
    lxrThisComponentOnly,
    lxrCharset
};
using TLxRestrictions = TSet<TLxRestriction>;

// 463: automatic translation, host font, multi-byte scaling, mirroring, auto open, system menu, embedded
// controls.
inline constexpr TLxTranslatorOptions LxDefaultTranslatorOptions = TLxTranslatorOptions::FromMask(463);

using TLxTranslateNotifyEvent = std::function<void(TObject* Translator, TComponent* Component)>;
using TLxRestrictComponentEvent =
    std::function<void(TObject* Translator, TComponent* Component, TLxRestrictions& Restrictions)>;
using TLxRestrictObjectEvent = std::function<void(TObject* Translator, TObject* Object, bool& Translate)>;
using TLxRestrictPropertyEvent =
    std::function<void(TObject* Translator, TObject* Object, const AnsiString& Name, bool& Translate)>;

// How a translator has mirrored one control.
struct TLxBidirectionalState {
    TControl* Control = nullptr;
    bool Flipped = false;
    int InitialLeft = 0;
    uint8_t CurrentLayout = 0; // 0 left-to-right, 1 right-to-left
};

// One translated text: where it is, the context it was looked up with, the native text and the text last
// written.
struct TLxTranslatorTableItem {
    TObject* Object;
    AnsiString ComponentContext;
    AnsiString PropertyName;
    AnsiString Native;
    AnsiString Translation;
};

class TLxTranslator : public TLxCustomTranslator {
    KV_CLASS(TLxTranslator, TLxCustomTranslator)
public:
    explicit TLxTranslator(TComponent* AOwner);
    ~TLxTranslator() override;

    TLxReadingOrder NativeLayout() const { return FNativeLayout; }
    void SetNativeLayout(TLxReadingOrder Value) { FNativeLayout = Value; }
    TLxTargetProperties* Targets() const { return FTargets.get(); }
    void SetTargets(TLxTargetProperties* Value) { FTargets->Assign(Value); }
    TLxCharsetChange CharsetChange() const { return FCharsetChange; }
    void SetCharsetChange(TLxCharsetChange Value) { FCharsetChange = Value; }
    TLxTranslatorOptions Options() const { return FOptions; }
    void SetOptions(TLxTranslatorOptions Value) { FOptions = Value; }
    int MultiByteScale() const { return FMultiByteScale; }
    void SetMultiByteScale(int Value) { FMultiByteScale = Value; }
    bool AutoOpen() const { return FOptions.Contains(lxtoAutoOpen); }
    void SetAutoOpen(bool Value);
    TLxTranslateNotifyEvent OnTranslate;
    TLxTranslateNotifyEvent OnScale;
    TLxRestrictComponentEvent OnRestrictComponent;
    TLxRestrictObjectEvent OnRestrictObject;
    TLxRestrictPropertyEvent OnRestrictProperty;

    void DefineProperties(TFiler& Filer) override;

    // Translates the host now; binds to the dictionary on the first call. Raises ELxError when no
    // dictionary exists at all.
    void Translate() override;
    void TranslateHost() override;
    void LanguageChanged(bool LanguageChanged, bool LocaleChanged) override;
    void Unbind() override;
    void UnbindAndSetNative() override;
    TComponent* GetHost() const { return FHost != nullptr ? FHost : Owner(); }
    void TranslateForm(TComponent* Host);
    void Open(TComponent* Host) { TranslateForm(Host); }
    // Brings the host back to the dictionary's first language and unbinds.
    void Close();

    virtual void TranslateSubComponent(TComponent* Component, TLxRestrictions Restrictions);
    virtual void TranslateObject(TObject* Object, TLxRestrictions Restrictions);
    virtual void TranslateComponent(TComponent* Component);
    virtual void CheckHostFont();
    virtual void FlipControl(TControl* Control, TLxBidirectionalState& State);
    virtual void UnFlipControl(TControl* Control, TLxBidirectionalState& State);
    virtual void ChangeComponentReadingOrder(TComponent* Component);
    virtual void UpdateControl(TControl* Control);
    virtual void UpdateControls();

    // The text to write for a property value (a new row for a native text, a fresh translation of the row's
    // native text for a value this translator wrote).
    AnsiString DoTranslateContextString(TObject* Object, const AnsiString& ComponentContext,
                                        const AnsiString& PropertyName, const AnsiString& Value);
    AnsiString DoTranslateString(TObject* Object, const AnsiString& PropertyName, const AnsiString& Value) {
        return DoTranslateContextString(Object, "", PropertyName, Value);
    }
    void DoTranslateStrings(TObject* Object, const AnsiString& ComponentContext, TStrings& Strings,
                            const AnsiString& PropertyName);
    // Raise Exception "Property has not been translated" without a row.
    AnsiString GetNativePropertyValue(TObject* Object, const AnsiString& PropertyName) const;
    AnsiString GetNativePropertyValueEx(TObject* Object, const AnsiString& PropertyName,
                                        const AnsiString& Value) const;

    TLxBidirectionalState* GetBidirectionalState(TControl* Control, bool Create);
    const std::vector<TLxTranslatorTableItem>& Table() const { return FTable; }
    bool Mirrored() const { return FMirrored; }
    bool Scaled() const { return FScaled; }
    // False while the window is being loaded: its controls have no window yet.
    bool WindowsExist() const { return !FLoadingPass; }

protected:
    void Loaded() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    // True while Host is being designed and not read: the time for the design-time target detection.
    bool IsBeingDesigned(const TComponent* Host) const;
    AnsiString LookUp(const AnsiString& Native, const AnsiString& ComponentContext) const;
    void TranslateStringList(TObject* Object, const AnsiString& Context, const AnsiString& PropertyName,
                             TStrings& Strings);
    void Mirror(TComponent* Component, TLxRestrictions Restrictions);
    void ChangeFontCharset(TObject* Object, TFont* Font, TLxRestrictions Restrictions);
    void ScaleForLanguage();
    void UpdateMirroredBit();

    TLxReadingOrder FNativeLayout = lxroLeftToRight;
    std::unique_ptr<TLxTargetProperties> FTargets;
    TLxCharsetChange FCharsetChange = lxccNormal;
    TLxTranslatorOptions FOptions = LxDefaultTranslatorOptions;
    int FMultiByteScale = 100;

    TComponent* FHost = nullptr;
    std::vector<TObject*> FVisited;
    std::vector<TLxTranslatorTableItem> FTable;
    AnsiString FNativeFontName;
    int FNativeFontSize = 0;
    bool FRightToLeft = false;
    bool FScaled = false;
    bool FMirrored = false;
    bool FLoadingPass = false;
    std::vector<std::unique_ptr<TLxBidirectionalState>> FStates;
};

// Centres Control over Parent, or on the screen without a parent; never to a negative position.
void LmCenterControl(TControl* Parent, TControl* Control);
