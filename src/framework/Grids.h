// The string grid: a table of texts whose first columns and rows may be fixed titles.
#pragma once

#include "framework/Controls.h"
#include "rtl/Strings.h"

#include <vector>

class QTableWidget;

class TStringGrid : public TWinControl {
    KV_CLASS(TStringGrid, TWinControl)
public:
    explicit TStringGrid(TComponent* AOwner);

    int ColCount() const { return FColCount; }
    void SetColCount(int Value);
    int RowCount() const { return FRowCount; }
    void SetRowCount(int Value);
    // The leading columns and rows that hold titles: drawn as buttons, never selected.
    int FixedCols() const { return FFixedCols; }
    void SetFixedCols(int Value);
    int FixedRows() const { return FFixedRows; }
    void SetFixedRows(int Value);
    int DefaultColWidth() const { return FDefaultColWidth; }
    void SetDefaultColWidth(int Value);
    int DefaultRowHeight() const { return FDefaultRowHeight; }
    void SetDefaultRowHeight(int Value);

    // A cell outside the grid reads empty, and writing one changes nothing.
    AnsiString Cells(int ACol, int ARow) const;
    void SetCells(int ACol, int ARow, const AnsiString& Value);

protected:
    bool GreyedWhenDisabled() const override { return true; }

private:
    QTableWidget* Table() const;
    void Resize();
    void ShowCell(int ACol, int ARow);

    int FColCount = 5;
    int FRowCount = 5;
    int FFixedCols = 1;
    int FFixedRows = 1;
    int FDefaultColWidth = 64;
    int FDefaultRowHeight = 24;
    std::vector<std::vector<AnsiString>> FCells; // by row, then column
};
