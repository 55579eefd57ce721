// The file dialogs for pictures: the file dialogs offering the picture formats the framework reads.
#pragma once

#include "framework/CommonDialogs.h"

class TOpenPictureDialog : public TOpenDialog {
    KV_CLASS(TOpenPictureDialog, TOpenDialog)
public:
    explicit TOpenPictureDialog(TComponent* AOwner);
};

class TSavePictureDialog : public TSaveDialog {
    KV_CLASS(TSavePictureDialog, TSaveDialog)
public:
    explicit TSavePictureDialog(TComponent* AOwner);
};
