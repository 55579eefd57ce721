// Setup's own pictures (embedded as GIF resources "SETUP-<NAME>") and the hover animation its windows play:
// an animator whose frames its owner steps while the pointer is over a button.
#pragma once

#include "rtl/Object.h"

class TImage;
class TImGIFAnimator;

// Loads the picture of that name ("DIR", "STEP1ON" ...) into the control; an unknown name leaves it empty.
void LoadSetupPicture(TImGIFAnimator* Animator, const AnsiString& Name);
void LoadSetupPicture(TImage* Image, const AnsiString& Name);

// The last frames of the animations: the folder and Back pictures go round in 12 frames, the Next and Resume
// discs pulse in 3; the Cancel and Exit pictures (someone leaving) play 16 once and rest on frame 1.
constexpr int CircleLastFrame = 11;
constexpr int PulseLastFrame = 2;
constexpr int LeavingLastFrame = 15;
constexpr int LeavingRestFrame = 1;

// One step of a hover animation: the next frame, and after LastFrame frame 0 again when the animator loops
// (otherwise it stays on LastFrame).
void StepHoverAnimation(TImGIFAnimator* Animator, int LastFrame);
