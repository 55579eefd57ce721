#include "setup/PathLabel.h"

#include "framework/Canvas.h"

#include <algorithm>

namespace {

const AnsiString Ellipsis = "\x85";

// Path in lines of MaxWidth, each line ending after a "/" where it can; a folder name wider than a line is
// cut where the line is full.
std::vector<AnsiString> BreakAfterSeparators(const AnsiString& Path, int MaxWidth,
                                             const std::function<int(const AnsiString&)>& Width) {
    std::vector<AnsiString> Lines;
    AnsiString Line;
    size_t Start = 0;
    while (Start < Path.size()) {
        const size_t Separator = Path.find('/', Start);
        const size_t End = Separator == AnsiString::npos ? Path.size() : Separator + 1;
        AnsiString Piece = Path.substr(Start, End - Start);
        Start = End;
        while (!Piece.empty()) {
            if (Width(Line + Piece) <= MaxWidth) {
                Line += Piece;
                break;
            }
            if (!Line.empty() && Width(Piece) <= MaxWidth) {
                Lines.push_back(Line);
                Line.clear();
                continue;
            }
            // A piece wider than a line fills this one and goes on in the next; a line holds a character
            // at least.
            size_t Fits = 0;
            while (Fits < Piece.size() && Width(Line + Piece.substr(0, Fits + 1)) <= MaxWidth)
                ++Fits;
            if (Fits == 0 && Line.empty())
                Fits = 1;
            Lines.push_back(Line + Piece.substr(0, Fits));
            Line.clear();
            Piece.erase(0, Fits);
        }
    }
    if (!Line.empty())
        Lines.push_back(Line);
    return Lines;
}

// Path without Count of its characters, taken from its middle but not from its last component while the
// rest can give them, with an ellipsis in their place.
AnsiString WithoutMiddle(const AnsiString& Path, size_t Count) {
    const size_t Size = Path.size();
    const size_t LastSeparator = Size < 2 ? AnsiString::npos : Path.rfind('/', Size - 2);
    const size_t LastStart = LastSeparator == AnsiString::npos ? Size : LastSeparator + 1;
    size_t End = std::min(std::min((Size + Count) / 2, Size), LastStart);
    End = std::max(End, Count);
    return Path.substr(0, End - Count) + Ellipsis + Path.substr(End);
}

} // namespace

std::vector<AnsiString> PathLines(const AnsiString& Path, int MaxWidth, int MaxLines,
                                  const std::function<int(const AnsiString&)>& Width) {
    const size_t Room = size_t(std::max(MaxLines, 1));
    std::vector<AnsiString> Lines = BreakAfterSeparators(Path, MaxWidth, Width);
    if (Lines.size() <= Room)
        return Lines;
    // The fewest characters left out that make the rest fit.
    size_t Low = 1, High = Path.size();
    while (Low < High) {
        const size_t Count = (Low + High) / 2;
        if (BreakAfterSeparators(WithoutMiddle(Path, Count), MaxWidth, Width).size() <= Room)
            High = Count;
        else
            Low = Count + 1;
    }
    Lines = BreakAfterSeparators(WithoutMiddle(Path, Low), MaxWidth, Width);
    Lines.resize(std::min(Lines.size(), Room));
    return Lines;
}

TPathLabel::TPathLabel(TComponent* AOwner) : TLabel(AOwner) {
    SetShowHint(true);
}

std::vector<AnsiString> TPathLabel::ShownLines() {
    TCanvas* C = Canvas();
    C->SetFont(Font());
    const int LineHeight = std::max(C->TextHeight("Ag"), 1);
    return PathLines(Caption(), ClientWidth(), ClientHeight() / LineHeight,
                     [C](const AnsiString& Text) { return C->TextWidth(Text); });
}

void TPathLabel::Paint() {
    TCanvas* C = Canvas();
    if (!Transparent()) {
        C->Brush()->SetColor(Color());
        C->Brush()->SetStyle(bsSolid);
        C->FillRect(ClientRect());
    }
    const std::vector<AnsiString> Lines = ShownLines();
    C->Brush()->SetStyle(bsClear);
    if (!Enabled())
        C->Font()->SetColor(clGrayText);
    const int LineHeight = C->TextHeight("Ag");
    const int Free = ClientHeight() - LineHeight * int(Lines.size());
    int Top = Layout() == tlTop ? 0 : Layout() == tlCenter ? Free / 2 : Free;
    for (const AnsiString& Line : Lines) {
        const int Spare = ClientWidth() - C->TextWidth(Line);
        const int Left = Alignment() == taLeftJustify ? 0 : Alignment() == taCenter ? Spare / 2 : Spare;
        C->TextOut(Left, Top, Line);
        Top += LineHeight;
    }
}

void TPathLabel::TextChanged() {
    TLabel::TextChanged();
    SetHint(Caption());
}
