// The picture classes of this library made known to the framework's picture class: the GIF picture by file
// extension, clipboard format and class name, and the icon class for the icon clipboard format. Done at
// program start and undone at program end.
#pragma once

void RegisterImagingFormats();
void UnregisterImagingFormats();
