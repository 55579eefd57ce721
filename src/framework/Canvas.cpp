/*
 * Draws lines, shapes, text and images on a Qt paint device under pixel rules that Qt does not
 * follow by itself. Painting operations hand a lambda to Paint, which finds the device, sets clip,
 * origin and composition mode, runs the lambda and raises the change notifications around it;
 * SetPixels can also write straight into an image. The helpers at the top turn pens, brushes,
 * modes, boxes and text into Qt's terms. Between BeginPaintPass and EndPaintPass one painter is
 * shared, so Paint sets its state afresh for each operation. The clip is kept in surface
 * coordinates, while callers pass coordinates relative to the origin.
 */
#include "framework/Canvas.h"

#include "framework/Graphic.h"
#include "framework/QtGraphics.h"
#include "framework/QtText.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

TRect Normalized(const TRect& R) {
    return TRect{std::min(R.Left, R.Right), std::min(R.Top, R.Bottom), std::max(R.Left, R.Right),
                 std::max(R.Top, R.Bottom)};
}

// Rectangles that do not overlap give the default TRect instead of one with crossed edges.
TRect Intersection(const TRect& A, const TRect& B) {
    TRect R{std::max(A.Left, B.Left), std::max(A.Top, B.Top), std::min(A.Right, B.Right),
            std::min(A.Bottom, B.Bottom)};
    return R.IsEmpty() ? TRect{} : R;
}

// Device pixels per drawing unit of an image made for a scaled screen.
int ScaleOf(const QImage& Image) {
    // Rounds to a whole factor of at least 1: a ratio of 1.25 gives 1, and 1.5 gives 2.
    return std::max(1, int(std::lround(Image.devicePixelRatio())));
}

TRect Scaled(const TRect& R, int Scale) {
    return {R.Left * Scale, R.Top * Scale, R.Right * Scale, R.Bottom * Scale};
}

bool Contains(const TRect& R, int X, int Y) {
    return X >= R.Left && X < R.Right && Y >= R.Top && Y < R.Bottom;
}

// Modes without a case use SourceOver. For pmBlack and pmWhite the effect comes from ModeColor,
// which replaces the colour, and pmNop has already made Paint return before this is called.
QPainter::CompositionMode PenComposition(TPenMode Mode) {
    switch (Mode) {
    case pmNot:
        return QPainter::RasterOp_NotDestination;
    case pmNotCopy:
        return QPainter::RasterOp_NotSource;
    case pmMergePenNot:
        return QPainter::RasterOp_SourceOrNotDestination;
    case pmMaskPenNot:
        return QPainter::RasterOp_SourceAndNotDestination;
    case pmMergeNotPen:
        return QPainter::RasterOp_NotSourceOrDestination;
    case pmMaskNotPen:
        return QPainter::RasterOp_NotSourceAndDestination;
    case pmMerge:
        return QPainter::RasterOp_SourceOrDestination;
    case pmNotMerge:
        return QPainter::RasterOp_NotSourceAndNotDestination;
    case pmMask:
        return QPainter::RasterOp_SourceAndDestination;
    case pmNotMask:
        return QPainter::RasterOp_NotSourceOrNotDestination;
    case pmXor:
        return QPainter::RasterOp_SourceXorDestination;
    case pmNotXor:
        return QPainter::RasterOp_NotSourceXorDestination;
    default:
        return QPainter::CompositionMode_SourceOver;
    }
}

// The pen mode that combines pixels as the copy mode does.
TPenMode PenModeOf(TCopyMode Mode) {
    // cmBlackness and cmWhiteness also end up as pmCopy here, so DrawImage has to deal with them
    // before it asks for a composition mode.
    switch (Mode) {
    case cmSrcInvert:
        return pmXor;
    case cmSrcAnd:
        return pmMask;
    case cmSrcPaint:
        return pmMerge;
    case cmNotSrcCopy:
        return pmNotCopy;
    case cmDstInvert:
        return pmNot;
    default:
        return pmCopy;
    }
}

// A plain copy uses Source and not the SourceOver of PenComposition, so the copied pixels replace
// those below instead of being blended with them.
QPainter::CompositionMode CopyComposition(TCopyMode Mode) {
    const TPenMode Pen = PenModeOf(Mode);
    return Pen == pmCopy ? QPainter::CompositionMode_Source : PenComposition(Pen);
}

// The pen's colour as the black and white modes see it.
QColor ModeColor(TColor Color, TPenMode Mode) {
    if (Mode == pmBlack)
        return Qt::black;
    if (Mode == pmWhite)
        return Qt::white;
    return ToQColor(Color);
}

QPen MakePen(const TPen& Pen) {
    if (Pen.Style() == psClear)
        return Qt::NoPen;
    // Flat caps on the cosmetic pen leave out a line's end pixel.
    QPen Result(ModeColor(Pen.Color(), Pen.Mode()), std::max(1, Pen.Width()), Qt::SolidLine, Qt::FlatCap,
                Qt::MiterJoin);
    switch (Pen.Style()) {
    case psDash:
        Result.setStyle(Qt::DashLine);
        break;
    case psDot:
        Result.setStyle(Qt::DotLine);
        break;
    case psDashDot:
        Result.setStyle(Qt::DashDotLine);
        break;
    case psDashDotDot:
        Result.setStyle(Qt::DashDotDotLine);
        break;
    // psSolid and psInsideFrame keep the solid line set above; DrawLines likewise treats the two
    // alike.
    default:
        break;
    }
    return Result;
}

