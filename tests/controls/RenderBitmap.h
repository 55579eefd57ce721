// Pictures of what a drawing routine painted into a bitmap.
#pragma once

#include "framework/Bitmap.h"
#include "framework/ExtCtrls.h"
#include "framework/Forms.h"
#include "support/GuiHarness.h"

#include <string>

namespace kvtest {

// Shows the bitmap as a picture on a form and writes it to <build>/renders/<Name>.png.
inline void RenderBitmap(TBitmap& Bitmap, const std::string& Name) {
    TForm Form(nullptr);
    Form.SetBounds(0, 0, Bitmap.Width(), Bitmap.Height());
    auto* Shown = new TImage(&Form);
    Shown->SetParent(&Form);
    Shown->SetBounds(0, 0, Bitmap.Width(), Bitmap.Height());
    Shown->Picture()->Assign(&Bitmap);
    RenderToPng(Shown, Name);
}

} // namespace kvtest
