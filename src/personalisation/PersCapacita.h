// The table capacities of the personalisation; the two programs are built with different ones.
#pragma once

// Both constants below fill these fields by position, so a field added or moved here needs the
// same change in each list.
struct TPersCapacita {
    int Lingue;
    int PercorsiPerLingua;
    int Paesi;
    int LinguePerPaese;
    int Prodotti;
    int PaesiPerProdotto;
    int Marchi;
    int PaesiPerMarchio;
    int ProdottiPerMarchio;
    int PaesiPerProdottoMarchio;
    int SetupZipPack;
    int SetupFileAgg;
    int SetupCollegamenti;
    int CDApplicazioni;
    int CDPassword;
    int GeneralExeFileAgg;
};

inline constexpr TPersCapacita CapacitaKestrovane{40,  100, 50,  10,  100, 50, 40, 50,
                                                  100, 50,  500, 500, 100, 20, 20, 500};
// Only the country and product capacities differ from the set above: 99 countries against 50, 200
// products against 100.
inline constexpr TPersCapacita CapacitaSetup{40,  100, 99,  10,  200, 100, 40, 99,
                                             200, 99,  500, 500, 100, 20,  20, 500};