Qt::BrushStyle QtBrushStyle(TBrushStyle Style) {
    switch (Style) {
    case bsSolid:
        return Qt::SolidPattern;
    case bsClear:
        return Qt::NoBrush;
    case bsHorizontal:
        return Qt::HorPattern;
    case bsVertical:
        return Qt::VerPattern;
    case bsFDiagonal:
        return Qt::BDiagPattern;
    case bsBDiagonal:
        return Qt::FDiagPattern;
    case bsCross:
        return Qt::CrossPattern;
    case bsDiagCross:
        return Qt::DiagCrossPattern;
    }
    return Qt::SolidPattern;
}

// The pen mode matters for fills too: under pmBlack or pmWhite the shape is filled black or white
// whatever the brush colour. Callers that ignore the pen mode pass pmCopy.
QBrush MakeBrush(const TBrush& Brush, TPenMode Mode) {
    return QBrush(ModeColor(Brush.Color(), Mode), QtBrushStyle(Brush.Style()));
}

// The pixels of the line from From towards To, To itself left out.
void AddLinePixels(QPolygon& Pixels, TPoint From, TPoint To) {
    // Bresenham's algorithm with Dy kept negative, so one error term serves all directions. From
    // (0, 0) to (3, 1) Error starts at 3 - 1 = 2 and the pixels are (0, 0), (1, 0) and (2, 1).
    // Equal points add nothing.
    const int Dx = std::abs(To.X - From.X), Dy = -std::abs(To.Y - From.Y);
    const int StepX = From.X < To.X ? 1 : -1, StepY = From.Y < To.Y ? 1 : -1;
    int Error = Dx + Dy;
    for (int X = From.X, Y = From.Y; X != To.X || Y != To.Y;) {
        Pixels << QPoint(X, Y);
        // Both tests must use the error from before either step; a diagonal move is the case where
        // both pass.
        const int Twice = 2 * Error;
        if (Twice >= Dy) {
            Error += Dy;
            X += StepX;
        }
        if (Twice <= Dx) {
            Error += Dx;
            Y += StepY;
        }
    }
}

// Thin solid lines are set pixel by pixel, so that they end where the desktop's lines end whatever their
// direction; wide and dashed ones go through Qt's stroker.
void DrawLines(QPainter& Painter, const TPen& Pen, const std::vector<TPoint>& Points) {
    Painter.setPen(MakePen(Pen));
    if (Pen.Width() > 1 || (Pen.Style() != psSolid && Pen.Style() != psInsideFrame)) {
        // Each segment is a separate drawLine call, so a dash pattern starts anew at every corner.
        // Repeated points are skipped.
        for (size_t I = 1; I < Points.size(); ++I)
            if (!(Points[I - 1] == Points[I]))
                Painter.drawLine(Points[I - 1].X, Points[I - 1].Y, Points[I].X, Points[I].Y);
        return;
    }
    // A segment leaves out its end and the next one begins there, so a corner is listed once and a
    // mode such as pmXor does not undo it. The points (0, 0), (2, 0), (2, 2) give (0, 0), (1, 0),
    // (2, 0), (2, 1).
    QPolygon Pixels;
    for (size_t I = 1; I < Points.size(); ++I)
        AddLinePixels(Pixels, Points[I - 1], Points[I]);
    // On a scaled surface a point is a square around its position: centred on the pixel, it fills the pixel.
    const qreal Shift = Painter.device()->devicePixelRatioF() > 1 ? 0.5 : 0;
    Painter.translate(Shift, Shift);
    Painter.drawPoints(Pixels);
    Painter.translate(-Shift, -Shift);
}

// Counter-clockwise angle in degrees of the ray from the centre of Box through (X, Y), as a position on the
// ellipse.
double EllipseAngle(const QRectF& Box, int X, int Y) {
    // The lower bound of 0.5 keeps the divisions below defined for a box without width or height.
    // Dividing by the radii maps the ellipse to a circle: in a box 20 wide and 10 high, a point 10
    // right of and 5 above the centre gives 45 degrees, not the 26.6 of the plain ray.
    const double Rx = std::max(Box.width() / 2, 0.5), Ry = std::max(Box.height() / 2, 0.5);
    const QPointF Centre = Box.center();
    return std::atan2(-(Y - Centre.y()) / Ry, (X - Centre.x()) / Rx) * 180 / std::numbers::pi;
}

// Angles in sixteenths of a degree, the unit of Qt's drawArc and drawPie. A positive span runs
// counter-clockwise.
struct TArcAngles {
    int Start;
    int Span;
};

