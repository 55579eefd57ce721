// The GIF pictures that a program carries as resources of type "GIF".
#pragma once

#include "imaging/GIFImage.h"

// The picture of that name, decoded once and kept until the program ends; nil for an unknown name. The
// windows take copies.
TGIFImage* EmbeddedGif(const AnsiString& Name);
