// Framework-internal: the canvas of a painted control. It keeps the control's picture in an image of the
// control's size, as the desktop keeps a window's pixels: Paint runs into it, through one painter, only when
// the control was invalidated or resized; drawing outside Paint goes into the same image; every paint event
// of the widget shows the image.
#pragma once

#include "framework/Canvas.h"

#include <QImage>

#include <atomic>
#include <functional>

class TControl;

class TControlCanvas : public TCanvas {
public:
    explicit TControlCanvas(TControl* Control) : FControl(Control) {}

    // The widget's paint event: runs Paint on a cleared image when a repaint was asked for, then shows the
    // image.
    void PaintPass(const std::function<void()>& Paint);
    // The next pass runs Paint again; from any thread.
    void RequestPaint() { FPaintWanted = true; }

protected:
    QPaintDevice* BeginPaint() override;
    const QImage* CurrentImage() override;
    void Changed() override;

private:
    // Sizes the image to the control; true when it had to be made anew.
    bool FitImage();

    TControl* FControl;
    QImage FImage;
    bool FInPass = false;
    std::atomic<bool> FPaintWanted = true;
};