TArcAngles ArcAngles(const QRectF& Box, int X3, int Y3, int X4, int Y4) {
    const double Start = EllipseAngle(Box, X3, Y3);
    double Span = EllipseAngle(Box, X4, Y4) - Start;
    // Keeps the sweep counter-clockwise: from 90 to 0 degrees the difference of -90 becomes 270,
    // passed on as 4320. Two equal rays give 360, the whole ellipse.
    if (Span <= 0)
        Span += 360;
    return {int(std::lround(Start * 16)), int(std::lround(Span * 16))};
}

// The outline box of a shape bounded by R: Qt's outlines cover their right and bottom coordinates.
QRect OutlineBox(const TRect& R) {
    // With Left 2 and Right 12 the QRect is 9 wide, and a one-pixel pen then covers columns 2 to
    // 11.
    const TRect N = Normalized(R);
    return QRect(N.Left, N.Top, N.Width() - 1, N.Height() - 1);
}

// The same for curves, through the pixel centres, so that an aliased curve reaches the box's last pixels.
QRectF CurveBox(const TRect& R) {
    // A rectangle (0, 0, 10, 10) becomes a 9 by 9 box starting at (0.5, 0.5), with its centre at
    // (5, 5). Arc and Pie measure their angles in this same box, so the angles fit the curve
    // drawn.
    return QRectF(OutlineBox(R)).translated(0.5, 0.5);
}

// One line as drawn, with its prefixes already removed. Underlined is an index into this line's
// Text, or -1 when no letter is marked.
struct TTextLine {
    QString Text;
    int Underlined = -1;
};

// Tab stops lie every 8 characters, counted in characters and not in pixels, and the count starts
// again after a line break. In "ab" followed by a tab, Column is 2 and six spaces are added. The
// loop body runs first, so a tab already on a stop moves on by a full 8.
QString ExpandTabs(const QString& Text) {
    QString Result;
    int Column = 0;
    for (QChar Char : Text) {
        if (Char == u'\t') {
            do {
                Result += u' ';
            } while (++Column % 8 != 0);
            continue;
        }
        Result += Char;
        Column = (Char == u'\n' || Char == u'\r') ? 0 : Column + 1;
    }
    return Result;
}

// Removes the "&" prefixes; returns the position of the letter the first one marks, or -1.
int StripPrefixes(QString& Text) {
    // "&File && E&xit" becomes "File & Exit" and returns 0; the later mark on "x" is removed but
    // not reported.
    QString Result;
    int Underlined = -1;
    for (qsizetype I = 0; I < Text.size(); ++I) {
        if (Text[I] == u'&') {
            // A single "&" at the very end has no letter to mark and is dropped.
            if (++I >= Text.size())
                break;
            if (Text[I] != u'&' && Underlined < 0)
                Underlined = int(Result.size());
        }
        Result += Text[I];
    }
    Text = Result;
    return Underlined;
}

// Splits Text into the lines DrawText shows.
std::vector<TTextLine> LayoutLines(QString Text, uint32_t Format, int Width, const QFontMetrics& Metrics) {
    if (Format & DT_EXPANDTABS)
        Text = ExpandTabs(Text);
    // Prefixes go before any splitting, so the widths measured below do not count them and the
    // ranges index the stripped text. Underlined is an index into that whole text until the last
    // loop makes it relative to a line.
    const int Underlined = (Format & DT_NOPREFIX) ? -1 : StripPrefixes(Text);
    std::vector<std::pair<qsizetype, qsizetype>> Ranges; // [start, end) into Text
    auto Emit = [&](qsizetype Start, qsizetype End) {
        Ranges.emplace_back(Start, End);
    };
    // Emits one paragraph, whole if wrapping is off or it fits, otherwise broken greedily at
    // spaces. With 10-pixel characters and a Width of 80, "one two three" gives the ranges [0, 7)
    // and [8, 13).
    auto Wrap = [&](qsizetype Start, qsizetype End) {
        const bool Fits = Metrics.horizontalAdvance(Text.mid(Start, End - Start)) <= Width;
        if (!(Format & DT_WORDBREAK) || Fits) {
            Emit(Start, End);
            return;
        }
        qsizetype Pos = Start;
        while (Pos < End) {
            const qsizetype LineStart = Pos;
            // LineEnd is the end of the last word accepted and Next the start of the word after
            // it. The spaces between them belong to neither line when the break falls there.
            qsizetype LineEnd = Pos, Next = Pos;
            while (Next < End) {
                qsizetype WordEnd = Next;
                while (WordEnd < End && Text[WordEnd] != u' ')
                    ++WordEnd;
                // The width is tested only once the line holds something. A first word wider than
                // Width is therefore taken as it is and overflows, which also guarantees that
                // every line advances Pos and the loop ends.
                if (LineEnd > LineStart &&
                    Metrics.horizontalAdvance(Text.mid(LineStart, WordEnd - LineStart)) > Width)
                    break;
                LineEnd = WordEnd;
                while (WordEnd < End && Text[WordEnd] == u' ')
                    ++WordEnd;
                Next = WordEnd;
            }
            Emit(LineStart, LineEnd);
            Pos = Next;
        }
    };
    // A single line is taken whole: line breaks stay in the text and DT_WORDBREAK has no effect.
    if (Format & DT_SINGLELINE) {
        Emit(0, Text.size());
    } else {
        qsizetype Start = 0;
        for (qsizetype I = 0; I <= Text.size(); ++I) {
            if (I < Text.size() && Text[I] != u'\r' && Text[I] != u'\n')
                continue;
            Wrap(Start, I);
            // A carriage return followed by a line feed is one break; without the skip it would
            // add an empty line.
            if (I + 1 < Text.size() && Text[I] == u'\r' && Text[I + 1] == u'\n')
                ++I;
            Start = I + 1;
        }
    }
    std::vector<TTextLine> Lines;
    for (auto [Start, End] : Ranges) {
        // In "one", a line break and "&two", the mark is at 4 in the stripped text; the second
        // range starts at 4, so its line gets 0.
        const bool Marked = Underlined >= Start && Underlined < End;
        Lines.push_back({Text.mid(Start, End - Start), Marked ? int(Underlined - Start) : -1});
    }
    return Lines;
}

