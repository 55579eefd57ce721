// The reading order of the application's windows: right-to-left mirrors Qt's layout direction.
#pragma once

enum TBiDiMode { bdLeftToRight, bdRightToLeft, bdRightToLeftNoAlign, bdRightToLeftReadingOnly };

void SetApplicationBiDiMode(TBiDiMode Mode);
TBiDiMode ApplicationBiDiMode();
