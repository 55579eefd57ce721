/*
 * Draws rotated text and elliptically cropped bitmaps on a canvas. The text routine moves and
 * turns the painter's coordinate system, then lays the line out around the origin. The bitmap
 * routine composes the picture in an off-screen image first and hands the canvas the finished
 * result.
 */
#include "framework/CanvasShapes.h"

#include "framework/QtGraphics.h"
#include "framework/QtText.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

void RotatedTextOut(TCanvas* Canvas, int X, int Y, const AnsiString& Text, double Angle, TTextAnchorX AnchorX,
                    TTextAnchorY AnchorY) {
    const QString Line = AnsiToQString(Text);
    const QFont& Font = Canvas->Font()->Handle();
    const QFontMetrics Metrics(Font);
    const int Width = Metrics.horizontalAdvance(Line);
    const int Left = AnchorX == taxLeft ? 0 : AnchorX == taxCenter ? -Width / 2 : -Width;
    const int Top = AnchorY == tayTop ? 0 : AnchorY == tayBaseline ? -Metrics.ascent() : -Metrics.height();
    Canvas->PaintWith([&](QPainter& Painter) {
        // Translating before rotating makes (X, Y) the pivot; in the other order the offset itself
        // would be turned.
        Painter.translate(X, Y);
        Painter.rotate(Angle); // clockwise on a surface whose y axis points down
        if (Canvas->Brush()->Style() != bsClear)
            Painter.fillRect(Left, Top, Width, Metrics.height(), ToQColor(Canvas->Brush()->Color()));
        Painter.setPen(ToQColor(Canvas->Font()->Color()));
        Painter.setFont(Font);
        // drawText takes the baseline, so the ascent is added back; with tayBaseline the sum is 0.
        Painter.drawText(Left, Top + Metrics.ascent(), Line);
    });
}

void DrawBitmapInEllipse(TCanvas* Canvas, const TRect& Dest, TBitmap* Bitmap, const TRect& Ellipse) {
    if (Bitmap == nullptr || Bitmap->Empty() || Dest.IsEmpty())
        return;
    // The picture at Dest's size, see-through outside the ellipse.
    QImage Masked(Dest.Width(), Dest.Height(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so it must be cleared before drawing.
    Masked.fill(Qt::transparent);
    {
        // The inner block ends the painter before Masked is read below.
        QPainter Painter(&Masked);
        QPainterPath Shape;
        // Ellipse shares Dest's coordinates while the image starts at 0: with Dest.Left 10 and
        // Ellipse.Left 15, the shape starts at 5.
        Shape.addEllipse(
            QRectF(Ellipse.Left - Dest.Left, Ellipse.Top - Dest.Top, Ellipse.Width(), Ellipse.Height()));
        Painter.setClipPath(Shape);
        Painter.drawImage(QRect(0, 0, Dest.Width(), Dest.Height()), Bitmap->Image());
    }
    Canvas->DrawImage(Dest, Masked, TRect{0, 0, Dest.Width(), Dest.Height()}, clNone);
}
