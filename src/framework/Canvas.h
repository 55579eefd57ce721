// The drawing surface of bitmaps and of painted controls, with the desktop's pixel rules: no antialiasing,
// integer coordinates, right and bottom edges exclusive, lines without their end pixel.
#pragma once

#include "framework/Brush.h"
#include "framework/Font.h"
#include "framework/Pen.h"
#include "framework/Persistent.h"
#include "framework/Types.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class QImage;
class QPaintDevice;
class QPainter;
class QRectF;
class QString;
class TGraphic;

// How copied pixels combine with those under them (raster operation codes).
using TCopyMode = int32_t;
constexpr TCopyMode cmBlackness = 0x00000042;
constexpr TCopyMode cmDstInvert = 0x00550009;
constexpr TCopyMode cmNotSrcCopy = 0x00330008;
constexpr TCopyMode cmSrcAnd = 0x008800C6;
constexpr TCopyMode cmSrcCopy = 0x00CC0020;
constexpr TCopyMode cmSrcInvert = 0x00660046;
constexpr TCopyMode cmSrcPaint = 0x00EE0086;
constexpr TCopyMode cmWhiteness = 0x00FF0062;

// DrawText formats.
constexpr uint32_t DT_LEFT = 0x0000;
constexpr uint32_t DT_TOP = 0x0000;
constexpr uint32_t DT_CENTER = 0x0001;
constexpr uint32_t DT_RIGHT = 0x0002;
constexpr uint32_t DT_VCENTER = 0x0004;
constexpr uint32_t DT_BOTTOM = 0x0008;
constexpr uint32_t DT_WORDBREAK = 0x0010;
constexpr uint32_t DT_SINGLELINE = 0x0020;
constexpr uint32_t DT_EXPANDTABS = 0x0040;
constexpr uint32_t DT_NOCLIP = 0x0100;
constexpr uint32_t DT_CALCRECT = 0x0400;
constexpr uint32_t DT_NOPREFIX = 0x0800;
// Lays the text out in right-to-left reading order.
constexpr uint32_t DT_RTLREADING = 0x20000;

class TCanvas : public TPersistent {
    KV_CLASS(TCanvas, TPersistent)
public:
    TCanvas();
    ~TCanvas() override;

    TFont* Font() const { return FFont.get(); }
    void SetFont(TFont* Value) { FFont->Assign(Value); }
    TPen* Pen() const { return FPen.get(); }
    void SetPen(TPen* Value) { FPen->Assign(Value); }
    TBrush* Brush() const { return FBrush.get(); }
    void SetBrush(TBrush* Value) { FBrush->Assign(Value); }
    TCopyMode CopyMode() const { return FCopyMode; }
    void SetCopyMode(TCopyMode Value) { FCopyMode = Value; }
    TPoint PenPos() const { return FPenPos; }
    void SetPenPos(TPoint Value) { FPenPos = Value; }

    // -1 outside the surface or the clipping rectangle, or on a surface that cannot be read.
    TColor Pixels(int X, int Y);
    virtual void SetPixels(int X, int Y, TColor Color);

    void MoveTo(int X, int Y);
    void LineTo(int X, int Y);
    void Polyline(const std::vector<TPoint>& Points);
    void Polygon(const std::vector<TPoint>& Points);
    void Rectangle(int X1, int Y1, int X2, int Y2);
    void Rectangle(const TRect& R) { Rectangle(R.Left, R.Top, R.Right, R.Bottom); }
    void FillRect(const TRect& R);
    void FrameRect(const TRect& R);
    void RoundRect(int X1, int Y1, int X2, int Y2, int X3, int Y3);
    void Ellipse(int X1, int Y1, int X2, int Y2);
    void Ellipse(const TRect& R) { Ellipse(R.Left, R.Top, R.Right, R.Bottom); }
    // Counter-clockwise from the ray through (X3, Y3) to the ray through (X4, Y4).
    void Arc(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4);
    void Pie(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4);

