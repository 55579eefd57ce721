// Registered objects on the clipboard.
#include "ziparchive/ObjectClipboard.h"
#include "framework/Clipboard.h"
#include "support/GuiHarness.h"
#include "ziparchive/ObjectRegistry.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Checks that an object of a registered class survives a trip through the clipboard. The class's
// write handler fills a stream on copying and its read handler rebuilds a new object on pasting,
// with the registered format tying the two together. The class therefore has to be registered and
// the format obtained before the copy.
class ObjectClipboard : public kvtest::GuiTest {};

class TNote : public TPersistent {
    KV_CLASS(TNote, TPersistent)
public:
    AnsiString Text;
};

} // namespace

KV_PUBLISHED(TNote) {}

TEST_F(ObjectClipboard, RegisteredObjectsGoThroughIt) {
    DoRegisterClass(
        [](TPersistent* Object, TStream& Stream) {
            auto* note = static_cast<TNote*>(Object);
            // The note is stored without a length, so the reader takes all that remains as text;
            // anything written after it would end up in Text.
            note->Text.resize(static_cast<size_t>(Stream.Remaining()));
            Stream.ReadBuffer(note->Text.data(), Stream.Remaining());
        },
        [](TPersistent* Object, TStream& Stream) {
            const AnsiString& text = static_cast<TNote*>(Object)->Text;
            Stream.WriteBuffer(text.data(), static_cast<int64_t>(text.size()));
        },
        TNote::StaticClassInfo());
    const TClipboardFormat format = RegisterClipBoardType("Kestrovane note");
    // Format names match regardless of case.
    EXPECT_EQ(format, RegisterClipBoardType("KESTROVANE NOTE"));
    TNote note;
    note.Text = "calibration";
    Clipboard()->Open();
    EXPECT_TRUE(CopyObjectToClipboard(format, &note));
    Clipboard()->Close();
    std::unique_ptr<TPersistent> pasted(PasteObjectFromClipboard(format));
    ASSERT_NE(dynamic_cast<TNote*>(pasted.get()), nullptr);
    EXPECT_EQ(static_cast<TNote*>(pasted.get())->Text, "calibration");

    EXPECT_EQ(PasteObjectFromClipboard(RegisterClipBoardType("another format")), nullptr);
    EXPECT_FALSE(CopyObjectToClipboard(0x1234, &note)) << "a format the clipboard never gave out";
    EXPECT_THROW(CopyObjectToClipboard(format, nullptr), EClassNotFound);
}
