/*
 * Keeps a painted control's picture in FImage and copies it to the widget on each paint event.
 * PaintPass repaints the image only after RequestPaint or when FitImage had to remake it; drawing
 * at other times ends in Changed, which schedules the copy.
 */
#include "framework/ControlCanvas.h"

#include "framework/Controls.h"

#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cmath>

bool TControlCanvas::FitImage() {
    // At the screen's whole scale factor, so that text stays sharp and each unit is a square of pixels.
    const qreal Scale = std::max<qreal>(1, std::round(FControl->Widget()->devicePixelRatioF()));
    // A ratio of 1.5 rounds to 2, so a control 100 units wide gets 200 pixels.
    const int Width = int(std::max(FControl->Width(), 1) * Scale),
              Height = int(std::max(FControl->Height(), 1) * Scale);
    if (FImage.width() == Width && FImage.height() == Height && FImage.devicePixelRatio() == Scale)
        return false;
    FImage = QImage(Width, Height, QImage::Format_ARGB32_Premultiplied);
    FImage.setDevicePixelRatio(Scale);
    FImage.fill(Qt::transparent);
    return true;
}

QPaintDevice* TControlCanvas::BeginPaint() {
    FitImage();
    return &FImage;
}

const QImage* TControlCanvas::CurrentImage() {
    return FImage.isNull() ? nullptr : &FImage;
}

void TControlCanvas::Changed() {
    TCanvas::Changed();
    // A pass shows the image at its end anyway; an update here would make each paint ask for
    // another.
    if (!FInPass) {
        FControl->Widget()->update();
    }
}

void TControlCanvas::PaintPass(const std::function<void()>& Paint) {
    const bool Resized = FitImage();
    // The flag is cleared before Paint runs, so a RequestPaint made during it counts for the next
    // pass.
    if (FPaintWanted.exchange(false) || Resized) {
        FImage.fill(Qt::transparent);
        SetFont(FControl->Font());
        ResetClipRect();
        SetOrigin(0, 0);
        FInPass = true;
        BeginPaintPass();
        Paint(); // runs inside the dispatch guard: it does not throw
        EndPaintPass();
        FInPass = false;
    }
    QPainter Screen(FControl->Widget());
    Screen.drawImage(0, 0, FImage);
}
