/*
 * Each change is made in the string list first and reported to the view afterwards, so a change
 * that raises an exception never reaches the widget; clearing and sorting ask for a full reset
 * instead.
 */
#include "framework/ListItems.h"

int TListItems::Add(const AnsiString& S) {
    const int Before = Count();
    const int Index = TStringList::Add(S);
    if (Count() > Before) { // a sorted list may ignore a duplicate
        FView.Inserted(Index, S);
    }
    return Index;
}

void TListItems::Insert(int Index, const AnsiString& S) {
    TStringList::Insert(Index, S);
    FView.Inserted(Index, S);
}

void TListItems::Put(int Index, const AnsiString& S) {
    TStringList::Put(Index, S);
    FView.Replaced(Index, S);
}

void TListItems::Delete(int Index) {
    TStringList::Delete(Index);
    FView.Deleted(Index);
}

void TListItems::Clear() {
    TStringList::Clear();
    FView.Reset();
}

void TListItems::Sort() {
    TStringList::Sort();
    FView.Reset();
}
