// A form's position kept in the library's registry root, per form class.
#pragma once

class TCustomForm;

// Writes the form's left and top (kept on the screen) as "Position" under the library's key for the form's
// class.
void GaSaveFormPos(TCustomForm* Form);
// Moves the form to the stored position, or keeps its own without one; either way kept on the screen.
void GaLoadFormPos(TCustomForm* Form);
