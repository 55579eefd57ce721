#include "framework/CursorTable.h"

#include "framework/Canvas.h"
#include "framework/ControlWidgets.h"

#include <QCursor>
#include <QImage>
#include <QPixmap>

#include <map>

namespace {

// The pictures are kept, and made cursors when shown: cursors may be defined before the application exists.
struct TDefinedCursor {
    QImage Image;
    TPoint HotSpot;
};

std::map<TCursor, TDefinedCursor>& Defined() {
    static std::map<TCursor, TDefinedCursor> Cursors;
    return Cursors;
}

} // namespace

void DefineScreenCursor(TCursor Id, TGraphic* Picture, TPoint HotSpot) {
    if (Picture == nullptr || Picture->Empty()) {
        Defined().erase(Id);
        return;
    }
    // Painted on a see-through surface, so that pictures of every class keep their holes.
    QImage Image(Picture->Width(), Picture->Height(), QImage::Format_ARGB32_Premultiplied);
    Image.fill(Qt::transparent);
    TCanvas Canvas;
    Canvas.SetDevice(&Image);
    Picture->Draw(&Canvas, TRect{0, 0, Image.width(), Image.height()});
    Canvas.SetDevice(nullptr);
    Defined()[Id] = TDefinedCursor{std::move(Image), HotSpot};
}

bool ScreenCursorDefined(TCursor Id) {
    return Defined().count(Id) != 0;
}

QCursor QtCursor(TCursor Id) {
    const auto It = Defined().find(Id);
    if (It == Defined().end())
        return QCursor(CursorShape(Id));
    return QCursor(QPixmap::fromImage(It->second.Image), It->second.HotSpot.X, It->second.HotSpot.Y);
}
