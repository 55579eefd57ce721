/*
 * Finds Setup's embedded GIFs by name, puts them into animators or images, and moves an animator
 * on by at most one frame per call.
 */
#include "setup/SetupPictures.h"

#include "framework/ExtCtrls.h"
#include "framework/Picture.h"
#include "imaging/EmbeddedGif.h"
#include "imaging/ImGIFAnimator.h"

namespace {

TGIFImage* SetupGif(const AnsiString& Name) {
    return EmbeddedGif("SETUP-" + Name);
}

} // namespace

void LoadSetupPicture(TImGIFAnimator* Animator, const AnsiString& Name) {
    // When no GIF is found the animator keeps what it had, while the image overload below passes
    // the null on.
    if (TGIFImage* Gif = SetupGif(Name))
        Animator->SetImage(Gif);
}

void LoadSetupPicture(TImage* Image, const AnsiString& Name) {
    Image->Picture()->SetGraphic(SetupGif(Name));
}

void StepHoverAnimation(TImGIFAnimator* Animator, int LastFrame) {
    if (Animator->FrameIndex() < LastFrame)
        Animator->SetFrameIndex(Animator->FrameIndex() + 1);
    else if (Animator->Loop())
        Animator->SetFrameIndex(0);
}
