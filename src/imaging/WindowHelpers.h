// Placing windows and controls, the wait cursor, message boxes, dialog units, geometry tests and errors of
// the operating system.
#pragma once

#include "framework/Canvas.h"
#include "framework/Controls.h"
#include "framework/Dialogs.h"
#include "rtl/Exceptions.h"

#include <memory>
#include <vector>

class EWin32Error : public Exception {
public:
    using Exception::Exception;
    int ErrorCode = 0;
};

namespace Imutils {

// A form in the middle of the screen, any other control in the middle of its parent's client area; left and
// top never below 0; the size is kept.
void CenterControl(TControl* Control);
// The screen's area for windows.
TRect ScreenWorkArea();

// The cursor shown while StartWait calls outnumber StopWait calls.
extern TCursor WaitCursor;
void StartWait();
void StopWait();

// The program's message box with this caption and text; returns the button.
int MsgBox(const AnsiString& Caption, const AnsiString& Text, int Flags);
// The framework's message dialog; returns the button's modal result.
int MsgDlg(const AnsiString& Text, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int HelpContext);
void Beep();

// Dialog units of the default font: a quarter of its average character width, an eighth of its height.
int DialogUnitsToPixelsX(int Units);
int DialogUnitsToPixelsY(int Units);
int PixelsToDialogUnitsX(int Pixels);
int PixelsToDialogUnitsY(int Pixels);

inline int WidthOf(const TRect& R) {
    return R.Right - R.Left;
}
inline int HeightOf(const TRect& R) {
    return R.Bottom - R.Top;
}
// A font like Font turned counter-clockwise by Angle degrees: its face ("Default" is the framework's default
// face), height, style, character set, pitch and colour.
std::unique_ptr<TFont> CreateRotatedFont(TFont* Font, int Angle);

// Edges included.
bool PointInRect(const TPoint& P, const TRect& R);
// Inside the polygon by the winding rule.
bool PointInPolyRgn(const TPoint& P, const std::vector<TPoint>& Points);

// "Win32 Error.  Code: <code>.\n<the system's text>" with the code in the exception; nothing for 0.
void RaiseWin32Error(int Code);
// Raises the last error of the operating system (errno) when Ok is false.
void CheckWin32(bool Ok);

} // namespace Imutils
