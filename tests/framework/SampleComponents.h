// Test-only components with a published property of every kind, a collection and a binary property
// stored through DefineProperties, as pictures are.
#pragma once

#include "framework/Collection.h"
#include "framework/Component.h"
#include "framework/Filer.h"
#include "rtl/Strings.h"

#include <memory>
#include <vector>

KV_ENUM(TSampleAlign, saNone, saTop, saBottom)
KV_ENUM(TSampleStyle, ssBold, ssItalic, ssUnderline)
using TSampleStyles = TSet<TSampleStyle>;

class TSampleFont : public TPersistent {
    KV_CLASS(TSampleFont, TPersistent)
public:
    int Size() const { return FSize; }
    // Refuses negative sizes, as setters that check their values do.
    void SetSize(int Value) {
        if (Value < 0)
            throw EConvertError("Invalid size " + std::to_string(Value));
        FSize = Value;
    }
    const AnsiString& FaceName() const { return FFaceName; }
    void SetFaceName(const AnsiString& Value) { FFaceName = Value; }

private:
    int FSize = 8;
    AnsiString FFaceName;
};

// Stores its graphic as the binary property "Data": the class name as a short string, then the bytes.
class TSamplePicture : public TPersistent {
    KV_CLASS(TSamplePicture, TPersistent)
public:
    AnsiString GraphicClass;
    std::vector<uint8_t> Bytes;

    void DefineProperties(TFiler& Filer) override;
};

class TSampleItem : public TCollectionItem {
    KV_CLASS(TSampleItem, TCollectionItem)
public:
    const AnsiString& Text() const { return FText; }
    void SetText(const AnsiString& Value) { FText = Value; }
    int Width() const { return FWidth; }
    void SetWidth(int Value) { FWidth = Value; }

private:
    AnsiString FText;
    int FWidth = 50;
};

class TSample : public TComponent {
    KV_CLASS(TSample, TComponent)
public:
    explicit TSample(TComponent* AOwner) : TComponent(AOwner) {}

    uint32_t Color() const { return FColor; }
    void SetColor(uint32_t Value) { FColor = Value; }
    int64_t Big() const { return FBig; }
    void SetBig(int64_t Value) { FBig = Value; }
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value) { FVisible = Value; }
    TSampleAlign Align() const { return FAlign; }
    void SetAlign(TSampleAlign Value) { FAlign = Value; }
    TSampleStyles Style() const { return FStyle; }
    void SetStyle(TSampleStyles Value) { FStyle = Value; }
    double Ratio() const { return FRatio; }
    void SetRatio(double Value) { FRatio = Value; }
    float Scale() const { return FScale; }
    void SetScale(float Value) { FScale = Value; }
    char Accel() const { return FAccel; }
    void SetAccel(char Value) { FAccel = Value; }
    const AnsiString& Caption() const { return FCaption; }
    void SetCaption(const AnsiString& Value) { FCaption = Value; }
    TStringList* Lines() const { return FLines.get(); }
    void SetLines(TStrings* Value) { FLines->Assign(*Value); }
    TSampleFont* Font() const { return FFont.get(); }
    void SetFont(TSampleFont* Value) { FFont->SetSize(Value->Size()); }
    TComponent* Buddy() const { return FBuddy; }
    void SetBuddy(TComponent* Value) { FBuddy = Value; }
    TCollection* Columns() const { return FColumns.get(); }
    TSamplePicture* Picture() const { return FPicture.get(); }
    int Count() const { return 42; }

    TNotifyEvent OnClick;
    // Stored after the published properties as the defined property "Codes", a list of integers.
    std::vector<int> Codes;
    void DefineProperties(TFiler& Filer) override;
    // The order in which Loaded ran on sample components, with the buddy's name seen at that moment.
    static std::vector<AnsiString> LoadedLog;

protected:
    void Loaded() override;

private:
    uint32_t FColor = 0;
    int64_t FBig = 0;
    bool FVisible = true;
    TSampleAlign FAlign = saNone;
    TSampleStyles FStyle;
    double FRatio = 0;
    float FScale = 0;
    char FAccel = 0;
    AnsiString FCaption;
    std::unique_ptr<TStringList> FLines = std::make_unique<TStringList>();
    std::unique_ptr<TSampleFont> FFont = std::make_unique<TSampleFont>();
    TComponent* FBuddy = nullptr;
    std::unique_ptr<TCollection> FColumns = std::make_unique<TCollection>(TSampleItem::StaticClassInfo());
    std::unique_ptr<TSamplePicture> FPicture = std::make_unique<TSamplePicture>();
};

class TSampleChild : public TSample {
    KV_CLASS(TSampleChild, TSample)
public:
    using TSample::TSample;
};

// Left, Top, Width, Height and a picture, as an image control stores itself.
class TSampleImage : public TComponent {
    KV_CLASS(TSampleImage, TComponent)
public:
    explicit TSampleImage(TComponent* AOwner) : TComponent(AOwner) {}
    int Left() const { return FBounds[0]; }
    void SetLeft(int Value) { FBounds[0] = Value; }
    int Top() const { return FBounds[1]; }
    void SetTop(int Value) { FBounds[1] = Value; }
    int Width() const { return FBounds[2]; }
    void SetWidth(int Value) { FBounds[2] = Value; }
    int Height() const { return FBounds[3]; }
    void SetHeight(int Value) { FBounds[3] = Value; }
    TSamplePicture* Picture() const { return FPicture.get(); }

private:
    int FBounds[4] = {};
    std::unique_ptr<TSamplePicture> FPicture = std::make_unique<TSamplePicture>();
};
