// The terminal's view: cell metrics from the font, the part of the screen that fits, the scroll bars, and
// painting.
#include "ComFunWin/SerialTerminal.h"

#include "framework/Brush.h"
#include "framework/Pen.h"

#include <algorithm>

namespace {

// The vertical bar's width and the horizontal bar's height in pixels; Arrange, CellArea and the
// corner square in Paint all have to use the same value.
constexpr int BarThickness = 17;

} // namespace

// Measures the font into the cell size that Arrange and the painting methods work with, then lays
// out again, since a new cell size changes how much of the screen fits.
void TCustomSerialTerminal::FontChanged() {
    TCustomControl::FontChanged();
    // Cells need a fixed-pitch face without underline; anything else gives way to the terminal's own.
    TFontStyles style = Font()->Style();
    // Underline belongs to single cells: PaintCells switches it on and off for each run, so the
    // control's own font goes without it.
    if (style.Contains(fsUnderline)) {
        style.Exclude(fsUnderline);
        Font()->SetStyle(style);
    }
    Canvas()->SetFont(Font());
    // A narrow and a wide letter of equal width are the test for fixed pitch. The name check ends
    // the recursion: should Fixedsys itself measure unevenly, it is accepted instead of being set
    // again.
    if (Canvas()->TextWidth("i") != Canvas()->TextWidth("W") && Font()->Name() != "Fixedsys") {
        Font()->SetName("Fixedsys");
        return; // the change comes back here
    }
    // At least one pixel each, because Arrange and PaintCells divide by these.
    FCharWidth = std::max(Canvas()->TextWidth("W"), 1);
    FCharHeight = std::max(Canvas()->TextHeight("W"), 1);
    FScreen.FontColor = Font()->Color();
    Arrange();
    Invalidate();
}

void TCustomSerialTerminal::ColorChanged() {
    TCustomControl::ColorChanged();
    FScreen.BackColor = Color();
    Invalidate();
}

void TCustomSerialTerminal::BoundsChanged() {
    TCustomControl::BoundsChanged();
    Arrange();
}

// The room left for cells inside the border and beside the bars. It goes by the bars' Visible
// state, so Arrange must have set that first. With a client width of 660, a border of 2 and the
// vertical bar shown, the cells run from x = 2 to 658 - 17 = 641.
TRect TCustomSerialTerminal::CellArea() const {
    const int border = BorderWidth();
    TRect area = Rect(border, border, ClientWidth() - border, ClientHeight() - border);
    if (FVertBar->Visible())
        area.Right -= BarThickness;
    if (FHorzBar->Visible())
        area.Bottom -= BarThickness;
    return area;
}

void TCustomSerialTerminal::Arrange() {
    // There is no layout while a bar pointer is null; FSizing turns away the nested calls that the
    // auto-size step below sets off through BoundsChanged.
    if (!FHorzBar || !FVertBar || FSizing)
        return;
    if (FAutoSize) {
        // Every cell fits, so no bar is needed; the size change comes back here once.
        FSizing = true;
        SetClientWidth(Columns() * FCharWidth + 2 * BorderWidth());
        SetClientHeight(Rows() * FCharHeight + 2 * BorderWidth());
        FSizing = false;
    }
    const int border = BorderWidth();
    const int width = ClientWidth() - 2 * border;
    const int height = ClientHeight() - 2 * border;
    const bool horzAllowed = FScrollBars == ssHorizontal || FScrollBars == ssBoth;
    const bool vertAllowed = FScrollBars == ssVertical || FScrollBars == ssBoth;
    // One bar takes room from the other direction, which may call for the other bar too.
    bool horz = false, vert = false;
    // Take 80 x 24 cells of 8 x 16 pixels in a space of 640 x 380. Pass one finds the width just
    // enough, but 384 > 380 sets vert; pass two has only 623 pixels of width left and sets horz
    // too. A third pass could change nothing more.
    for (int pass = 0; pass < 2; ++pass) {
        horz = horzAllowed && Columns() * FCharWidth > width - (vert ? BarThickness : 0);
        vert = vertAllowed && Rows() * FCharHeight > height - (horz ? BarThickness : 0);
    }
    // Counts whole cells, and at least one even when the control is smaller than a cell. With the
    // 623 pixels from above, 77 columns fit, maxColumn is 3 and FTopColumn may be 1 to 4.
    const int shownColumns = std::max((width - (vert ? BarThickness : 0)) / FCharWidth, 1);
    const int shownRows = std::max((height - (horz ? BarThickness : 0)) / FCharHeight, 1);
    const int maxColumn = std::max(Columns() - shownColumns, 0);
    const int maxRow = std::max(Rows() - shownRows, 0);
    // After the view grows or the screen shrinks, the old top cell can lie beyond the last useful
    // position; the clamp pulls it back.
    FTopColumn = std::clamp(FTopColumn, 1, maxColumn + 1);
    FTopRow = std::clamp(FTopRow, 1, maxRow + 1);
    FHorzBar->SetVisible(horz);
    FVertBar->SetVisible(vert);
    FHorzBar->SetBounds(border, ClientHeight() - border - BarThickness, width - (vert ? BarThickness : 0),
                        BarThickness);
    FVertBar->SetBounds(ClientWidth() - border - BarThickness, border, BarThickness,
                        height - (horz ? BarThickness : 0));
    FHorzBar->SetPageSize(shownColumns);
    // The bars count from 0 and the cells from 1, so a position is the number of columns or rows
    // hidden before the view.
    FHorzBar->SetParams(FTopColumn - 1, 0, maxColumn);
    FVertBar->SetPageSize(shownRows);
    FVertBar->SetParams(FTopRow - 1, 0, maxRow);
}

