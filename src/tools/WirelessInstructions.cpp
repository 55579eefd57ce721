/*
 * Builds the illustrated steps that tell the operator what to connect or exchange.
 * WirelessInstructionSet picks a list by number, and Step joins a translated fragment, a port name
 * and an ending into one sentence. Nothing is stored, so each call builds its list anew in the
 * language then in use.
 */
#include "tools/WirelessInstructions.h"

#include "localisation/LxDictionary.h"

namespace {

const char* const NeedCable = "You need the programming cable NK-030...";
// The blank at the end separates the port name, which Step appends directly.
const char* const Module2To = "...and connect the Blue Tooth module 2 to port ";

// After is not translated here, so an ending with words must come in already translated.
TWirelessInstruction Step(std::uint8_t Picture, const char* Fragment, const AnsiString& Port = "",
                          const AnsiString& After = "") {
    return {Picture, Translate(Fragment) + Port + After};
}

} // namespace

std::vector<TWirelessInstruction> WirelessInstructionSet(int Kind, const AnsiString& Port1,
                                                         const AnsiString& Port2) {
    // Kinds 0, 1, 6 and 7 use only Port1, 3 and 5 only Port2, and 2, 4 and 8 both; the port a kind
    // does not use may be empty.
    switch (Kind) {
    case 0:
        return {Step(19, NeedCable), Step(20, "...connect the Blue Tooth module to port ", Port1)};
    case 1:
        return {Step(19, NeedCable), Step(22, "...connect the Blue Tooth module 1 to port ", Port1)};
    case 2:
        return {Step(23, "Disconnect the Blue Tooth module 1 from port ", Port1, "..."),
                Step(24, Module2To, Port2)};
    case 3:
        return {Step(24, "Connect the Blue Tooth module 2 to port ", Port2)};
    case 4:
        return {Step(25, "Connect the battery module (1) to port ", Port1,
                     Translate(" by the V618 simulator...")),
                Step(24, Module2To, Port2)};
    case 5:
        return {Step(19, NeedCable), Step(21, "...disconnect all Blue Tooth modules..."),
                Step(26, "...turn ON the battery module (1)..."), Step(24, Module2To, Port2)};
    case 6:
        return {
            Step(25, "Connect the battery module to port ", Port1, Translate(" by the V618 simulator..."))};
    case 7:
        return {Step(19, "You need the programming cables HJ-030 and NK-030..."),
                Step(27, "...connect the WKZ-380 BLUE (1) to port ", Port1, Translate(" by HJ-030...")),
                Step(27, "...press the 'OK' button then turn the WKZ-380 BLUE ON")};
    case 8:
        return {Step(28, "Disconnect the WKZ-380 BLUE (1) from port ", Port1, "..."),
                Step(24, Module2To, Port2)};
    default:
        return {};
    }
}