// The desktop's pixel rules: no smoothing of edges, text or stretched pictures.
void PreparePainter(QPainter& Painter) {
    Painter.setRenderHint(QPainter::Antialiasing, false);
    Painter.setRenderHint(QPainter::TextAntialiasing, false);
    Painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
}

} // namespace

KV_PUBLISHED(TCanvas) {}

// The three objects live as long as the canvas. The setters assign into them and never replace
// them, so pointers got from Font(), Pen() and Brush() stay valid until the canvas is destroyed.
TCanvas::TCanvas()
    : FFont(std::make_unique<TFont>()), FPen(std::make_unique<TPen>()), FBrush(std::make_unique<TBrush>()) {}

TCanvas::~TCanvas() = default;

// Only the origin and the clip are stacked; pen, brush, font, copy mode and pen position are left
// to the caller.
void TCanvas::SaveState() {
    FSavedStates.push_back({FOrigin, FClip});
}

void TCanvas::RestoreState() {
    // A RestoreState without a matching SaveState changes nothing.
    if (FSavedStates.empty())
        return;
    FOrigin = FSavedStates.back().Origin;
    FClip = FSavedStates.back().Clip;
    FSavedStates.pop_back();
}

// Calling this during a pass keeps the running painter, and without a device no pass begins. The
// painter stays active on the device until EndPaintPass, so the device must outlive the pass.
void TCanvas::BeginPaintPass() {
    QPaintDevice* Device = BeginPaint();
    if (Device == nullptr || FPassPainter != nullptr)
        return;
    FPassPainter = std::make_unique<QPainter>(Device);
    PreparePainter(*FPassPainter);
}

void TCanvas::PaintWith(const std::function<void(QPainter&)>& Operation) {
    // Foreign drawing may leave any state behind; the painter may serve further operations.
    Paint(
        [&](QPainter& Painter) {
            Painter.save();
            Operation(Painter);
            Painter.restore();
        },
        false);
}

void TCanvas::EndPaintPass() {
    // Destroying the painter ends painting on the device; later operations open their own painters
    // again.
    FPassPainter.reset();
}

QPaintDevice* TCanvas::BeginPaint() {
    return FDevice;
}

// Gives nullptr for a widget or when no device is set. Pixels then returns -1, and copying from
// this canvas does nothing.
const QImage* TCanvas::CurrentImage() {
    return dynamic_cast<QImage*>(FDevice);
}

// Origin, clip and saved states belong to the previous device and are dropped. A running paint
// pass is not ended here and keeps painting on its old device, so call EndPaintPass first.
void TCanvas::SetDevice(QPaintDevice* Device) {
    FDevice = Device;
    FClip.reset();
    FOrigin = {};
    FSavedStates.clear();
}

void TCanvas::Changing() {
    if (OnChanging)
        OnChanging(this);
}

void TCanvas::Changed() {
    if (OnChange)
        OnChange(this);
}

void TCanvas::Paint(const std::function<void(QPainter&)>& Operation, bool UsePenMode) {
    // pmNop returns before the device is asked for, so no change is notified either.
    if (UsePenMode && FPen->Mode() == pmNop)
        return;
    // During a pass BeginPaint is not called again; the device is the one the pass was begun on.
    QPaintDevice* Device = FPassPainter != nullptr ? FPassPainter->device() : BeginPaint();
    if (Device == nullptr)
        return;
    // Comes after the device check, so a canvas with nothing to paint on sends no notifications.
    // The block below ends the operation's own painter before Changed runs, so a handler finds the
    // surface without that painter active.
    Changing();
    {
        // Within a paint pass the pass's painter serves; each operation starts from the same state.
        std::optional<QPainter> Own;
        QPainter* Painter = FPassPainter.get();
        if (Painter == nullptr) {
            Painter = &Own.emplace(Device);
            PreparePainter(*Painter);
        }
        // Qt maps a clip rectangle through the transform in force when it is set. Setting it after
        // the origin was applied would shift it by the origin a second time.
        if (FClip) {
            Painter->resetTransform(); // the clip is in surface coordinates
            Painter->setClipRect(ToQRect(*FClip));
        } else {
            // In a paint pass the painter may still carry the clip of an earlier operation, such
            // as the one TextRect sets.
            Painter->setClipping(false);
        }
        const QTransform Placed = QTransform::fromTranslate(FOrigin.X, FOrigin.Y);
        if (Painter->transform() != Placed)
            Painter->setTransform(Placed);
        Painter->setCompositionMode(UsePenMode ? PenComposition(FPen->Mode())
                                               : QPainter::CompositionMode_SourceOver);
        // Operations start without pen and brush and must set what they need; nothing carries over
        // from the previous one in a pass.
        Painter->setPen(Qt::NoPen);
        Painter->setBrush(Qt::NoBrush);
        Operation(*Painter);
    }
    Changed();
}

