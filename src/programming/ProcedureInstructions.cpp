// The connection instructions shown before a device is touched.
#include "programming/ProgrammingProcedure.h"

namespace {

const TInstructionStep KitIntro{9, " You need the programming kit ... "};
const TInstructionStep SerialBetween{13, "...connect the serial cable (4) beetween the device and the PC..."};
const TInstructionStep KeyTemperature{15, "Insert the programming key (6) into the temperature connector..."};

// The order of the list is the order in which the steps are passed to the window. Sets D and F
// have the same texts and differ only in the number of the last step, 4 against 3, so they cannot
// be merged without changing that number.
std::vector<TInstructionStep> InstructionSet(char set) {
    switch (set) {
    case 'A':
        return {KitIntro,
                {11, "Connect the serial cable (2) to the PC.."},
                {10, "..and to the power source (1) with the CPC connector.. "},
                {11, "..press OK and connect the serial cable (2) to the device to turn it on."}};
    case 'C':
        return {KitIntro,
                {12, "Connect the cable (3) to the PC with the BD9 connector.. "},
                {10, " ..and to the power source (1) with the CPC connector.. "},
                {14, "..insert the programming adapter (5) beetween the DB15 and the device; turn it on"}};
    case 'D':
        return {KitIntro, KeyTemperature, SerialBetween, {4, "...turn the device on and press OK"}};
    case 'E':
        return {{16, "You need the programming cable..."},
                {17, "...connect the serial cable to the device..."},
                {18, "...connect the programming cable beetween the 12Vdc power supply and the device..."},
                {18, "...connect the 12Vdc power supply on the mains 230 Vac"}};
    case 'F':
        return {KitIntro, KeyTemperature, SerialBetween, {3, "...turn the device on and press OK"}};
    case 'G':
        return {KitIntro,
                {15, "Insert the programming key (6) into the AUX connector..."},
                SerialBetween,
                {5, "...turn the device on and press OK"}};
    // As in set A, the operator presses OK before the device gets power, so the routine is already
    // running when it starts up. Sets D, F and G have it turned on before OK.
    case 'H':
        return {KitIntro,
                {13, "Connect the serial cable (4) between the device and the PC..."},
                {6, "...then press OK and turn the device on."}};
    default:
        return {};
    }
}

} // namespace

// A letter without a case, such as 'B', gives an empty list that is still handed to the window, so
// a new letter in Dispatch needs its own case above.
bool ProgrammingProcedure::ShowInstructionSet(char set) {
    return frmMain->ShowInstructions(InstructionSet(set));
}
