/*
 * Measures the texts of a form's visible controls and lists those that need more room than their
 * control has. TextsCutOff picks the room and the wrapping rule by control type and passes them,
 * with the caption, to FitsIn, which splits the text at its line breaks and counts the lines.
 * Combo boxes are judged apart, by the width of the chosen item. Controls of other types are
 * passed over.
 */
#include "programming/TextsCutOff.h"

#include "controls/ColorBitBtn.h"
#include "framework/Bitmap.h"
#include "framework/Canvas.h"
#include "framework/ExtCtrls.h"
#include "framework/StdCtrls.h"

#include <sstream>

namespace kvtest {

namespace {

constexpr int ComboArrowRoom = 28;

AnsiString WithoutAccelerator(const AnsiString& Text) {
    AnsiString Out;
    // An ampersand stays when another follows it: "&Save" becomes "Save", and "A && B" becomes "A
    // & B".
    for (std::size_t I = 0; I < Text.size(); ++I)
        if (Text[I] != '&' || (I + 1 < Text.size() && Text[I + 1] == '&'))
            Out += Text[I];
    return Out;
}

// Lines of Text wrapped at Width, as a word-wrapping label breaks them.
int WrappedLines(TCanvas* Canvas, const AnsiString& Text, int Width) {
    std::istringstream Words(Text);
    std::string Word;
    AnsiString Line;
    int Lines = 1;
    while (Words >> Word) {
        const AnsiString Longer = Line.empty() ? Word : Line + " " + Word;
        // The check for an empty line lets a word wider than Width take a line of its own instead
        // of counting a blank line before it.
        if (!Line.empty() && Canvas->TextWidth(Longer) > Width) {
            ++Lines;
            Line = Word;
        } else {
            Line = Longer;
        }
    }
    return Lines;
}

// The text's lines as its line breaks give them.
std::vector<AnsiString> Paragraphs(const AnsiString& Text) {
    std::vector<AnsiString> Lines;
    std::istringstream In(Text);
    for (std::string Line; std::getline(In, Line);)
        Lines.push_back(Line);
    return Lines;
}

// Whether the text shows whole in a room Width wide and Height high: each of its lines, wrapped or not, and
// all of them one under another when there is more than one.
bool FitsIn(TCanvas* Canvas, const AnsiString& Text, int Width, int Height, bool Wraps) {
    int Lines = 0;
    for (const AnsiString& Line : Paragraphs(Text)) {
        if (Wraps)
            Lines += WrappedLines(Canvas, Line, Width);
        else if (Canvas->TextWidth(Line) > Width)
            return false;
        else
            ++Lines;
    }
    // A single unwrapped line is judged by its width alone. Otherwise the height decides: three
    // lines of 15 pixels need a height of 45.
    return (Lines <= 1 && !Wraps) || Lines * Canvas->TextHeight("Ag") <= Height;
}

} // namespace

std::vector<std::string> TextsCutOff(TComponent* Form) {
    std::vector<std::string> Cut;
    TBitmap Measure;
    Measure.SetSize(4, 4);
    TCanvas* Canvas = Measure.Canvas();
    for (int I = 0; I < Form->ComponentCount(); ++I) {
        auto* Control = dynamic_cast<TControl*>(Form->Components(I));
        if (!Control || !Control->Visible())
            continue;
        // Handled before the caption test, because what a combo box shows is its Text.
        if (auto* Combo = dynamic_cast<TComboBox*>(Control)) {
            // The chosen item beside the drop-down arrow.
            Canvas->Font()->Assign(Combo->Font());
            if (Canvas->TextWidth(Combo->Text()) > Combo->Width() - ComboArrowRoom)
                Cut.push_back(std::string(Combo->Name()) + ": " + std::string(Combo->Text()));
            continue;
        }
        if (Control->Caption().empty())
            continue;
        const AnsiString Text = WithoutAccelerator(Control->Caption());
        Canvas->Font()->Assign(Control->Font());
        int Room = Control->Width();
        bool Wraps = false;
        if (auto* Label = dynamic_cast<TLabel*>(Control)) {
            // An auto-sized label takes its size from its text, so there is no fixed room to
            // compare with.
            if (Label->AutoSize())
                continue;
            Wraps = Label->WordWrap();
        } else if (auto* Button = dynamic_cast<TColorBitBtn*>(Control)) {
            // The glyph bitmap holds its images side by side. A 64-pixel bitmap with two glyphs
            // counts as 32, and with a spacing of 4 the room shrinks by 8 + 32 + 4 = 44. The lower
            // bound of 1 prevents a division by zero.
            const int Glyph =
                Button->Glyph() ? Button->Glyph()->Width() / std::max(Button->NumGlyphs(), 1) : 0;
            Room -= 8 + (Glyph ? Glyph + Button->Spacing() : 0);
        } else if (!dynamic_cast<TButton*>(Control) && !dynamic_cast<TGroupBox*>(Control) &&
                   !dynamic_cast<TRadioGroup*>(Control)) {
            continue;
        } else {
            Room -= 16;
        }
        if (!FitsIn(Canvas, Text, Room, Control->Height(), Wraps))
            Cut.push_back(std::string(Control->Name()) + ": " + std::string(Text));
    }
    return Cut;
}

} // namespace kvtest
