// A label that shows a folder whole where it can: broken into lines after its separators, and, when the lines
// still do not fit, elided in the middle so that its end stays readable. The caption stays the whole path,
// and so does the hint.
#pragma once

#include "framework/StdCtrls.h"

#include <functional>
#include <vector>

// The lines Path is shown as in at most MaxLines lines of MaxWidth, as measured by Width: broken after a "/"
// where it can, elided with "…" in the middle when it must, keeping its last component.
std::vector<AnsiString> PathLines(const AnsiString& Path, int MaxWidth, int MaxLines,
                                  const std::function<int(const AnsiString&)>& Width);

class TPathLabel : public TLabel {
public:
    explicit TPathLabel(TComponent* AOwner);

    // The lines the caption is shown as in the label's bounds and font.
    std::vector<AnsiString> ShownLines();

protected:
    void Paint() override;
    void TextChanged() override;
};
