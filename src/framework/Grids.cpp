/*
 * Keeps the grid's texts in FCells and mirrors them into a Qt table widget. FCells is the source:
 * SetCells stores a text and ShowCell copies it to the table, while a change of the counts or
 * fixed titles goes through Resize, which fits both to the new size and shows every cell again.
 * Cell methods take column before row, but FCells and the Qt table are indexed by row first.
 */
#include "framework/Grids.h"

#include "framework/Color.h"
#include "framework/QtText.h"

#include <QApplication>
#include <QHeaderView>
#include <QTableWidget>

#include <algorithm>

KV_PUBLISHED(TStringGrid) {
    KV_PROPERTY(ColCount).Default(5);
    KV_PROPERTY(RowCount).Default(5);
    KV_PROPERTY(FixedCols).Default(1);
    KV_PROPERTY(FixedRows).Default(1);
    KV_PROPERTY(DefaultColWidth).Default(64);
    KV_PROPERTY(DefaultRowHeight).Default(24);
}

TStringGrid::TStringGrid(TComponent* AOwner) : TWinControl(AOwner, new QTableWidget) {
    SetTabStop(true);
    SetColor(clWindow);
    SetBounds(0, 0, 320, 120);
    Table()->horizontalHeader()->hide();
    Table()->verticalHeader()->hide();
    Table()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    RegisterWidget(Table()->viewport());
    Resize();
}

QTableWidget* TStringGrid::Table() const {
    // The cast relies on the constructor having handed a QTableWidget to the base class.
    return static_cast<QTableWidget*>(Widget());
}

void TStringGrid::SetColCount(int Value) {
    FColCount = std::max(Value, 1);
    // At least one column stays unfixed: going from 5 columns to 1 with one fixed gives min(1, 0)
    // = 0 fixed columns.
    FFixedCols = std::min(FFixedCols, FColCount - 1);
    Resize();
}

void TStringGrid::SetRowCount(int Value) {
    FRowCount = std::max(Value, 1);
    FFixedRows = std::min(FFixedRows, FRowCount - 1);
    Resize();
}

void TStringGrid::SetFixedCols(int Value) {
    FFixedCols = std::clamp(Value, 0, FColCount - 1);
    Resize();
}

void TStringGrid::SetFixedRows(int Value) {
    FFixedRows = std::clamp(Value, 0, FRowCount - 1);
    Resize();
}

void TStringGrid::SetDefaultColWidth(int Value) {
    FDefaultColWidth = Value;
    Table()->horizontalHeader()->setDefaultSectionSize(Value);
}

void TStringGrid::SetDefaultRowHeight(int Value) {
    FDefaultRowHeight = Value;
    Table()->verticalHeader()->setDefaultSectionSize(Value);
}

AnsiString TStringGrid::Cells(int ACol, int ARow) const {
    if (ARow < 0 || ARow >= FRowCount || ACol < 0 || ACol >= FColCount)
        return {};
    return FCells[ARow][ACol];
}

void TStringGrid::SetCells(int ACol, int ARow, const AnsiString& Value) {
    if (ARow < 0 || ARow >= FRowCount || ACol < 0 || ACol >= FColCount)
        return;
    FCells[ARow][ACol] = Value;
    ShowCell(ACol, ARow);
}

void TStringGrid::Resize() {
    // Texts inside the new size survive, new cells start empty and cells cut off lose their text.
    // FCells must be resized before the loop below, because ShowCell reads it.
    FCells.resize(FRowCount);
    for (auto& Row : FCells)
        Row.resize(FColCount);
    QTableWidget* T = Table();
    T->setRowCount(FRowCount);
    T->setColumnCount(FColCount);
    T->horizontalHeader()->setDefaultSectionSize(FDefaultColWidth);
    T->verticalHeader()->setDefaultSectionSize(FDefaultRowHeight);
    for (int Row = 0; Row < FRowCount; ++Row)
        for (int Col = 0; Col < FColCount; ++Col)
            ShowCell(Col, Row);
}

void TStringGrid::ShowCell(int ACol, int ARow) {
    QTableWidget* T = Table();
    QTableWidgetItem* Item = T->item(ARow, ACol);
    // The table starts without items, so one is made the first time a cell is shown; setItem gives
    // its ownership to the table.
    if (Item == nullptr) {
        Item = new QTableWidgetItem;
        T->setItem(ARow, ACol, Item);
    }
    Item->setText(AnsiToQString(FCells[ARow][ACol]));
    const bool Fixed = ACol < FFixedCols || ARow < FFixedRows;
    Item->setFlags(Fixed ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    Item->setBackground(Fixed ? QApplication::palette().button() : QBrush());
}
