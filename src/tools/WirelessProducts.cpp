/*
 * Holds the fixed product table and two lookups for the window's lists. A position in the product
 * list is also the index into the table, and the row decides which sequence runs.
 * WirelessProductNote builds the text for a selection, while WirelessBaudOfItem turns a position
 * in the baud list into a baud index. Both test the item first, so a list without a selection, at
 * -1, is handled.
 */
#include "tools/WirelessProducts.h"

namespace {

using F = TWirelessFamily;

const char* const CableEquipment =
    "Attrezzatura richiesta: Cavo NK-030 cod.4730200058XX con relativo cavetto di alimentazione USB o PS/2.";
const char* const SimulatorEquipment = "Attrezzatura richiesta: Simulatore V618 con relative dotazioni.";

} // namespace

// Order matters: the item constants in the header are positions here, such as 8 for the single
// battery module, 11 for its kit and 17 for the last row. Moving a row means changing them too.
// Types 15 and 16 of row 11 are also written out as constants in the battery kit sequences.
const std::array<TWirelessProduct, WirelessProductCount> WirelessProducts{{
    {"NK-160", F::Single, 24, -1, "Descrizione: Programmazione modulo NK-160 tipo slave."},
    {"R-TOSVA", F::Single, 4, -1,
     "Descrizione: Programmazione modulo R-TOSVA tipo slave (richiede un modulo in versione 3.00 o "
     "superiore)."},
    {"V-ZEY", F::Single, 5, -1, "Descrizione: Programmazione modulo V-ZEY tipo slave."},
    {"GULVERAT", F::Single, 6, -1, "Descrizione: Programmazione modulo GULVERAT tipo slave."},
    {"ZQB 37", F::Single, 9, -1, "Descrizione: Programmazione modulo ZQB tipo slave."},
    {"QEDO-3500", F::Single, 8, -1, "Descrizione: Programmazione modulo QEDO-3500 tipo slave."},
    {"MODEM", F::Single, 10, -1, "Descrizione: Programmazione modulo MODEM tipo slave."},
    {"JVK-3540", F::Single, 3, -1, "Descrizione: Programmazione modulo JVK-3540 tipo slave."},
    {"BATTERY SOUND LEVEL METER MODULE", F::Single, 15, -1,
     "Descrizione: Programmazione MODULO BATTERIA FONOMETRO tipo slave."},
    {"ZAVNE-3500", F::Single, 7, -1, "Descrizione: Programmazione modulo ZAVNE-3500 tipo slave."},
    {"JXK", F::Single, 11, -1, "Descrizione: Programmazione modulo JXK tipo slave."},
    {"KIT DQ-160 SOUND LEVEL METER", F::BatteryKit, 15, 16,
     "Descrizione: Collegamento coppia moduli WIRELESS per sistema di comunicazione FONOMETRO."},
    {"KIT DQ-160 RPM COUNTER", F::PairedKit, 17, 18,
     "Descrizione: Collegamento coppia moduli WIRELESS per sistema di comunicazione RPM COUNTER."},
    {"KIT NK-27X", F::PairedKit, 13, 14, "Descrizione: Collegamento coppia moduli NK-160."},
    {"GENERIC PAIRED MODULES", F::PairedKit, 19, 20,
     "Descrizione: Collegamento coppia moduli WIRELESS per sistema di comunicazione generico configurabile."},
    {"KIT WKZ-380 BLUE", F::PairedKit, 21, 22,
     "Descrizione: Collegamento fra WKZ-380 BLUE e modulo WIRELESS."},
    {"NK-160 MASTER", F::Master, -1, 0, "Descrizione: Programmazione modulo NK-160 tipo master."},
    {"NK-160 WKZ380EVO (PC)", F::Master, -1, 1, "Descrizione: Programmazione modulo NK-160 tipo master."},
}};

AnsiString WirelessProductNote(int Item) {
    if (Item < 0 || Item >= WirelessProductCount)
        return "";
    // Only item 8 gets the simulator line; the battery kit at 11 gets the cable line.
    return AnsiString(WirelessProducts[std::size_t(Item)].Description) + "\r\n" +
           (Item == WirelessSimulatorItem ? SimulatorEquipment : CableEquipment);
}

bool WirelessBaudOfItem(int Item, std::uint8_t& Index) {
    // The indices have gaps, so the position can't serve as the index: item 2 gives 7 and item 3
    // gives 9.
    static constexpr std::array<std::uint8_t, 7> Indices{5, 6, 7, 9, 10, 12, 13};
    if (Item < 0 || Item >= int(Indices.size()))
        return false;
    Index = Indices[std::size_t(Item)];
    return true;
}
