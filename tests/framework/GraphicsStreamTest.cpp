// Fonts and pictures inside component streams and through the type information.
#include "GraphicsTestSupport.h"

#include "framework/ClassRegistry.h"
#include "framework/Component.h"
#include "framework/Picture.h"
#include "framework/Reader.h"
#include "framework/TypeInfo.h"
#include "framework/Writer.h"

#include <gtest/gtest.h>

namespace {

// A component with one font and one picture, published so that both pass through the streaming
// code as nested objects.
class TPictureHolder : public TComponent {
    KV_CLASS(TPictureHolder, TComponent)
public:
    explicit TPictureHolder(TComponent* AOwner) : TComponent(AOwner) {}
    TFont* Font() const { return FFont.get(); }
    // Copies the contents into the holder's own font, so pointers got from Font() stay valid and
    // the caller keeps Value. SetPicture works the same way.
    void SetFont(TFont* Value) { FFont->Assign(Value); }
    TPicture* Picture() const { return FPicture.get(); }
    void SetPicture(TPicture* Value) { FPicture->Assign(Value); }

private:
    std::unique_ptr<TFont> FFont = std::make_unique<TFont>();
    std::unique_ptr<TPicture> FPicture = std::make_unique<TPicture>();
};

KV_PUBLISHED(TPictureHolder) {
    KV_PROPERTY(Font);
    KV_PROPERTY(Picture);
}

} // namespace

TEST(GraphicsStreamTest, FontPropertiesThroughTheTypeInformation) {
    TFont Font;
    std::vector<AnsiString> Names;
    // The kinds filter leaves out properties of other kinds, such as events; the names are
    // expected in alphabetical order.
    for (const TPropInfo* Prop : GetPropList(&Font, TTypeKinds{tkInteger, tkEnumeration, tkSet, tkString}))
        Names.push_back(Prop->Name);
    EXPECT_EQ(Names,
              (std::vector<AnsiString>{"Charset", "Color", "Height", "Name", "Pitch", "Size", "Style"}));
    SetOrdProp(&Font, "Color", clBtnFace);
    SetStrProp(&Font, "Name", "Courier New");
    SetSetProp(&Font, "Style", "[fsBold,fsItalic]");
    SetEnumProp(&Font, "Pitch", "fpFixed");
    SetOrdProp(&Font, "Size", 10);
    EXPECT_EQ(Font.Color(), clBtnFace);
    EXPECT_EQ(Font.Name(), "Courier New");
    EXPECT_EQ(Font.Style(), (TFontStyles{fsBold, fsItalic}));
    EXPECT_EQ(Font.Pitch(), fpFixed);
    // Size is in points and Height in pixels, negative for character height: at 96 dots per inch,
    // 10 * 96 / 72 = 13.3, which gives -13.
    EXPECT_EQ(GetOrdProp(&Font, "Height"), -13);
    // System colours have the top bit set, so the value is taken through int32_t to match the
    // negative number the property returns.
    EXPECT_EQ(GetOrdProp(&Font, "Color"), int64_t(int32_t(clBtnFace)));
}

TEST(GraphicsStreamTest, PictureAndFontRoundTripThroughAComponentStream) {
    RegisterClass(TPictureHolder::StaticClassInfo());
    TPictureHolder Original(nullptr);
    Original.SetName("Holder");
    Original.Font()->SetName("Arial");
    Original.Font()->SetColor(clRed);
    Original.Font()->SetStyle(TFontStyles{fsUnderline});
    auto Bitmap = kvtest::FilledBitmap(5, 3, clBlue, pf8bit);
    // The far corner of a 5 x 3 bitmap, counted from zero; a mistake in row order or row length
    // would move it.
    Bitmap->Canvas()->SetPixels(4, 2, clYellow);
    Original.Picture()->SetBitmap(Bitmap.get());

    TMemoryStream Stream;
    WriteComponentToStream(Stream, &Original);
    Stream.SetPosition(0);
    TPictureHolder Copy(nullptr);
    ReadComponentFromStream(Stream, &Copy);

    EXPECT_EQ(Copy.Font()->Name(), "Arial");
    EXPECT_EQ(Copy.Font()->Color(), clRed);
    EXPECT_EQ(Copy.Font()->Style(), TFontStyles{fsUnderline});
    auto* Read = dynamic_cast<TBitmap*>(Copy.Picture()->Graphic());
    ASSERT_NE(Read, nullptr);
    EXPECT_EQ(Read->PixelFormat(), pf8bit);
    EXPECT_EQ(Read->Canvas()->Pixels(4, 2), clYellow);
    EXPECT_EQ(Read->Canvas()->Pixels(0, 0), clBlue);

    const std::string Bytes(Stream.Bytes().begin(), Stream.Bytes().end());
    EXPECT_NE(Bytes.find("Picture.Data"), std::string::npos);
    // Class names are stored with a length byte in front: 7 for the seven letters of TBitmap.
    EXPECT_NE(Bytes.find("\x07TBitmap"), std::string::npos);

    // An empty picture stores no data and reads back empty.
    TPictureHolder Plain(nullptr);
    TMemoryStream Again;
    WriteComponentToStream(Again, &Plain);
    const std::string PlainBytes(Again.Bytes().begin(), Again.Bytes().end());
    EXPECT_EQ(PlainBytes.find("Picture.Data"), std::string::npos);
    Again.SetPosition(0);
    TPictureHolder Fresh(nullptr);
    ReadComponentFromStream(Again, &Fresh);
    // No graphic is created for a picture without data, so the pointer stays null.
    EXPECT_EQ(Fresh.Picture()->Graphic(), nullptr);
}
