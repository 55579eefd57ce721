// Brand colours for windows that do not take them from the personalisation: the brand name that the sibling
// program keeps in the settings store picks a column of a fixed table of 13 brands by 19 colour roles, and
// a control's Tag picks the row.
#pragma once

#include "framework/Color.h"
#include "framework/Component.h"

#include <cstdint>
#include <optional>

class TCustomForm;
class TControl;
class TWinControl;

class TVuxlPers : public TComponent {
    KV_CLASS(TVuxlPers, TComponent)
public:
    // Reads the brand (ReadBrand).
    explicit TVuxlPers(TComponent* AOwner);

    // Whether the sibling program's setup key exists for the current user.
    bool SetupKeyExists(const AnsiString& Program) const;
    // Sets the program-wide brand index from the settings store; 0 when nothing is stored.
    void ReadBrand();
    // Colours the form's controls by their Tags; answers the brand index.
    int ColourForm(TCustomForm* Form) const;
    // Scales the form to the screen width; answers the factor (0.8, 1.0 or 1.28).
    double ScaleForm(TCustomForm* Form) const;

    static int BrandIndex();
    // The brand index of a stored brand name (compared exactly); 0 for any other.
    static int BrandIndexOf(const AnsiString& Name);
    // The colour of a role (row 0 to 19) for the current brand; nothing for a row outside the table.
    static std::optional<TColor> Colour(int Row);
    static double ScaleFactorFor(int ScreenWidth);
};
