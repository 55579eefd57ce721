/*
 * Tells the user that an operation is missing and aborts it; without an Application the box just
 * has an empty caption.
 */
#include "imaging/NotImplemented.h"

#include "framework/Application.h"
#include "framework/Controls.h"
#include "framework/Dialogs.h"
#include "framework/Forms.h"

namespace Imutils {

void NotImplemented() {
    if (Screen)
        Screen->SetCursor(crDefault);
    const AnsiString Caption = Application ? Application->Title() : AnsiString();
    MessageBox("Function not yet implemented", Caption, MB_OK | MB_ICONINFORMATION);
    throw EAbort("");
}

} // namespace Imutils
