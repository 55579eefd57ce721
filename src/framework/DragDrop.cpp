/*
 * Runs one drag at a time, held in a single record that the functions here share. Begin arms it,
 * Move starts it once the pointer is far enough away and then keeps the target and its answer
 * current, and Finish delivers the drop and the end event. Forget must be told of a control that
 * goes away, because the record holds plain pointers.
 */
#include "framework/DragDrop.h"

#include "framework/CursorTable.h"
#include "framework/Dispatch.h"

#include <QApplication>
#include <QCursor>
#include <QWidget>

#include <cstdlib>

namespace kvdrag {

namespace {

// Source null means idle, Source set with Started false means armed, and both set means dragging.
// Accepted is the latest answer of Target.
struct TDragRun {
    TControl* Source = nullptr;
    TPoint Start;
    int Threshold = 0;
    bool Started = false;
    TControl* Target = nullptr;
    bool Accepted = false;
    bool CursorSet = false;
};

TDragRun& Run() {
    static TDragRun Drag;
    return Drag;
}

bool IsDock() {
    // Reads Source without a check, so call it only while a drag is armed or running.
    return Run().Source->DragKind() == dkDock;
}

// The control under the screen point, the innermost one.
TControl* ControlAt(const TPoint& P) {
    for (QWidget* Widget = QApplication::widgetAt(P.X, P.Y); Widget != nullptr;
         Widget = Widget->parentWidget())
        if (TControl* Control = FindControlOfWidget(Widget))
            return Control;
    return nullptr;
}

TPoint ClientPoint(TControl* Control, const TPoint& P) {
    const QPoint Local = Control->Widget()->mapFromGlobal(QPoint(P.X, P.Y));
    return TPoint{Local.x(), Local.y()};
}

void ShowCursor(TCursor Cursor) {
    TDragRun& Drag = Run();
    // Qt keeps override cursors on a stack. Only the first call pushes one and later calls replace
    // it, so the single restore in Reset is enough.
    if (Drag.CursorSet)
        QApplication::changeOverrideCursor(QtCursor(Cursor));
    else
        QApplication::setOverrideCursor(QtCursor(Cursor));
    Drag.CursorSet = true;
}

// Asks Target about the source; without an OnDragOver handler a control takes nothing.
bool AskTarget(TControl* Target, const TPoint& P, TDragState State) {
    if (Target == nullptr || !Target->OnDragOver)
        return false;
    // A handler that leaves Accept alone takes the source.
    bool Accept = true;
    const TPoint Local = ClientPoint(Target, P);
    Guarded(Target,
            [&] { Target->OnDragOver(Target, ::kvdrag::Run().Source, Local.X, Local.Y, State, Accept); });
    return Accept;
}

void Start() {
    TDragRun& Drag = Run();
    Drag.Started = true;
    TObject* DragObject = nullptr;
    TControl* Source = Drag.Source;
    if (IsDock()) {
        if (Source->OnStartDock)
            Guarded(Source, [&] { Source->OnStartDock(Source, DragObject); });
    } else if (Source->OnStartDrag) {
        Guarded(Source, [&] { Source->OnStartDrag(Source, DragObject); });
    }
}

void Reset() {
    TDragRun& Drag = Run();
    if (Drag.CursorSet)
        QApplication::restoreOverrideCursor();
    Drag = TDragRun{};
}

} // namespace

void Begin(TControl* Source, const TPoint& Start, bool Immediate, int Threshold) {
    Reset();
    TDragRun& Drag = Run();
    Drag.Source = Source;
    Drag.Start = Start;
    Drag.Threshold = Threshold;
    // The parameter Start hides the function of that name, hence the qualified call. The Move that
    // follows sets the cursor and asks the control under the pointer without waiting for a mouse
    // move.
    if (Immediate) {
        ::kvdrag::Start();
        Move(Start);
    }
}

bool IsSource(const TControl* Source) {
    return Source != nullptr && Run().Source == Source;
}

bool Dragging(const TControl* Source) {
    return IsSource(Source) && Run().Started;
}

void Move(const TPoint& P) {
    TDragRun& Drag = Run();
    if (Drag.Source == nullptr)
        return;
    if (!Drag.Started) {
        // Either axis is enough: with a threshold of 5, a move by (4, 4) stays armed and one by
        // (5, 0) starts the drag.
        if (std::abs(P.X - Drag.Start.X) < Drag.Threshold && std::abs(P.Y - Drag.Start.Y) < Drag.Threshold)
            return;
        Start();
        // The start handler may have ended the drag, for instance through Forget. Reset overwrites
        // the record in place, so the reference still shows the current state.
        if (Drag.Source == nullptr)
            return;
    }
    if (IsDock()) {
        ShowCursor(Drag.Source->DragCursor());
        return;
    }
    TControl* Target = ControlAt(P);
    if (Target != Drag.Target) {
        if (Drag.Target != nullptr)
            AskTarget(Drag.Target, P, dsDragLeave);
        Drag.Target = Target;
        Drag.Accepted = AskTarget(Target, P, dsDragEnter);
    } else {
        Drag.Accepted = AskTarget(Target, P, dsDragMove);
    }
    ShowCursor(Drag.Accepted ? Drag.Source->DragCursor() : crNo);
}

bool Finish(const TPoint& P, bool Drop) {
    TDragRun& Drag = Run();
    if (Drag.Source == nullptr)
        return false;
    if (!Drag.Started) {
        Reset();
        return false;
    }
    // Brings the target and its answer up to date for the release point before they are read.
    Move(P);
    // Copies what the handlers below need, since Reset clears the record. They run with the drag
    // already over, so one of them can begin a new drag.
    TControl* Source = Drag.Source;
    TControl* Target = Drop && Drag.Accepted ? Drag.Target : nullptr;
    const bool Dock = IsDock();
    Reset();
    // Without a target the end events get the screen point unchanged.
    const TPoint Local = Target != nullptr ? ClientPoint(Target, P) : P;
    if (Target != nullptr && Target->OnDragDrop)
        Guarded(Target, [&] { Target->OnDragDrop(Target, Source, Local.X, Local.Y); });
    if (Dock) {
        if (Source->OnEndDock)
            Guarded(Source, [&] { Source->OnEndDock(Source, nullptr, Local.X, Local.Y); });
    } else if (Source->OnEndDrag) {
        Guarded(Source, [&] { Source->OnEndDrag(Source, Target, Local.X, Local.Y); });
    }
    return true;
}

void Forget(const TControl* Control) {
    TDragRun& Drag = Run();
    if (Drag.Source == Control)
        Reset();
    else if (Drag.Target == Control) {
        Drag.Target = nullptr;
        Drag.Accepted = false;
    }
}

} // namespace kvdrag