TColor TCanvas::Pixels(int X, int Y) {
    X += FOrigin.X;
    Y += FOrigin.Y;
    const QImage* Image = CurrentImage();
    // The clip is in surface coordinates, so the origin has to be added before this test.
    if (Image == nullptr || (FClip && !Contains(*FClip, X, Y)))
        return -1;
    const int Scale = ScaleOf(*Image);
    if (!Image->rect().contains(X * Scale, Y * Scale))
        return -1;
    // On a scaled image the top left device pixel stands for the whole unit: with Scale 2, X = 3
    // reads column 6.
    return ToColor(Image->pixel(X * Scale, Y * Scale));
}

void TCanvas::SetPixels(int X, int Y, TColor Color) {
    // The direct write is used only for an unscaled image outside a pass. During a pass a painter
    // is active on the surface, and on a scaled image one unit covers several device pixels, so
    // both cases fill a 1 by 1 rectangle through Paint.
    auto* Image = FPassPainter == nullptr ? dynamic_cast<QImage*>(BeginPaint()) : nullptr;
    if (Image == nullptr || ScaleOf(*Image) != 1) {
        Paint([&](QPainter& P) { P.fillRect(X, Y, 1, 1, ToQColor(Color)); }, false);
        return;
    }
    X += FOrigin.X;
    Y += FOrigin.Y;
    if (FClip && !Contains(*FClip, X, Y))
        return;
    if (!Image->rect().contains(X, Y))
        return;
    // Both range checks come first, so a pixel that is not written causes no notification on this
    // path.
    Changing();
    Image->setPixel(X, Y, ToQRgb(Color));
    Changed();
}

void TCanvas::MoveTo(int X, int Y) {
    FPenPos = {X, Y};
}

void TCanvas::LineTo(int X, int Y) {
    const TPoint From = FPenPos;
    // The pen position moves even when nothing is drawn, so a chain of LineTo calls goes on from
    // the right point.
    FPenPos = {X, Y};
    if (FPen->Style() == psClear || From == FPenPos)
        return;
    Paint([&](QPainter& P) { DrawLines(P, *FPen, {From, FPenPos}); }, true);
}

void TCanvas::Polyline(const std::vector<TPoint>& Points) {
    if (Points.size() < 2 || FPen->Style() == psClear)
        return;
    Paint([&](QPainter& P) { DrawLines(P, *FPen, Points); }, true);
}

void TCanvas::Polygon(const std::vector<TPoint>& Points) {
    if (Points.size() < 2)
        return;
    QPolygon Shape;
    for (const TPoint& Pt : Points)
        Shape << QPoint(Pt.X, Pt.Y);
    // drawPolygon joins the last point to the first by itself. With the odd-even rule, areas
    // enclosed an even number of times stay unfilled.
    Paint(
        [&](QPainter& P) {
            P.setPen(MakePen(*FPen));
            P.setBrush(MakeBrush(*FBrush, FPen->Mode()));
            P.drawPolygon(Shape, Qt::OddEvenFill);
        },
        true);
}

void TCanvas::Rectangle(int X1, int Y1, int X2, int Y2) {
    const TRect R = Normalized(Rect(X1, Y1, X2, Y2));
    if (R.IsEmpty())
        return;
    const bool Outlined = FPen->Style() != psClear;
    Paint(
        [&](QPainter& P) {
            // The fill stays inside the outline so that mixing pen modes touch each pixel once; without a pen
            // the rectangle is one pixel smaller.
            if (FBrush->Style() != bsClear) {
                // For (0, 0, 10, 10) the outline takes rows and columns 0 and 9 and the fill 1 to
                // 8. Without a pen the fill takes 0 to 8. An outlined rectangle two pixels wide
                // has nothing inside.
                const QRect Inside = Outlined ? QRect(R.Left + 1, R.Top + 1, R.Width() - 2, R.Height() - 2)
                                              : QRect(R.Left, R.Top, R.Width() - 1, R.Height() - 1);
                if (!Inside.isEmpty())
                    P.fillRect(Inside, MakeBrush(*FBrush, FPen->Mode()));
            }
            if (Outlined) {
                P.setPen(MakePen(*FPen));
                P.setBrush(Qt::NoBrush);
                P.drawRect(OutlineBox(R));
            }
        },
        true);
}

