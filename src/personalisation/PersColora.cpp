// Colouring a form and its controls from the selected brand by their Tags.
#include "personalisation/Personalizzazione.h"

#include "controls/ColorBitBtn.h"
#include "controls/GaBar.h"
#include "controls/GaOpHourCounter.h"
#include "framework/ComCtrls.h"
#include "framework/ExtCtrls.h"
#include "framework/Forms.h"
#include "framework/StdCtrls.h"

namespace {

// A dynamic_cast matches derived classes too, so in a chain of such tests a class placed after its
// own base would never be reached.
template <class... TClasses>
bool IsOneOf(const TControl* Control) {
    return ((dynamic_cast<const TClasses*>(Control) != nullptr) || ...);
}

} // namespace

// Recolours one control and then, for container kinds, its children by recursion. The first
// matching branch decides which parts take a colour; a control of another kind is left alone.
// Components that aren't controls are ignored.
void TPersonalizzazione::Colora(TComponent* Component) const {
    auto* Control = dynamic_cast<TControl*>(Component);
    if (!Control)
        return;
    // The hundreds of the Tag name the background colour, the rest the font colour, each as an 8-bit index.
    const int Tag = Control->Tag();
    // Tag 0 leaves the control's colours as they are, but a container's children are still
    // visited. Tag 1002 means background 10 and font 2; Tag 2 gives background index 0, which
    // GetColoreMarchio answers with the system window colour.
    const bool Coloured = Tag != 0;
    const TColor Background = GetColoreMarchio(static_cast<Colore>(Tag / 100));
    const TColor Foreground = GetColoreMarchio(static_cast<Colore>(Tag % 100));
    // A control that takes its font from its parent is skipped, so it goes on following the
    // parent's colour.
    auto SetFontColour = [Control](TColor Colour) {
        if (!Control->ParentFont())
            Control->Font()->SetColor(Colour);
    };
    auto SetOwnColour = [Control, Background] {
        if (!Control->ParentColor())
            Control->SetColor(Background);
    };

    bool Descend = false;
    // The form takes its background directly, without the ParentColor test that panels and labels
    // get.
    if (IsOneOf<TForm>(Control)) {
        if (Coloured) {
            Control->SetColor(Background);
            SetFontColour(Foreground);
        }
        Descend = true;
    } else if (IsOneOf<TGroupBox, TPanel, TScrollBox>(Control)) {
        if (Coloured) {
            SetOwnColour();
            SetFontColour(Foreground);
        }
        Descend = true;
    } else if (IsOneOf<TTabControl, TTabSheet>(Control)) {
        // Tabs take a font colour only; the background part of their Tag has no effect.
        if (Coloured)
            SetFontColour(Foreground);
        Descend = true;
    } else if (IsOneOf<TPageControl>(Control)) {
        if (Coloured)
            SetFontColour(Background); // the page control's text takes the background index
        Descend = true;
    } else if (auto* Shape = dynamic_cast<TShape*>(Control)) {
        if (Coloured)
            Shape->Brush()->SetColor(Background);
    } else if (IsOneOf<TLabel, TMemo, TCheckBox, TRadioButton>(Control)) {
        if (Coloured) {
            SetOwnColour();
            SetFontColour(Foreground);
        }
    } else if (auto* Button = dynamic_cast<TColorBitBtn*>(Control)) {
        if (Coloured) {
            Button->SetColor(Background); // the face, whatever ParentColor says
            SetFontColour(Foreground);
        }
    } else if (auto* Bar = dynamic_cast<TGaBar*>(Control)) {
        if (Coloured)
            Bar->BevelOuter()->SetColor(Background);
    } else if (auto* Counter = dynamic_cast<TGaOpHourCounter*>(Control)) {
        if (Coloured)
            Counter->BevelOuter()->SetColor(Background);
    }
    if (!Descend)
        return;
    // Only a TWinControl has children to visit, and each child is coloured by its own Tag.
    if (auto* Container = dynamic_cast<TWinControl*>(Control))
        for (int i = 0; i < Container->ControlCount(); ++i)
            Colora(Container->Controls(i));
}
