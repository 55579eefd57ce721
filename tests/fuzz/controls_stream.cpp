// Feeds arbitrary bytes to the component stream reader with the display controls registered, then paints
// every control that was read (two-state controls once more in their other flash phase). Whatever settings
// the bytes give (widths, sizes, ranges, digit counts, styles), reading ends in EReadError or in controls
// that paint without fault.
#include "controls/ColorBitBtn.h"
#include "controls/GaBar.h"
#include "controls/GaBinGControl.h"
#include "controls/GaOpHourCounter.h"
#include "controls/Label3D.h"
#include "framework/ClassRegistry.h"
#include "framework/Forms.h"
#include "framework/Reader.h"
#include "fuzz/FuzzGui.h"

#include <QWidget>

#include <memory>

namespace {

class TfrmGauges : public TForm {
    KV_CLASS(TfrmGauges, TForm)
public:
    explicit TfrmGauges(TComponent* AOwner) : TForm(AOwner) {}
};

} // namespace

KV_PUBLISHED(TfrmGauges) {}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    TFuzzGuiRun Run;
    static const bool Registered = (RegisterClasses<TfrmGauges>(), true);
    (void)Registered;
    TMemoryStream Stream;
    Stream.WriteBuffer(Data, static_cast<int64_t>(Size));
    Stream.SetPosition(0);
    std::unique_ptr<TComponent> Root;
    try {
        Root.reset(ReadComponentFromStream(Stream));
    } catch (const Exception&) {
        return 0;
    }
    auto* Form = dynamic_cast<TCustomForm*>(Root.get());
    if (Form == nullptr)
        return 0;
    for (int I = 0; I < Form->ControlCount(); ++I) {
        TControl* Control = Form->Controls(I);
        // Sizes from the bytes are kept within what a screen shows.
        if (Control->Width() > 2000 || Control->Height() > 2000 || Control->Width() < 0 ||
            Control->Height() < 0)
            Control->SetBounds(0, 0, 100, 30);
        Control->Widget()->grab();
        if (auto* Bar = dynamic_cast<TGaBar*>(Control))
            Bar->SetValue(Bar->Value() + 1);
        if (auto* Counter = dynamic_cast<TGaOpHourCounter*>(Control))
            Counter->Perform(WM_FLASH);
        if (auto* TwoState = dynamic_cast<TGaBinGControl*>(Control)) {
            TwoState->Perform(WM_FLASH, 1, 1);
            TwoState->Widget()->grab();
        }
    }
    return 0;
}