void TCanvas::FillRect(const TRect& R) {
    if (R.IsEmpty() || FBrush->Style() == bsClear)
        return;
    // The pen plays no part here: UsePenMode is false, and pmCopy makes MakeBrush use the brush's
    // own colour.
    Paint([&](QPainter& P) { P.fillRect(ToQRect(R), MakeBrush(*FBrush, pmCopy)); }, false);
}

void TCanvas::FrameRect(const TRect& R) {
    if (R.IsEmpty())
        return;
    // The frame is one pixel thick, lies inside R and takes the brush's colour; neither the pen
    // nor the brush style is consulted.
    const QColor Color = ToQColor(FBrush->Color());
    Paint(
        [&](QPainter& P) {
            P.fillRect(R.Left, R.Top, R.Width(), 1, Color);
            P.fillRect(R.Left, R.Bottom - 1, R.Width(), 1, Color);
            P.fillRect(R.Left, R.Top, 1, R.Height(), Color);
            P.fillRect(R.Right - 1, R.Top, 1, R.Height(), Color);
        },
        false);
}

// Shared by RoundRect, Ellipse, Arc and Pie: corners may come in any order, an empty box draws
// nothing, and Draw gets a painter with pen and brush set and the box already adjusted by
// CurveBox.
void TCanvas::PaintShape(int X1, int Y1, int X2, int Y2,
                         const std::function<void(QPainter&, const QRectF&)>& Draw) {
    const TRect R = Normalized(Rect(X1, Y1, X2, Y2));
    if (R.IsEmpty())
        return;
    Paint(
        [&](QPainter& P) {
            P.setPen(MakePen(*FPen));
            P.setBrush(MakeBrush(*FBrush, FPen->Mode()));
            Draw(P, CurveBox(R));
        },
        true);
}

void TCanvas::RoundRect(int X1, int Y1, int X2, int Y2, int X3, int Y3) {
    // X3 and Y3 are the full width and height of the corner ellipse, while Qt takes radii.
    // Dividing by 2.0 keeps halves, so 5 gives 2.5.
    PaintShape(X1, Y1, X2, Y2,
               [&](QPainter& P, const QRectF& Box) { P.drawRoundedRect(Box, X3 / 2.0, Y3 / 2.0); });
}

void TCanvas::Ellipse(int X1, int Y1, int X2, int Y2) {
    PaintShape(X1, Y1, X2, Y2, [](QPainter& P, const QRectF& Box) { P.drawEllipse(Box); });
}

void TCanvas::Arc(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) {
    PaintShape(X1, Y1, X2, Y2, [&](QPainter& P, const QRectF& Box) {
        const TArcAngles Angles = ArcAngles(Box, X3, Y3, X4, Y4);
        // drawArc strokes the curve only, so the brush set by PaintShape has no effect here;
        // drawPie in Pie fills the sector.
        P.drawArc(Box, Angles.Start, Angles.Span);
    });
}

void TCanvas::Pie(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) {
    PaintShape(X1, Y1, X2, Y2, [&](QPainter& P, const QRectF& Box) {
        const TArcAngles Angles = ArcAngles(Box, X3, Y3, X4, Y4);
        P.drawPie(Box, Angles.Start, Angles.Span);
    });
}

TSize TCanvas::TextExtent(const AnsiString& Text) {
    // The height is that of the font whatever the text, and the text is measured as one line.
    const QFontMetrics Metrics(FFont->Handle());
    return TSize{Metrics.horizontalAdvance(AnsiToQString(Text)), Metrics.height()};
}

// A font with an orientation turns the line about its reference point.
void TCanvas::DrawTextLine(QPainter& Painter, int X, int Y, const QString& Line, int Underlined) {
    if (FFont->Orientation() == 0) {
        DrawUprightTextLine(Painter, X, Y, Line, Underlined);
        return;
    }
    // DrawText sends several lines through the same painter, so the transform must be put back or
    // each line would be turned on top of the one before.
    const QTransform Upright = Painter.transform();
    Painter.translate(X, Y);
    Painter.rotate(-FFont->Orientation() / 10.0); // counter-clockwise on a surface whose y axis points down
    DrawUprightTextLine(Painter, 0, 0, Line, Underlined);
    Painter.setTransform(Upright);
}

void TCanvas::DrawUprightTextLine(QPainter& Painter, int X, int Y, const QString& Line, int Underlined) {
    QFont Font = FFont->Handle();
    const QFontMetrics Metrics(Font);
    // Y is the top of the line, but Qt's drawText takes the baseline.
    const int Baseline = Y + Metrics.ascent();
    if (FBrush->Style() != bsClear)
        Painter.fillRect(X, Y, Metrics.horizontalAdvance(Line), Metrics.height(), ToQColor(FBrush->Color()));
    Painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    Painter.setPen(ToQColor(FFont->Color()));
    Painter.setFont(Font);
    if (Underlined < 0) {
        Painter.drawText(X, Baseline, Line);
        return;
    }
    // The line is drawn in three pieces so that only the marked letter gets the underlined font.
    // For "File" with Underlined 0, Before is empty, "ile" starts one letter width after X and "F"
    // is drawn last at X.
    const QString Before = Line.left(Underlined);
    const int LetterX = X + Metrics.horizontalAdvance(Before);
    const QString Letter = Line.mid(Underlined, 1);
    Painter.drawText(X, Baseline, Before);
    Painter.drawText(LetterX + Metrics.horizontalAdvance(Letter), Baseline, Line.mid(Underlined + 1));
    Font.setUnderline(true);
    Painter.setFont(Font);
    Painter.drawText(LetterX, Baseline, Letter);
}

