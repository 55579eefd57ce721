/*
 * Tells the streaming system what to store for the sample components. The KV_PUBLISHED blocks list
 * the properties stored by name, while DefineProperties adds data that is no property, handing the
 * filer a reader, a writer and a flag saying whether there is anything to write. Each reader must
 * consume exactly what its writer produces, in the same order.
 */
#include "framework/SampleComponents.h"

#include "framework/Reader.h"
#include "framework/Writer.h"

std::vector<AnsiString> TSample::LoadedLog;

// Points shares its value with Size, and Stored(false) keeps that value from being written twice.
KV_PUBLISHED(TSampleFont) {
    KV_PROPERTY(Size);
    KV_PROPERTY(FaceName);
    // Another name for Size, through accessors of other names.
    P.Property(
         "Points", [](TSampleFont& O) { return O.Size(); }, [](TSampleFont& O, int V) { O.SetSize(V); })
        .Stored(false);
}

KV_PUBLISHED(TSamplePicture) {}

void TSamplePicture::DefineProperties(TFiler& Filer) {
    Filer.DefineBinaryProperty(
        "Data",
        [this](TStream& Stream) {
            // The layout is one length byte, the name, then the data: "TBitmap" with 3 data bytes
            // takes 1 + 7 + 3 = 11 bytes. The name must therefore fit in 255 characters.
            uint8_t Length = 0;
            Stream.ReadBuffer(&Length, 1);
            GraphicClass.assign(Length, '\0');
            Stream.ReadBuffer(GraphicClass.data(), Length);
            // No count is stored for the data. It is whatever remains in the stream, so it has to
            // come last.
            Bytes.resize(static_cast<size_t>(Stream.Remaining()));
            Stream.ReadBuffer(Bytes.data(), static_cast<int64_t>(Bytes.size()));
        },
        [this](TStream& Stream) {
            auto Length = static_cast<uint8_t>(GraphicClass.size());
            Stream.WriteBuffer(&Length, 1);
            Stream.WriteBuffer(GraphicClass.data(), Length);
            Stream.WriteBuffer(Bytes.data(), static_cast<int64_t>(Bytes.size()));
        },
        !GraphicClass.empty());
}

KV_PUBLISHED(TSampleItem) {
    KV_PROPERTY(Text);
    // The default must equal the initial FWidth, because a value equal to its default is left out
    // of the stream and has to come back from the constructor.
    KV_PROPERTY(Width).Default(50);
}

void TSample::DefineProperties(TFiler& Filer) {
    TComponent::DefineProperties(Filer);
    Filer.DefineProperty(
        "Codes",
        [this](TReader& Reader) {
            // Loading replaces earlier codes and does not append to them. An empty list is not
            // written at all.
            Codes.clear();
            Reader.ReadListBegin();
            while (!Reader.EndOfList())
                Codes.push_back(Reader.ReadInteger());
            Reader.ReadListEnd();
        },
        [this](TWriter& Writer) {
            Writer.WriteListBegin();
            for (int Code : Codes)
                Writer.WriteInteger(Code);
            Writer.WriteListEnd();
        },
        !Codes.empty());
}

void TSample::Loaded() {
    TComponent::Loaded();
    // Adds "name:buddy", or "name:-" without a buddy. The log is static and shared by all samples,
    // and nothing here clears it.
    LoadedLog.push_back(Name() + ":" + (FBuddy != nullptr ? FBuddy->Name() : AnsiString("-")));
}

KV_PUBLISHED(TSample) {
    KV_PROPERTY(Color);
    KV_PROPERTY(Big);
    KV_PROPERTY(Visible).Default(true);
    KV_PROPERTY(Align);
    KV_PROPERTY(Style);
    KV_PROPERTY(Ratio);
    KV_PROPERTY(Scale);
    KV_PROPERTY(Accel);
    KV_PROPERTY(Caption);
    KV_PROPERTY(Lines);
    KV_PROPERTY(Font);
    KV_PROPERTY(Buddy);
    KV_READONLY_PROPERTY(Columns);
    KV_READONLY_PROPERTY(Picture);
    KV_READONLY_PROPERTY(Count);
    KV_EVENT(OnClick);
}

KV_PUBLISHED(TSampleChild) {}

KV_PUBLISHED(TSampleImage) {
    KV_PROPERTY(Left);
    KV_PROPERTY(Top);
    KV_PROPERTY(Width);
    KV_PROPERTY(Height);
    KV_READONLY_PROPERTY(Picture);
}
