// The bar meter: one value as a filled bar inside two bevels, with the formatted value and its unit written
// across the bar. A value change paints the bar at once, also while a long handler keeps the GUI busy.
#pragma once

#include "controls/GaAnalogGControl.h"
#include "controls/GaBarSettings.h"

#include <memory>

class TGaBar : public TGaAnalogGControl {
    KV_CLASS(TGaBar, TGaAnalogGControl)
public:
    // Leaves the constructor in the update state, which loading (or EndUpdate) ends.
    explicit TGaBar(TComponent* AOwner);
    ~TGaBar() override;

    TBarSettings* BarSettings() const { return FBarSettings.get(); }
    void SetBarSettings(TBarSettings* Value) { FBarSettings->Assign(Value); }
    TGaSBevel* BevelOuter() const { return FBevelOuter.get(); }
    void SetBevelOuter(TGaSBevel* Value) { FBevelOuter->Assign(Value); }

    void ParamChange(TObject* Sender) override;
    // The three sector bands across R.
    void DrawHSector(TCanvas* Canvas, const TRect& R);

protected:
    void Loaded() override;
    void Paint() override;
    void ValueChange() override;

private:
    std::unique_ptr<TGaSBevel> FBevelOuter;
    std::unique_ptr<TBarSettings> FBarSettings;
};
