// The logo tool: a bitmap chosen by the technician becomes the tester's 300 x 180 logo in four greys,
// written as a GIF, previewed, and opened into the main window's logo slot for programming; or Erase asks
// for the tester's logo to be erased.
#pragma once

#include "tools/LogoImage.h"

#include "framework/Forms.h"
#include "framework/Picture.h"

#include <cstdint>
#include <cstdio>
#include <memory>

namespace platform {
class WorkFolder;
}

class TLabel;
class TImage;
class TImGIFAnimator;
class TGroupBox;
class TOpenDialog;
class T3DLabel;
class TColorBitBtn;
class TLxTranslator;

class TfrmLogo : public TForm {
    KV_CLASS(TfrmLogo, TForm)
public:
    // LogoSlot is the main window's logo file, which the tool replaces and closes.
    TfrmLogo(TComponent* AOwner, std::FILE*& LogoSlot);
    // Removes the private folder of the written logo; a logo left open in the slot stays readable.
    ~TfrmLogo() override;

    T3DLabel* lbl3dLogoFile;
    TLabel* Label13;
    TColorBitBtn* cmdBrowseFile;
    TGroupBox* SourceGroupBox;
    TImage* SourceImage;
    TGroupBox* DestGroupBox;
    TImGIFAnimator* GifImage;
    TColorBitBtn* cmdProgram;
    TColorBitBtn* cmdErase;
    TOpenDialog* dlgChooseLogo;
    TLxTranslator* Translator;

    std::uint8_t ProgramLogo = 0;
    std::uint8_t EraseLogo = 0;

    void cmdBrowseFileClick(TObject* Sender);
    void cmdProgramClick(TObject* Sender);
    void cmdEraseClick(TObject* Sender);

    // Converts the picture of SourceImage and writes it to Path; false (with the slot empty and Program
    // off) when the GIF cannot be written whole or opened again for the programming.
    bool MakeLogo(const AnsiString& Path);

protected:
    // The written logo opened for reading, nil when it cannot be.
    virtual std::FILE* OpenWrittenLogo(const AnsiString& Path);

private:
    void CreateControls();
    void CloseSlot();
    void ShowSlotLogo();

    std::FILE*& FLogoSlot;
    // The chosen file whose logo the slot holds, empty when the slot holds none of this window's, and its
    // picture.
    AnsiString FSlotFile;
    TPicture FSlotPicture;
    // The label's text while no file is chosen, in the window's language.
    AnsiString FNoFileText;
    TLogoGrid FGrid;
    // The logo is written here, in a folder of this window's own, never at a fixed name in the shared
    // temporary folder.
    std::unique_ptr<platform::WorkFolder> FWork;
};

extern TfrmLogo* frmLogo;
