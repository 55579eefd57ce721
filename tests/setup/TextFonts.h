// The fonts that a window writes its texts in.
#pragma once

#include "framework/Forms.h"
#include "framework/StdCtrls.h"

#include <map>
#include <string>

namespace setuptest {

// The window's font and the font of each of its labels and buttons, by name: face, pixel height and
// "bold" when bold ("Arial 13", "Arial 48 bold").
inline std::map<std::string, std::string> TextFonts(TCustomForm* Form) {
    const auto Describe = [](const TFont* Font) {
        return Font->Name() + " " + std::to_string(-Font->Height()) +
               (Font->Style().Contains(fsBold) ? " bold" : "");
    };
    std::map<std::string, std::string> Fonts{{Form->Name(), Describe(Form->Font())}};
    for (int i = 0; i < Form->ComponentCount(); ++i) {
        auto* Control = dynamic_cast<TControl*>(Form->Components(i));
        if (dynamic_cast<TLabel*>(Control) || dynamic_cast<TButton*>(Control))
            Fonts[Control->Name()] = Describe(Control->Font());
    }
    return Fonts;
}

} // namespace setuptest
