/*
 * Gives the open and save picture dialogs the same file filter, set once in their constructors.
 */
#include "framework/PictureDialogs.h"

KV_PUBLISHED(TOpenPictureDialog) {}
KV_PUBLISHED(TSavePictureDialog) {}

namespace {

// Descriptions alternate with patterns, separated by bars; semicolons join patterns.
constexpr const char* PictureFilter =
    "All pictures|*.bmp;*.ico;*.gif|Bitmaps (*.bmp)|*.bmp|Icons (*.ico)|*.ico|"
    "GIF pictures (*.gif)|*.gif";

} // namespace

TOpenPictureDialog::TOpenPictureDialog(TComponent* AOwner) : TOpenDialog(AOwner) {
    SetFilter(PictureFilter);
}

TSavePictureDialog::TSavePictureDialog(TComponent* AOwner) : TSaveDialog(AOwner) {
    SetFilter(PictureFilter);
}
