/*
 * Draws a control's edge with a see-through widget laid over the whole client widget. The frame
 * filters its host's events to follow its size and stacking, and reads Ctl3D at each paint. The
 * host is its Qt parent and so deletes it.
 */
#include "framework/ControlFrame.h"

#include "framework/QtGraphics.h"

#include <QEvent>
#include <QPainter>
#include <QWidget>

namespace {

class FrameWidget : public QWidget {
public:
    FrameWidget(TWinControl* Control, QWidget* Host) : QWidget(Host), FControl(Control) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        Host->installEventFilter(this);
        Follow();
    }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        // A new child is stacked on top of its siblings, so the frame must be raised again.
        if (Watched == parentWidget() &&
            (Event->type() == QEvent::Resize || Event->type() == QEvent::ChildAdded))
            Follow();
        return false;
    }

    void paintEvent(QPaintEvent*) override {
        QPainter P(this);
        const int W = width(), H = height();
        const auto Edge = [&](TColor TopLeft, TColor BottomRight, int Inset) {
            // For 100 by 50 and Inset 0, R is 99 and B is 49; the top and left lines stop at 98
            // and 48, leaving the shared corners to BottomRight.
            const int R = W - 1 - Inset, B = H - 1 - Inset;
            P.setPen(ToQColor(TopLeft));
            P.drawLine(Inset, Inset, R - 1, Inset);
            P.drawLine(Inset, Inset, Inset, B - 1);
            P.setPen(ToQColor(BottomRight));
            P.drawLine(R, Inset, R, B);
            P.drawLine(Inset, B, R, B);
        };
        if (FControl->Ctl3D()) {
            Edge(clBtnShadow, clBtnHighlight, 0);
            Edge(cl3DDkShadow, clBtnFace, 1);
        } else {
            P.setPen(ToQColor(clWindowFrame));
            // Qt's outline reaches one pixel past the given width and height, hence the minus one.
            P.drawRect(0, 0, W - 1, H - 1);
        }
    }

private:
    // Covers the host and stays above the child controls.
    void Follow() {
        if (geometry() != parentWidget()->rect())
            setGeometry(parentWidget()->rect());
        raise();
    }

    TWinControl* FControl;
};

} // namespace

void ShowControlFrame(TWinControl* Control) {
    auto* Frame = new FrameWidget(Control, Control->ClientWidget());
    Frame->show();
}