void TCanvas::TextOut(int X, int Y, const AnsiString& Text) {
    const QString Line = AnsiToQString(Text);
    Paint([&](QPainter& P) { DrawTextLine(P, X, Y, Line, -1); }, false);
    // Moves the pen to the right end of the text at its top, also when there was no device to
    // paint on. TextRect and DrawText leave the pen alone.
    FPenPos = {X + TextWidth(Text), Y};
}

void TCanvas::TextRect(const TRect& R, int X, int Y, const AnsiString& Text) {
    const QString Line = AnsiToQString(Text);
    Paint(
        [&](QPainter& P) {
            // R is in drawing coordinates and is mapped by the transform already set. Intersecting
            // keeps a clip of the canvas in force, where replacing would let text escape it.
            P.setClipRect(ToQRect(R), FClip ? Qt::IntersectClip : Qt::ReplaceClip);
            if (FBrush->Style() != bsClear)
                P.fillRect(ToQRect(R), MakeBrush(*FBrush, pmCopy));
            DrawTextLine(P, X, Y, Line, -1);
        },
        false);
}

int TCanvas::DrawText(const AnsiString& Text, TRect& R, uint32_t Format) {
    const QFontMetrics Metrics(FFont->Handle());
    const std::vector<TTextLine> Lines = LayoutLines(AnsiToQString(Text), Format, R.Width(), Metrics);
    const int LineHeight = Metrics.height();
    const int Height = int(Lines.size()) * LineHeight;
    // Returns before Paint, so measuring needs no device and sends no notification. Left and Top
    // stay, and wrapping still uses the width R had on entry.
    if (Format & DT_CALCRECT) {
        int Width = 0;
        for (const TTextLine& Line : Lines)
            Width = std::max(Width, Metrics.horizontalAdvance(Line.Text));
        R.Right = R.Left + Width;
        R.Bottom = R.Top + Height;
        return Height;
    }
    int Top = R.Top;
    // Vertical placement applies to single lines only. With R from 10 to 50 and a line height of
    // 16, DT_VCENTER gives Top 22, and the result is 22 - 10 + 16 = 28, the distance from R.Top to
    // the bottom of the text.
    if ((Format & DT_SINGLELINE) && (Format & DT_VCENTER))
        Top = (R.Top + R.Bottom - LineHeight) / 2;
    else if ((Format & DT_SINGLELINE) && (Format & DT_BOTTOM))
        Top = R.Bottom - LineHeight;
    Paint(
        [&](QPainter& P) {
            if (!(Format & DT_NOCLIP))
                P.setClipRect(ToQRect(R), FClip ? Qt::IntersectClip : Qt::ReplaceClip);
            if (Format & DT_RTLREADING)
                P.setLayoutDirection(Qt::RightToLeft);
            int Y = Top;
            for (const TTextLine& Line : Lines) {
                const int Width = Metrics.horizontalAdvance(Line.Text);
                int X = R.Left;
                // DT_CENTER wins if DT_RIGHT is set as well. Lines are placed one by one by their
                // own widths.
                if (Format & DT_CENTER)
                    X = (R.Left + R.Right - Width) / 2;
                else if (Format & DT_RIGHT)
                    X = R.Right - Width;
                DrawTextLine(P, X, Y, Line.Text, Line.Underlined);
                Y += LineHeight;
            }
        },
        false);
    return Top - R.Top + Height;
}

// The graphic paints itself at its own size through its Draw; a null or empty one is skipped.
void TCanvas::Draw(int X, int Y, TGraphic* Graphic) {
    if (Graphic != nullptr && !Graphic->Empty())
        Graphic->Draw(this, Bounds(X, Y, Graphic->Width(), Graphic->Height()));
}

void TCanvas::StretchDraw(const TRect& R, TGraphic* Graphic) {
    if (Graphic != nullptr && !Graphic->Empty())
        Graphic->Draw(this, R);
}

void TCanvas::CopyRect(const TRect& Dest, TCanvas* Canvas, const TRect& Source) {
    CopyFrom(Dest, Canvas, Source, clNone);
}

void TCanvas::CopyRectTransparent(const TRect& Dest, TCanvas* Canvas, const TRect& Source, TColor KeyColor) {
    CopyFrom(Dest, Canvas, Source, KeyColor);
}