    // Text with its top-left corner at (X, Y), on the brush colour unless the brush is clear.
    void TextOut(int X, int Y, const AnsiString& Text);
    void TextRect(const TRect& R, int X, int Y, const AnsiString& Text);
    int TextWidth(const AnsiString& Text) { return TextExtent(Text).cx; }
    int TextHeight(const AnsiString& Text) { return TextExtent(Text).cy; }
    TSize TextExtent(const AnsiString& Text);
    // Formatted text in R (DT_ flags); returns the text's height. With DT_CALCRECT it draws nothing and sets
    // R's right and bottom to fit the text. Without DT_NOPREFIX "&" underlines the next letter and "&&" is
    // "&".
    int DrawText(const AnsiString& Text, TRect& R, uint32_t Format);

    void Draw(int X, int Y, TGraphic* Graphic);
    void StretchDraw(const TRect& R, TGraphic* Graphic);
    // Copies Source of Canvas's surface into Dest with CopyMode, stretched; a rectangle with its corners
    // swapped mirrors.
    void CopyRect(const TRect& Dest, TCanvas* Canvas, const TRect& Source);
    // As CopyRect, leaving out the source pixels of KeyColor.
    void CopyRectTransparent(const TRect& Dest, TCanvas* Canvas, const TRect& Source, TColor KeyColor);

    // The rectangle painting is limited to: the surface, narrowed by IntersectClipRect.
    TRect ClipRect();
    void IntersectClipRect(const TRect& R);
    void ResetClipRect() { FClip.reset(); }
    // The point of the surface that drawing coordinates (0, 0) fall on.
    TPoint Origin() const { return FOrigin; }
    void SetOrigin(int X, int Y) { FOrigin = {X, Y}; }
    // Saves the origin and the clipping rectangle; RestoreState brings back the last saved ones.
    void SaveState();
    void RestoreState();

    void Lock();
    void Unlock();
    bool TryLock();
    int LockCount() const { return FLockCount; }

    TNotifyEvent OnChange;
    TNotifyEvent OnChanging;

    // Painting a control: the device the following operations paint on (a widget during its paint event), or
    // nullptr once painting is over. Outside a paint pass each operation opens and closes its own painter.
    void SetDevice(QPaintDevice* Device);
    // Framework-internal: from BeginPaintPass to EndPaintPass one painter serves every operation.
    void BeginPaintPass();
    void EndPaintPass();
    // Framework-internal: runs Operation with the canvas's painter, placed at the origin and clipped, for
    // drawing that the canvas has no operation for.
    void PaintWith(const std::function<void(QPainter&)>& Operation);
    // Framework-internal: draws Source of Image into Dest (mirrored when Dest's corners are swapped) with the
    // copy mode; blended instead when the image has an alpha channel or KeyColor (not clNone) leaves out the
    // pixels of that colour.
    void DrawImage(const TRect& Dest, const QImage& Image, const TRect& Source, TColor KeyColor);

protected:
    // The device ready to be painted on, nullptr when there is none.
    virtual QPaintDevice* BeginPaint();
    // The surface's pixels for reading, nullptr when it is not an image.
    virtual const QImage* CurrentImage();
    virtual void Changing();
    virtual void Changed();

private:
    void Paint(const std::function<void(QPainter&)>& Operation, bool UsePenMode);
    // Ellipse-like shapes in the box (X1, Y1, X2, Y2) with the pen, the brush and the pen mode.
    void PaintShape(int X1, int Y1, int X2, int Y2,
                    const std::function<void(QPainter&, const QRectF&)>& Draw);
    void DrawTextLine(QPainter& Painter, int X, int Y, const QString& Line, int Underlined);
    void DrawUprightTextLine(QPainter& Painter, int X, int Y, const QString& Line, int Underlined);
    void CopyFrom(const TRect& Dest, TCanvas* Canvas, const TRect& Source, TColor KeyColor);

    std::unique_ptr<TFont> FFont;
    std::unique_ptr<TPen> FPen;
    std::unique_ptr<TBrush> FBrush;
    TCopyMode FCopyMode = cmSrcCopy;
    TPoint FPenPos;
    struct TState {
        TPoint Origin;
        std::optional<TRect> Clip;
    };
    std::optional<TRect> FClip; // in surface coordinates, whatever the origin
    TPoint FOrigin;
    std::vector<TState> FSavedStates;
    QPaintDevice* FDevice = nullptr;
    std::unique_ptr<QPainter> FPassPainter;
    std::recursive_mutex FLock;
    int FLockCount = 0;
};
