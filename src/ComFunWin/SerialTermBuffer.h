// The cells of the serial terminal's screen, row by row from (1,1), and its tab stops, one per column.
#pragma once

#include "framework/Color.h"

#include <vector>

struct TSerialTermChar {
    char Ch = 0; // 0: empty
    TColor FrontColor = 0;
    TColor BackColor = 0;
    bool Underline = false;
};

class TSerialTermBuffer {
public:
    // Every cell empty, tab stops at columns 1, 9, 17 and every 8 columns on.
    void Init(int Columns, int Rows);
    int Columns() const { return FColumns; }
    int Rows() const { return FRows; }

    // Positions outside the screen are ignored (SetChar) or read as empty (GetChar).
    void SetChar(int Column, int Row, const TSerialTermChar& Cell);
    TSerialTermChar GetChar(int Column, int Row) const;
    // The rows move down (row 1 comes free) or up (the last row comes free); the free row is empty.
    void ScrollDown();
    void ScrollUp();
    // Empties Row from FromColumn to its end, and the screen from (FromColumn, FromRow) to its end.
    void EraseLine(int Row, int FromColumn = 1);
    void EraseScreen(int FromColumn = 1, int FromRow = 1);

    bool GetTab(int Column) const;
    void SetTab(int Column, bool On);
    // The first tab stop after Column; 0 when there is none.
    int NextTab(int Column) const;
    void ClearAllTabs();

    // The last column of Row holding a character (0: none); the last row with any.
    int GetLineLength(int Row) const;
    int GetLastLine() const;

private:
    bool Inside(int Column, int Row) const;
    TSerialTermChar* RowCells(int Row) { return &FCells[std::size_t((Row - 1) * FColumns)]; }

    int FColumns = 0;
    int FRows = 0;
    std::vector<TSerialTermChar> FCells;
    std::vector<unsigned char> FTabs;
};
