/*
 * Keeps the screen as one flat array of cells and the tab stops as one flag per column. Columns
 * and rows count from 1 and are turned into indexes from 0 here. Init sets the size that the other
 * methods check against.
 */
#include "ComFunWin/SerialTermBuffer.h"

#include <algorithm>

void TSerialTermBuffer::Init(int Columns, int Rows) {
    FColumns = std::max(Columns, 0);
    FRows = std::max(Rows, 0);
    FCells.assign(std::size_t(FColumns * FRows), TSerialTermChar{});
    FTabs.assign(std::size_t(FColumns), 0);
    // With 80 columns the last stop is 73, as 81 is outside.
    for (int column = 1; column <= FColumns; column += 8)
        FTabs[std::size_t(column - 1)] = 1;
}

bool TSerialTermBuffer::Inside(int Column, int Row) const {
    return Column >= 1 && Column <= FColumns && Row >= 1 && Row <= FRows;
}

// On 80 columns, column 3 of row 2 is index 82.
void TSerialTermBuffer::SetChar(int Column, int Row, const TSerialTermChar& Cell) {
    if (Inside(Column, Row))
        FCells[std::size_t((Row - 1) * FColumns + Column - 1)] = Cell;
}

TSerialTermChar TSerialTermBuffer::GetChar(int Column, int Row) const {
    return Inside(Column, Row) ? FCells[std::size_t((Row - 1) * FColumns + Column - 1)] : TSerialTermChar{};
}

void TSerialTermBuffer::ScrollDown() {
    if (FRows == 0)
        return;
    // The ranges overlap and the target lies later, so the copy must run from the end. The old
    // last row is lost.
    std::move_backward(FCells.begin(), FCells.end() - FColumns, FCells.end());
    EraseLine(1);
}

void TSerialTermBuffer::ScrollUp() {
    if (FRows == 0)
        return;
    std::move(FCells.begin() + FColumns, FCells.end(), FCells.begin());
    EraseLine(FRows);
}

void TSerialTermBuffer::EraseLine(int Row, int FromColumn) {
    if (Row < 1 || Row > FRows)
        return;
    auto* cells = RowCells(Row);
    // FromColumn 5 keeps the first four cells; past the last column nothing is erased.
    std::fill(cells + std::clamp(FromColumn - 1, 0, FColumns), cells + FColumns, TSerialTermChar{});
}

void TSerialTermBuffer::EraseScreen(int FromColumn, int FromRow) {
    EraseLine(FromRow, FromColumn);
    // With FromRow below 1 the call above does nothing and this loop empties the whole screen.
    for (int row = std::max(FromRow + 1, 1); row <= FRows; ++row)
        EraseLine(row);
}

bool TSerialTermBuffer::GetTab(int Column) const {
    return Column >= 1 && Column <= FColumns && FTabs[std::size_t(Column - 1)];
}

void TSerialTermBuffer::SetTab(int Column, bool On) {
    if (Column >= 1 && Column <= FColumns)
        FTabs[std::size_t(Column - 1)] = On;
}

// Column itself doesn't count: from 9 the next default stop is 17.
int TSerialTermBuffer::NextTab(int Column) const {
    for (int column = std::max(Column + 1, 1); column <= FColumns; ++column)
        if (FTabs[std::size_t(column - 1)])
            return column;
    return 0;
}

void TSerialTermBuffer::ClearAllTabs() {
    std::fill(FTabs.begin(), FTabs.end(), 0);
}

// A stored blank counts as a character; only Ch 0 is empty.
int TSerialTermBuffer::GetLineLength(int Row) const {
    for (int column = FColumns; column >= 1; --column)
        if (GetChar(column, Row).Ch != 0)
            return column;
    return 0;
}

int TSerialTermBuffer::GetLastLine() const {
    for (int row = FRows; row >= 1; --row)
        if (GetLineLength(row) > 0)
            return row;
    return 0;
}
