/*
 * Centres controls, keeps a nested wait cursor, opens message boxes, converts dialog units, tests
 * points against shapes and raises system errors. The dialog unit functions all measure the
 * default font through BaseUnits on each call. StartWait and StopWait share a counter and a saved
 * cursor, so their calls must be paired. CheckWin32 hands errno to RaiseWin32Error, which builds
 * and throws the exception.
 */
#include "imaging/WindowHelpers.h"

#include "framework/Application.h"
#include "framework/Dialogs.h"
#include "framework/Font.h"
#include "framework/Forms.h"
#include "imaging/TextFitting.h"
#include "rtl/Format.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace Imutils {

namespace {

// Number of StartWait calls still open; SavedCursor holds the cursor to restore when it falls back
// to 0.
int WaitCount = 0;
TCursor SavedCursor = crDefault;

// Horizontal and vertical dialog base units.
TPoint BaseUnits() {
    TCanvas Canvas;
    TFont Font;
    Canvas.SetFont(&Font);
    return GetAveCharSize(&Canvas);
}

} // namespace

TCursor WaitCursor = crHourGlass;

void CenterControl(TControl* Control) {
    int Width, Height;
    // Forms, and controls without a parent, are centred on the screen area, since they have no
    // client area to be placed in.
    if (dynamic_cast<TCustomForm*>(Control) != nullptr || Control->Parent() == nullptr) {
        const TRect Area = ScreenWorkArea();
        Width = Area.Width();
        Height = Area.Height();
    } else {
        Width = Control->Parent()->ClientWidth();
        Height = Control->Parent()->ClientHeight();
    }
    Control->SetBounds(std::max(0, (Width - Control->Width()) / 2),
                       std::max(0, (Height - Control->Height()) / 2), Control->Width(), Control->Height());
}

TRect ScreenWorkArea() {
    // Without a screen the area is empty, so CenterControl puts a form at 0, 0.
    return Screen ? TRect{0, 0, Screen->Width(), Screen->Height()} : TRect{};
}

void StartWait() {
    // Only the outermost call saves the cursor; a nested one would save the wait cursor itself,
    // and StopWait could not bring back the old one.
    if (WaitCount == 0 && Screen) {
        SavedCursor = Screen->Cursor();
        Screen->SetCursor(WaitCursor);
    }
    ++WaitCount;
}

void StopWait() {
    // A surplus StopWait is ignored, so the count can't go negative and upset the next pair.
    if (WaitCount == 0)
        return;
    if (--WaitCount == 0 && Screen)
        Screen->SetCursor(SavedCursor);
}

int MsgBox(const AnsiString& Caption, const AnsiString& Text, int Flags) {
    return MessageBox(Text, Caption, Flags);
}

int MsgDlg(const AnsiString& Text, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int HelpContext) {
    return MessageDlg(Text, DlgType, Buttons, HelpContext);
}

void Beep() {
    MessageBeep(0);
}

int DialogUnitsToPixelsX(int Units) {
    // Only the low 16 bits of Units count, and the division drops the fraction: with a base width
    // of 6, 10 units give 15 pixels and 7 units give 10.
    return uint16_t(Units) * BaseUnits().X / 4;
}

int DialogUnitsToPixelsY(int Units) {
    return uint16_t(Units) * BaseUnits().Y / 8;
}

int PixelsToDialogUnitsX(int Pixels) {
    // The lower bound of 1 avoids a division by zero if the measured width is 0.
    return uint16_t(Pixels) * 4 / std::max(BaseUnits().X, 1);
}

int PixelsToDialogUnitsY(int Pixels) {
    return uint16_t(Pixels) * 8 / std::max(BaseUnits().Y, 1);
}

bool PointInRect(const TPoint& P, const TRect& R) {
    return P.X >= R.Left && P.X <= R.Right && P.Y >= R.Top && P.Y <= R.Bottom;
}

bool PointInPolyRgn(const TPoint& P, const std::vector<TPoint>& Points) {
    // Winding number: edges crossing the horizontal ray to the right of P, upward +1, downward -1.
    int Winding = 0;
    // The modulo joins the last point to the first, so the caller need not repeat it. An empty
    // list gives a winding of 0, which means outside.
    for (size_t i = 0; i < Points.size(); ++i) {
        const TPoint& A = Points[i];
        const TPoint& B = Points[(i + 1) % Points.size()];
        // Positive when P lies to the left of an edge with rising Y: for (10,0) to (10,10) and P
        // (5,5) it is 0*5 - (-5)*10 = 50, which adds 1. The products are 64 bits wide so that
        // large coordinates don't overflow them.
        const long long Side =
            static_cast<long long>(B.X - A.X) * (P.Y - A.Y) - static_cast<long long>(P.X - A.X) * (B.Y - A.Y);
        // One end of the Y range is included and the other is not, so a corner shared by two edges
        // isn't counted twice and horizontal edges never count.
        if (A.Y <= P.Y && B.Y > P.Y && Side > 0)
            ++Winding;
        else if (A.Y > P.Y && B.Y <= P.Y && Side < 0)
            --Winding;
    }
    return Winding != 0;
}

void RaiseWin32Error(int Code) {
    if (Code == 0)
        return;
    EWin32Error Error(Format("Win32 Error.  Code: %d.\n%s", Code, AnsiString(std::strerror(Code))));
    Error.ErrorCode = Code;
    throw Error;
}

void CheckWin32(bool Ok) {
    // Call CheckWin32 straight after the operation it checks, as a later library call may change
    // errno.
    if (!Ok)
        RaiseWin32Error(errno);
}

std::unique_ptr<TFont> CreateRotatedFont(TFont* Font, int Angle) {
    auto Rotated = std::make_unique<TFont>();
    // Read before Assign, which replaces the name with that of Font.
    const AnsiString DefaultFace = Rotated->Name();
    Rotated->Assign(Font);
    if (SameText(Font->Name(), "Default"))
        Rotated->SetName(DefaultFace);
    // The orientation is in tenths of a degree, so 90 degrees become 900.
    Rotated->SetOrientation(Angle * 10);
    return Rotated;
}

} // namespace Imutils
