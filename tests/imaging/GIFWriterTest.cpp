/*
 * Saves pictures through TGIFImage and checks the bytes that come out, either by loading them into
 * a second picture and comparing field by field, or by comparing them with the source bytes or an
 * expected run of bytes. Load, Save and FileBytes carry GIF data between streams and strings, so
 * most tests can search and compare plain std::string values. Small pictures are put together from
 * header, descriptor and raster pieces and closed with ";".
 */
#include "imaging/GIFBytes.h"
#include "imaging/GIFImage.h"
#include "rtl/Stream.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace kvtest;

namespace {

const std::string Corpus = KV_SOURCE_DIR "/tests/fixtures/gif/corpus/";

std::string Save(TGIFImage& Image) {
    TStringStream out;
    Image.SaveToStream(out);
    return out.DataString();
}

void Load(TGIFImage& Image, const std::string& Bytes) {
    TStringStream stream(Bytes);
    Image.LoadFromStream(stream);
}

// Builds the string from an iterator range, so zero bytes inside the GIF data are kept.
std::string FileBytes(const std::string& Name) {
    TMemoryStream stream;
    stream.LoadFromFile(Corpus + Name);
    return std::string(stream.Bytes().begin(), stream.Bytes().end());
}

TEST(GIFWriter, EveryUndamagedCorpusFileReadsBackTheSame) {
    for (const auto& entry : std::filesystem::directory_iterator(Corpus)) {
        const std::string name = entry.path().filename().string();
        // Files with this prefix are left out of the round trip; the other entries must load, save
        // and load again.
        if (name.starts_with("dmg-"))
            continue;
        SCOPED_TRACE(name);
        TGIFImage first, second;
        Load(first, FileBytes(name));
        Load(second, Save(first));
        // Must stop the test on a mismatch, because the loop below uses the first picture's count
        // to index the second.
        ASSERT_EQ(second.Count(), first.Count());
        EXPECT_EQ(second.GifVersion(), first.GifVersion());
        EXPECT_EQ(second.GetScreenWidth(), first.GetScreenWidth());
        EXPECT_EQ(second.GetScreenHeight(), first.GetScreenHeight());
        // Without a background colour the writer names entry 0.
        if (first.GetBackgroundColor() != clNone) {
            EXPECT_EQ(second.GetBackgroundColor(), first.GetBackgroundColor());
        }
        EXPECT_EQ(second.GetComment(), first.GetComment());
        // Loop settings are compared for animations only, since a single frame is written without
        // the block that carries them.
        if (first.Count() > 1) {
            EXPECT_EQ(second.Looping(), first.Looping());
            EXPECT_EQ(second.RepeatCount(), first.RepeatCount());
        }
        for (int i = 0; i < first.Count(); ++i) {
            const TGIFFrame& a = *first.GetFrame(i);
            const TGIFFrame& b = *second.GetFrame(i);
            EXPECT_EQ(b.TopLeft().X, a.TopLeft().X);
            EXPECT_EQ(b.TopLeft().Y, a.TopLeft().Y);
            EXPECT_EQ(b.Item().Width, a.Item().Width);
            EXPECT_EQ(b.Item().Height, a.Item().Height);
            EXPECT_EQ(b.IsInterlaced(), a.IsInterlaced());
            EXPECT_EQ(b.AnimateInterval(), a.AnimateInterval());
            EXPECT_EQ(b.DisposalMethod(), a.DisposalMethod());
            EXPECT_EQ(b.TransparentIndex(), a.TransparentIndex());
            EXPECT_EQ(b.HasLocalColorTable(), a.HasLocalColorTable());
            EXPECT_EQ(b.Item().ColorTable.Count, a.Item().ColorTable.Count);
            EXPECT_TRUE(b.Item().ColorTable.Colors == a.Item().ColorTable.Colors);
            EXPECT_EQ(b.Item().RasterData, a.Item().RasterData) << "frame " << i;
        }
    }
}

TEST(GIFWriter, AnAnimationWithLoopingDelaysAndTransparencyWritesBackByteForByte) {
    for (const char* name : {"odd-loop-1000.gif", "odd-long-control.gif"}) {
        TGIFImage image;
        const std::string original = FileBytes(name);
        Load(image, original);
        // Stricter than the field comparison above: block order, sub-block sizes and compressed
        // data must match too.
        EXPECT_TRUE(Save(image) == original) << name;
    }
}

TEST(GIFWriter, OnlyAnimationsCarryTheLoopingBlock) {
    TGIFImage single;
    Load(single, GifHeader(2, 2, 2) + GifDescriptor(2, 2) + GifRaster2x2() + ";");
    single.SetLooping(true);
    // Looping is switched on, yet one frame still gets no looping block.
    EXPECT_EQ(Save(single).find("NETSCAPE2.0"), std::string::npos);

    TGIFImage animation;
    Load(animation, FileBytes("odd-loop-0.gif"));
    animation.SetRepeatCount(65535);
    EXPECT_EQ(animation.RepeatCount(), 30000);
    // 65535 was limited to 30000, which is 0x7530 and is written low byte first as 30 75. The
    // length 16 is 11 characters of name plus 5 bytes; without it the string would end before the
    // final zero.
    EXPECT_NE(Save(animation).find(std::string("NETSCAPE2.0\x03\x01\x30\x75\x00", 16)), std::string::npos);
}

TEST(GIFWriter, AGraphicControlBlockIsWrittenOnlyForFramesThatNeedOne) {
    // substr(6) drops the signature GifHeader starts with, so that the older one can take its
    // place.
    const std::string plain =
        std::string("GIF87a") + GifHeader(2, 2, 2).substr(6) + GifDescriptor(2, 2) + GifRaster2x2() + ";";
    TGIFImage image;
    Load(image, plain);
    // No delay, transparency or disposal is set, so no control block appears and the version stays
    // GIF87a.
    EXPECT_EQ(Save(image), plain);

    image.GetFrame(0)->SetAnimateInterval(150);
    image.GetFrame(0)->SetTransparentColor(GIFItemToColor(image.GetFrame(0)->Item().ColorTable.Colors[2]));
    image.GetFrame(0)->SetDisposalMethod(dmRestorePrevious);
    const std::string written = Save(image);
    EXPECT_EQ(written.substr(0, 6), "GIF89a");
    // 150 ms is written as 15 hundredths of a second. The flags are disposal 3 shifted to 12, plus
    // 1 for transparency, giving 13. The colour of table entry 2 went in, and index 2 comes out.
    EXPECT_NE(written.find(GifGraphicControl(15, 3 << 2 | 1, 2)), std::string::npos);
}

TEST(GIFWriter, CommentsAreCutIntoSubBlocksOfAtMost255Bytes) {
    TGIFImage image;
    Load(image,
         std::string("GIF87a") + GifHeader(2, 2, 2).substr(6) + GifDescriptor(2, 2) + GifRaster2x2() + ";");
    image.SetComment({std::string(300, 'c'), "", "end"});
    const std::string written = Save(image);
    EXPECT_EQ(written.substr(0, 6), "GIF89a");
    // The 300 characters are cut to 255 (FF) and the other 45 do not follow. The empty string adds
    // no sub-block, since a zero length would end the comment. "\x03" stands apart from "end"
    // because "e" would be read as another hex digit.
    EXPECT_NE(written.find("\x21\xFE\xFF" + std::string(255, 'c') +
                           "\x03"
                           "end" +
                           std::string(1, '\0') + ";"),
              std::string::npos);
}

TEST(GIFWriter, WriteDataPrecedesTheFileWithItsSizeForReadData) {
    TGIFImage image;
    Load(image, FileBytes("odd-loop-1000.gif"));
    TMemoryStream stream;
    image.WriteData(stream);
    const std::vector<uint8_t>& bytes = stream.Bytes();
    ASSERT_GE(bytes.size(), 4u);
    // The size comes first, low byte first, and does not count its own four bytes.
    EXPECT_EQ(bytes[0] | bytes[1] << 8 | bytes[2] << 16 | bytes[3] << 24, int(bytes.size() - 4));
    stream.SetPosition(0);
    TGIFImage back;
    back.ReadData(stream);
    EXPECT_EQ(back.Count(), 2);
    EXPECT_EQ(back.RepeatCount(), 1000);
}

TEST(GIFWriter, APictureWithoutFramesHasNothingToWrite) {
    TGIFImage image;
    TMemoryStream out;
    try {
        image.SaveToStream(out);
        FAIL() << "written";
    } catch (const EInvalidGraphicOperation& e) {
        EXPECT_EQ(e.Message, "No GIF Data to write");
    }
    // The exception must come before the first byte is written, so the caller's stream stays
    // empty.
    EXPECT_EQ(out.Size(), 0);
}

} // namespace