void TCanvas::CopyFrom(const TRect& Dest, TCanvas* Canvas, const TRect& Source, TColor KeyColor) {
    if (Canvas == nullptr)
        return;
    if (const QImage* Image = Canvas->CurrentImage()) {
        // Source is relative to the origin of the canvas copied from, not of this one. With that
        // origin at (10, 0) and a scale of 2, (0, 0, 5, 5) becomes the device pixels (20, 0, 30,
        // 10).
        const TPoint From = Canvas->FOrigin;
        const TRect OnSurface{Source.Left + From.X, Source.Top + From.Y, Source.Right + From.X,
                              Source.Bottom + From.Y};
        DrawImage(Dest, *Image, Scaled(OnSurface, ScaleOf(*Image)), KeyColor);
    }
}

void TCanvas::DrawImage(const TRect& Dest, const QImage& Image, const TRect& Source, TColor KeyColor) {
    // Mirrored only if exactly one of the two rectangles has its corners swapped; two swaps cancel
    // out. This must be read before Normalized loses the direction.
    const bool FlipX = (Dest.Right < Dest.Left) != (Source.Right < Source.Left);
    const bool FlipY = (Dest.Bottom < Dest.Top) != (Source.Bottom < Source.Top);
    const TRect To = Normalized(Dest), From = Normalized(Source);
    if (To.IsEmpty() || From.IsEmpty())
        return;
    // A deep copy of the source part, so that a canvas may copy from its own surface.
    const bool Blend = Image.hasAlphaChannel() || KeyColor != clNone;
    QImage Part = Image.copy(ToQRect(From));
    if (!Image.hasAlphaChannel())
        Part = Part.convertToFormat(QImage::Format_RGB32);
    // FastTransformation picks existing pixels and mixes none. The key comparison below relies on
    // that, since blended edge pixels would no longer equal KeyColor.
    if (Part.width() != To.Width() || Part.height() != To.Height())
        Part = Part.scaled(To.Width(), To.Height(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    if (FlipX || FlipY)
        Part = Part.mirrored(FlipX, FlipY);
    if (KeyColor != clNone) {
        // The alpha bits are masked off on both sides, so only the colour is compared. Matching
        // pixels become 0, fully transparent, which SourceOver then leaves out.
        const QRgb Key = ToQRgb(KeyColor) & RGB_MASK;
        Part = Part.convertToFormat(QImage::Format_ARGB32);
        for (int Y = 0; Y < Part.height(); ++Y) {
            auto* Row = reinterpret_cast<QRgb*>(Part.scanLine(Y));
            for (int X = 0; X < Part.width(); ++X)
                if ((Row[X] & RGB_MASK) == Key)
                    Row[X] = 0;
        }
    }
    Paint(
        [&](QPainter& P) {
            // These two modes ignore the source pixels and fill the target. With an alpha channel
            // or a key colour the copy mode is not used at all.
            if (!Blend && (FCopyMode == cmBlackness || FCopyMode == cmWhiteness)) {
                P.setCompositionMode(QPainter::CompositionMode_Source);
                P.fillRect(ToQRect(To), FCopyMode == cmBlackness ? Qt::black : Qt::white);
                return;
            }
            P.setCompositionMode(Blend ? QPainter::CompositionMode_SourceOver : CopyComposition(FCopyMode));
            P.drawImage(To.Left, To.Top, Part);
        },
        false);
}

TRect TCanvas::ClipRect() {
    TRect Area;
    if (const QImage* Image = CurrentImage())
        Area = TRect{0, 0, Image->width() / ScaleOf(*Image), Image->height() / ScaleOf(*Image)};
    else if (FDevice != nullptr)
        Area = TRect{0, 0, FDevice->width(), FDevice->height()};
    // Clipping happens in surface coordinates, and only the result is moved to drawing
    // coordinates: a 100 by 50 surface with origin (10, 5) gives (-10, -5, 90, 45). Without a
    // device the area is the default rectangle.
    if (FClip)
        Area = Intersection(Area, *FClip);
    return Area.IsEmpty() ? Area
                          : TRect{Area.Left - FOrigin.X, Area.Top - FOrigin.Y, Area.Right - FOrigin.X,
                                  Area.Bottom - FOrigin.Y};
}

void TCanvas::IntersectClipRect(const TRect& R) {
    const TRect N = Normalized(R);
    // Fixed to the surface with the origin of this moment, so a later SetOrigin does not move the
    // clip. Repeated calls can only narrow it; if nothing is left, an empty clip stays in force
    // until it is reset or restored.
    const TRect OnSurface{N.Left + FOrigin.X, N.Top + FOrigin.Y, N.Right + FOrigin.X, N.Bottom + FOrigin.Y};
    FClip = FClip ? Intersection(*FClip, OnSurface) : OnSurface;
}

// The mutex is recursive, so a thread may lock again and must unlock as often. The drawing methods
// do not take it themselves; threads that share a canvas have to hold it around their calls.
void TCanvas::Lock() {
    FLock.lock();
    ++FLockCount;
}

void TCanvas::Unlock() {
    // Counted down while the mutex is still held, since the counter is changed only under the
    // lock.
    --FLockCount;
    FLock.unlock();
}

// Does not wait for another thread. Only a result of true has to be matched by an Unlock.
bool TCanvas::TryLock() {
    if (!FLock.try_lock())
        return false;
    ++FLockCount;
    return true;
}
