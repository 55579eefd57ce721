// Fitting a picture into an image control: scaled to fill the control's box in one direction with its
// aspect ratio kept, and centred in the other.
#pragma once

class TImage;
class TPicture;

// With Remember set, the box is the bounds the target had when it was first fitted so (up to 100 targets are
// remembered; further ones fit into their current bounds), so that fitting pictures one after another never
// shrinks it. A missing or empty picture clears the target.
void FitPictureInImage(TPicture* Picture, TImage* Target, bool Remember);
void FitPictureInImage(TImage* Source, TImage* Target, bool Remember);