void TCustomSerialTerminal::Paint() {
    TCanvas& canvas = *Canvas();
    canvas.Brush()->SetStyle(bsSolid);
    canvas.Brush()->SetColor(Color());
    canvas.FillRect(ClientRect());
    if (FBorderStyle != bsNone) {
        // A sunken client edge: two lines dark at the top and left, light at the bottom and right.
        const int w = ClientWidth(), h = ClientHeight();
        const struct {
            int Inset;
            TColor TopLeft, BottomRight;
        } edges[] = {{0, clBtnShadow, clBtnHighlight}, {1, cl3DDkShadow, clBtnFace}};
        for (const auto& e : edges) {
            canvas.Pen()->SetColor(e.TopLeft);
            canvas.Polyline({{e.Inset, h - 1 - e.Inset}, {e.Inset, e.Inset}, {w - 1 - e.Inset, e.Inset}});
            canvas.Pen()->SetColor(e.BottomRight);
            canvas.Polyline({{e.Inset, h - 1 - e.Inset},
                             {w - 1 - e.Inset, h - 1 - e.Inset},
                             {w - 1 - e.Inset, e.Inset - 1}});
        }
    }
    if (FHorzBar->Visible() && FVertBar->Visible()) {
        canvas.Brush()->SetColor(clBtnFace);
        const TRect area = CellArea();
        canvas.FillRect(Rect(area.Right, area.Bottom, area.Right + BarThickness, area.Bottom + BarThickness));
    }
    // PaintCells also draws cells cut off at the right and bottom, and the caret may lie outside
    // the view; the clip keeps both off the border and the bars.
    canvas.SaveState();
    canvas.IntersectClipRect(CellArea());
    if (ComponentState().Contains(csDesigning)) {
        PaintDesignCaption(canvas);
    } else {
        PaintCells(canvas);
        PaintCaret(canvas);
    }
    canvas.RestoreState();
}

// In a form designer: the first two rows inverted, holding the control's name, the second time in AltColor.
void TCustomSerialTerminal::PaintDesignCaption(TCanvas& canvas) {
    const TRect area = CellArea();
    const AnsiString caption = Name().empty() ? AnsiString("Serial terminal") : Name() + " (serial terminal)";
    canvas.SetFont(Font());
    canvas.Brush()->SetColor(Font()->Color());
    for (int row = 0; row < 2; ++row) {
        canvas.FillRect(
            Rect(area.Left, area.Top + row * FCharHeight, area.Right, area.Top + (row + 1) * FCharHeight));
        canvas.Font()->SetColor(row == 0 ? Color() : AltColor());
        canvas.TextOut(area.Left, area.Top + row * FCharHeight, caption);
    }
}

void TCustomSerialTerminal::PaintCells(TCanvas& canvas) {
    const TRect area = CellArea();
    const auto& buffer = FScreen.Buffer();
    canvas.SetFont(Font());
    // Includes a row that is only partly visible: 363 pixels at 16 per row hold 22 whole rows, so
    // from row 1 the loop runs to row 23, but not past Rows().
    const int lastRow = std::min(Rows(), FTopRow + (area.Bottom - area.Top) / FCharHeight);
    const int lastColumn = std::min(Columns(), FTopColumn + (area.Right - area.Left) / FCharWidth);
    for (int row = FTopRow; row <= lastRow; ++row) {
        const int y = area.Top + (row - FTopRow) * FCharHeight;
        // Runs of cells with the same look go out as one text.
        for (int column = FTopColumn; column <= lastColumn;) {
            const TSerialTermChar first = buffer.GetChar(column, row);
            if (first.Ch == 0) {
                ++column;
                continue;
            }
            AnsiString run;
            const int start = column;
            for (; column <= lastColumn; ++column) {
                const TSerialTermChar cell = buffer.GetChar(column, row);
                if (cell.Ch == 0 || cell.FrontColor != first.FrontColor ||
                    cell.BackColor != first.BackColor || cell.Underline != first.Underline)
                    break;
                run += cell.Ch;
            }
            TFontStyles style = canvas.Font()->Style();
            first.Underline ? style.Include(fsUnderline) : style.Exclude(fsUnderline);
            canvas.Font()->SetStyle(style);
            canvas.Font()->SetColor(first.FrontColor);
            canvas.Brush()->SetColor(first.BackColor);
            // Only the run's start is placed by cell; the characters after it meet their columns
            // because the font is fixed-pitch.
            canvas.TextOut(area.Left + (start - FTopColumn) * FCharWidth, y, run);
        }
    }
}

void TCustomSerialTerminal::PaintCaret(TCanvas& canvas) {
    if (!FHasFocus || FCaret == tcNone)
        return;
    const TRect area = CellArea();
    const int x = area.Left + (FScreen.CaretX() - FTopColumn) * FCharWidth;
    const int y = area.Top + (FScreen.CaretY() - FTopRow) * FCharHeight;
    // An underline caret takes an eighth of the cell, at its bottom: of 16 pixel lines, the last
    // two.
    const int height = FCaret == tcBlock ? FCharHeight : std::max(FCharHeight / 8, 1);
    canvas.Brush()->SetColor(Font()->Color());
    canvas.FillRect(Rect(x, y + FCharHeight - height, x + FCharWidth, y + FCharHeight));
    // The character under a block caret shows through in the background colour.
    const TSerialTermChar cell = FScreen.Buffer().GetChar(FScreen.CaretX(), FScreen.CaretY());
    if (FCaret == tcBlock && cell.Ch != 0) {
        canvas.Brush()->SetStyle(bsClear);
        canvas.Font()->SetColor(Color());
        canvas.TextOut(x, y, AnsiString(1, cell.Ch));
        canvas.Brush()->SetStyle(bsSolid);
    }
}
