/*
 * Stores a form's left and top as eight bytes in the registry and moves the form back there on
 * loading. Both directions pass the point through OnScreen, so a position saved on a larger screen
 * is adjusted to the current one.
 */
#include "controls/GaFormPos.h"

#include "controls/GaLibrary.h"
#include "framework/Forms.h"

#include <cstdint>
#include <cstring>

namespace {

// A negative coordinate becomes 0; a form reaching past the screen's right or bottom edge moves back in.
TPoint OnScreen(TCustomForm* Form, int Left, int Top) {
    Left = Left < 0 ? 0 : Left;
    Top = Top < 0 ? 0 : Top;
    // A form 400 wide at Left 1700 on a screen of 1920 moves to 1520.
    if (Screen->Width() < Form->Width() + Left)
        Left = Screen->Width() - Form->Width();
    if (Screen->Height() < Form->Height() + Top)
        Top = Screen->Height() - Form->Height();
    return Point(Left, Top);
}

AnsiString KeyOf(TCustomForm* Form) {
    return AnsiString(GaugeKeyPath) + Form->ClassName();
}

} // namespace

void GaSaveFormPos(TCustomForm* Form) {
    const TPoint P = OnScreen(Form, Form->Left(), Form->Top());
    uint8_t Data[8];
    const int32_t Values[2] = {P.X, P.Y};
    // Each coordinate takes four bytes, lowest first, whatever the machine's byte order: 300 is
    // stored as 44, 1, 0, 0. GaLoadFormPos must put them together in the same order.
    for (int I = 0; I < 2; ++I)
        for (int B = 0; B < 4; ++B)
            Data[4 * I + B] = uint8_t(uint32_t(Values[I]) >> (8 * B));
    TRegistry Registry;
    Registry.SetRootKey(GaugeRootKey);
    if (Registry.OpenKey(KeyOf(Form), true))
        Registry.WriteBinaryData("Position", Data, sizeof Data);
}

void GaLoadFormPos(TCustomForm* Form) {
    int Left = Form->Left();
    int Top = Form->Top();
    TRegistry Registry;
    Registry.SetRootKey(GaugeRootKey);
    if (Registry.OpenKeyReadOnly(KeyOf(Form)) && Registry.ValueExists("Position")) {
        uint8_t Data[8] = {};
        // A value of another length is ignored and the form's present position stays in use.
        if (Registry.ReadBinaryData("Position", Data, sizeof Data) == sizeof Data) {
            auto Value = [&Data](int I) {
                return int32_t(uint32_t(Data[4 * I]) | uint32_t(Data[4 * I + 1]) << 8 |
                               uint32_t(Data[4 * I + 2]) << 16 | uint32_t(Data[4 * I + 3]) << 24);
            };
            Left = Value(0);
            Top = Value(1);
        }
    }
    const TPoint P = OnScreen(Form, Left, Top);
    Form->SetBounds(P.X, P.Y, Form->Width(), Form->Height());
}
