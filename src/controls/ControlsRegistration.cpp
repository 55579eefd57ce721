// Makes the display controls known to component streams by class name at start-up.
#include "controls/ColorBitBtn.h"
#include "controls/GaBar.h"
#include "controls/GaColBitBtn.h"
#include "controls/GaOpHourCounter.h"
#include "controls/GaSpinButton.h"
#include "controls/Label3D.h"
#include "framework/ClassRegistry.h"

// Referenced from the linker command line of every program that links this library, so that the
// registration below is never left out with an unused object file.
extern "C" const bool KvControlsRegistration = [] {
    RegisterClasses<TGaBar, TGaOpHourCounter, TColorBitBtn, T3DLabel, TGaColBitBtn, TGaSpinButton,
                    TGaTimerSpeedBtn>();
    return true;
}();
