// The serial ports of the machine by their port names.
#pragma once

class TStrings;

// Replaces Strings with the port names of the serial map, once the serial devices present have been numbered,
// sorted without regard to case. A device unplugged since it was numbered keeps its entry. A store that
// cannot be read raises ESerialPort code 23 and leaves Strings as it was.
void EnumSerialPorts(TStrings* Strings);
