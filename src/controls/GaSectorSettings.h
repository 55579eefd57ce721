// Three coloured sectors on the per-mille display axis; bounds are inclusive and may overlap or leave gaps.
#pragma once

#include "controls/GaPersistent.h"
#include "framework/Color.h"

// Holds a colour and a bound pair for each sector, plus two offsets, and answers which colour
// belongs to a position. The numbered properties are views of one array, where sector 1 is element
// 0, and their setters go through the inherited Update. The setters here check neither range nor
// order, so bounds can be set one at a time in any sequence.
class TSectorSettings : public TGaPersistent {
    KV_CLASS(TSectorSettings, TGaPersistent)
public:
    struct TSector {
        TColor Color;
        int From;
        int To;
        // From == To gives a sector one step wide; From > To contains nothing.
        bool Contains(int PPT) const { return From <= PPT && PPT <= To; }
    };

    TColor Sector1Color() const { return FSectors[0].Color; }
    void SetSector1Color(TColor Value) { Update(FSectors[0].Color, Value); }
    TColor Sector2Color() const { return FSectors[1].Color; }
    void SetSector2Color(TColor Value) { Update(FSectors[1].Color, Value); }
    TColor Sector3Color() const { return FSectors[2].Color; }
    void SetSector3Color(TColor Value) { Update(FSectors[2].Color, Value); }
    int Sector1From() const { return FSectors[0].From; }
    void SetSector1From(int Value) { Update(FSectors[0].From, Value); }
    int Sector2From() const { return FSectors[1].From; }
    void SetSector2From(int Value) { Update(FSectors[1].From, Value); }
    int Sector3From() const { return FSectors[2].From; }
    void SetSector3From(int Value) { Update(FSectors[2].From, Value); }
    int Sector1To() const { return FSectors[0].To; }
    void SetSector1To(int Value) { Update(FSectors[0].To, Value); }
    int Sector2To() const { return FSectors[1].To; }
    void SetSector2To(int Value) { Update(FSectors[1].To, Value); }
    int Sector3To() const { return FSectors[2].To; }
    void SetSector3To(int Value) { Update(FSectors[2].To, Value); }
    int Offset() const { return FOffset; }
    void SetOffset(int Value) { Update(FOffset, Value); }
    int WidthOffset() const { return FWidthOffset; }
    void SetWidthOffset(int Value) { Update(FWidthOffset, Value); }

    // Sector 0 to 2.
    const TSector& Sector(int Index) const { return FSectors[Index]; }
    // The colour of the first sector that contains the PPT; false (Color untouched) when none does.
    bool CheckSectorColor(int PPT, TColor& Color) const;

protected:
    void AssignTo(TPersistent* Dest) override;

private:
    // Each From is one above the preceding To, so these bounds cover 0 to 1000 without a gap: 333
    // is yellow, 334 is green.
    TSector FSectors[3] = {{clYellow, 0, 333}, {clGreen, 334, 666}, {clRed, 667, 1000}};
    // Neither offset takes part in CheckSectorColor.
    int FOffset = 0;
    int FWidthOffset = 0;
};
