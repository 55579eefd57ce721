/*
 * Draws image list entries onto small solid canvases and judges them by the extent or count of one
 * colour. Entries come from a strip, a colour key, a mask or a replacement. Later steps use the
 * indices that earlier additions returned, so their order matters.
 */
#include "GraphicsTestSupport.h"

#include "framework/ImageList.h"

#include <gtest/gtest.h>

using kvtest::CountPixels;
using kvtest::Extent;
using kvtest::FilledBitmap;

TEST(ImageListTest, AddSplitsAStripAndDrawsByIndex) {
    TImageList List(nullptr, 4, 4);
    auto Strip = FilledBitmap(12, 4, clRed);
    Strip->Canvas()->Brush()->SetColor(clGreen);
    Strip->Canvas()->FillRect(Rect(4, 0, 8, 4));
    Strip->Canvas()->Brush()->SetColor(clBlue);
    Strip->Canvas()->FillRect(Rect(8, 0, 12, 4));
    // At an image width of 4 the strip becomes entries 0 to 2; Add returns the first new index, so
    // the next call gives 3.
    EXPECT_EQ(List.Add(Strip.get(), nullptr), 0);
    EXPECT_EQ(List.Count(), 3);
    EXPECT_EQ(List.Add(FilledBitmap(4, 4, clYellow).get(), nullptr), 3);

    auto Target = FilledBitmap(10, 10, clWhite);
    List.Draw(Target->Canvas(), 3, 2, 1);
    EXPECT_EQ(Extent(*Target, clGreen), Rect(3, 2, 7, 6));
    // Index 9 is beyond the four entries and draws nothing, so green stays at 4 x 4 = 16 pixels.
    List.Draw(Target->Canvas(), 0, 0, 9);
    EXPECT_EQ(CountPixels(*Target, clGreen), 16);

    TBitmap Image;
    List.GetBitmap(2, &Image);
    EXPECT_EQ(Image.Width(), 4);
    EXPECT_EQ(CountPixels(Image, clBlue), 16);
}

TEST(ImageListTest, MasksLeaveTheCanvasShowingThrough) {
    TImageList List(nullptr, 3, 3);
    auto Image = FilledBitmap(3, 3, clLime);
    Image->Canvas()->SetPixels(1, 1, clRed);
    const int Keyed = List.AddMasked(Image.get(), clLime);
    auto Mask = FilledBitmap(3, 3, clBlack);
    // White in a mask means transparent: one pixel masked and one red leave 7 lime.
    Mask->Canvas()->SetPixels(0, 0, clWhite);
    const int Masked = List.Add(Image.get(), Mask.get());

    auto Target = FilledBitmap(3, 3, clWhite);
    List.Draw(Target->Canvas(), 0, 0, Keyed);
    EXPECT_EQ(CountPixels(*Target, clWhite), 8);
    EXPECT_EQ(Target->Canvas()->Pixels(1, 1), clRed);

    auto Other = FilledBitmap(3, 3, clWhite);
    List.Draw(Other->Canvas(), 0, 0, Masked);
    EXPECT_EQ(Other->Canvas()->Pixels(0, 0), clWhite);
    EXPECT_EQ(CountPixels(*Other, clLime), 7);

    // Navy holds no white, so nothing is keyed out and the old mask's hole is gone.
    List.ReplaceMasked(Masked, FilledBitmap(3, 3, clNavy).get(), clWhite);
    List.Draw(Other->Canvas(), 0, 0, Masked);
    EXPECT_EQ(CountPixels(*Other, clNavy), 9);
    EXPECT_THROW(List.Replace(5, Image.get(), nullptr), EInvalidOperation);
    List.Delete(Keyed);
    EXPECT_EQ(List.Count(), 1);
    List.SetWidth(8);
    EXPECT_EQ(List.Count(), 0);
}
