// Message boxes and the system beep. They work before the application object exists (start-up errors).
#pragma once

#include "framework/Set.h"
#include "rtl/Object.h"

#include <functional>

// Buttons, icons and answers, with the values of the classic message-box interface.
enum : int {
    MB_OK = 0x00,
    MB_OKCANCEL = 0x01,
    MB_ABORTRETRYIGNORE = 0x02,
    MB_YESNOCANCEL = 0x03,
    MB_YESNO = 0x04,
    MB_RETRYCANCEL = 0x05,
    MB_ICONHAND = 0x10,
    MB_ICONERROR = MB_ICONHAND,
    MB_ICONSTOP = MB_ICONHAND,
    MB_ICONQUESTION = 0x20,
    MB_ICONEXCLAMATION = 0x30,
    MB_ICONWARNING = MB_ICONEXCLAMATION,
    MB_ICONASTERISK = 0x40,
    MB_ICONINFORMATION = MB_ICONASTERISK,
    MB_DEFBUTTON2 = 0x100,
    MB_DEFBUTTON3 = 0x200,
};

enum : int { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7 };

// Shows a modal message box and returns the answer (IDOK ...). Closing the box without a button gives the
// cancel answer when the box has one, else the first button's.
int MessageBox(const AnsiString& Text, const AnsiString& Caption, int Flags);

// A message box with the application's title and an OK button.
void ShowMessage(const AnsiString& Text);

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn { mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore };
using TMsgDlgButtons = TSet<TMsgDlgBtn>;

// A modal message box captioned and marked by its type (a custom one: the application's title, no icon),
// with the given buttons in the order above; returns the modal result of the button pressed (mrYes ...),
// closing it without a button as MessageBox does. The help context has no help system to open here.
int MessageDlg(const AnsiString& Text, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int HelpContext);

// Plays the system sound of the given message-box icon type.
void MessageBeep(unsigned Type);

// Test seam: while set, message boxes are not shown; the hook answers them instead.
using TMessageBoxHook = std::function<int(const AnsiString& Text, const AnsiString& Caption, int Flags)>;
void SetMessageBoxHook(TMessageBoxHook Hook);
