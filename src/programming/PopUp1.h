// The instruction window: up to ten steps, each a sentence and a picture, played one after the other
// every 2.5 seconds; OK or Cancel answers it at any time, Repeat plays the steps again once they are over.
#pragma once

#include "programming/InstructionStep.h"

#include "framework/Forms.h"

#include <cstdint>
#include <vector>

class TLabel;
class TImage;
class TPageControl;
class TTabSheet;
class TTimer;
class TColorBitBtn;
class TLxTranslator;

struct InstructionStep {
    TImage* Picture = nullptr; // one of the picture store's, not owned
    AnsiString Text;
};

class TPopUp1 : public TForm {
    KV_CLASS(TPopUp1, TForm)
public:
    explicit TPopUp1(TComponent* AOwner);

    static constexpr int PictureCount = 36;
    static constexpr int MaxSteps = 10;
    // How long after the window shows, or after Repeat, the first step appears.
    static constexpr unsigned FirstStepInterval = 50;

    TLabel* Action;
    TPageControl* PageControl;
    TTabSheet* TabSheet1;
    TTabSheet* TabSheet2;
    TImage* Image;
    TImage* Images[PictureCount]; // Image0 to Image35
    TColorBitBtn* OK1;
    TColorBitBtn* Cancel1;
    TColorBitBtn* Repeat;
    TTimer* Timer1;
    TLxTranslator* Translator;

    std::uint8_t OKPressed = 0;
    int CurrentStep = 0;
    int StepCount = 0;
    InstructionStep Steps[MaxSteps];

    // Picture 0 to 35 of the store; any other number leaves Picture as it was.
    void GetImage(std::uint8_t Number, TImage*& Picture);
    // Plays the steps (translated here) from the first, 50 ms after the window shows; true after OK.
    bool Play(const std::vector<TInstructionStep>& Instructions);
    // The same with texts that are shown as they stand, the first step FirstStepMs after the window shows.
    bool PlayAsWritten(const std::vector<TInstructionStep>& Instructions,
                       unsigned FirstStepMs = FirstStepInterval);

    void OK1Click(TObject* Sender);
    void Cancel1Click(TObject* Sender);
    void RepeatClick(TObject* Sender);
    void Timer1Timer(TObject* Sender);

protected:
    // The close box answers as Cancel does: a window closed without OK is never OK.
    void WMSysCommand(TWMSysCommand& Message) override;

private:
    void CreateControls();
};

extern TPopUp1* PopUp1;
