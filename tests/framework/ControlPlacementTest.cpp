// What controls take from their parent and their user beyond position and size: anchors, size constraints,
// the 3-D look, popup menus, and dragging one control onto another.
#include "framework/ExtCtrls.h"
#include "framework/Forms.h"
#include "framework/Menus.h"
#include "framework/SizeConstraints.h"
#include "framework/StdCtrls.h"
#include "support/GuiHarness.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

#include <vector>

namespace {

// Gives each test a fresh form of 200 x 100 without a border, so that the form's size is also the
// area its controls are laid out in. The form is freed before the base fixture is torn down.
class ControlPlacement : public kvtest::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        Form = new TForm(nullptr);
        Form->SetBorderStyle(bsNone);
        Form->SetBounds(40, 40, 200, 100);
    }
    void TearDown() override {
        delete Form;
        GuiTest::TearDown();
    }

    TForm* Form = nullptr;
};

TEST_F(ControlPlacement, AnchoredControlsFollowTheParentsEdges) {
    struct Case {
        TAnchors Anchors;
        TRect Grown; // after the form grows by 100 x 60
    };
    // The panel starts at {20, 10, 70, 40}, written as left, top, right, bottom. Anchored right
    // and bottom only, it moves by the full growth to {120, 70, 170, 100}; with opposite edges
    // anchored it stretches instead. With akTop alone it moves by half of 100, from 20 to 70.
    const Case Cases[] = {
        {{akLeft, akTop}, {20, 10, 70, 40}},
        {{akRight, akBottom}, {120, 70, 170, 100}},
        {{akLeft, akTop, akRight}, {20, 10, 170, 40}},
        {{akLeft, akTop, akRight, akBottom}, {20, 10, 170, 100}},
        {{akTop}, {70, 10, 120, 40}}, // neither left nor right: half the growth
    };
    for (const Case& C : Cases) {
        Form->SetBounds(40, 40, 200, 100);
        auto* Panel = kvtest::NewControl<TPanel>(Form, Form, "pnlAnchored", 20, 10, 50, 30);
        // Set while the form is at its first size, which is the size the later growth is measured
        // from.
        Panel->SetAnchors(C.Anchors);
        Form->SetBounds(40, 40, 300, 160);
        EXPECT_EQ(Panel->BoundsRect(), C.Grown) << C.Anchors.Mask();
        // Back to the first size, in two steps: no rounding adds up.
        Form->SetBounds(40, 40, 251, 131);
        // The steps are 49 and 51 pixels wide. If each were halved and cut off by itself, the
        // akTop panel would move back 24 + 25 = 49 instead of 50 and end at 21 rather than 20.
        Form->SetBounds(40, 40, 200, 100);
        EXPECT_EQ(Panel->BoundsRect(), (TRect{20, 10, 70, 40})) << C.Anchors.Mask();
        // Component names are unique per owner, so this panel has to go before the next round
        // creates another with the same name.
        delete Panel;
    }
}

// Scaling a form, as for another screen density or a multi-byte language, scales each control's place once,
// whatever its anchors, and keeps the form's own place.
TEST_F(ControlPlacement, ScalingMovesEachControlOnceWhateverItsAnchors) {
    const TAnchors Anchors[] = {
        {akLeft, akTop}, {akRight, akBottom}, {akLeft, akTop, akRight, akBottom}, {akTop}};
    for (const TAnchors& A : Anchors) {
        Form->SetBounds(40, 40, 200, 100);
        Form->Font()->SetHeight(-12);
        auto* Panel = kvtest::NewControl<TPanel>(Form, Form, "pnlScaled", 20, 10, 100, 60);
        Panel->SetAnchors(A);
        auto* Inner = kvtest::NewControl<TPanel>(Form, Panel, "pnlInner", 10, 10, 80, 40);
        Inner->SetAnchors(A);
        auto* Label = kvtest::NewControl<TLabel>(Form, Inner, "lblScaled", 4, 4, 40, 20);
        // Otherwise the label could take its size from its text, and the 40 x 20 expected to scale
        // would not hold.
        Label->SetAutoSize(false);
        Label->Font()->SetHeight(-10); // its own font from now on

        // Sizes and offsets grow by half: the panel's 20, 10, 100 x 60 becomes 30, 15, 150 x 90,
        // which ends at 180, 105. If the anchors also answered the form's growth of 100, a panel
        // anchored right would land another 100 pixels to the right.
        Form->ScaleBy(150, 100);
        EXPECT_EQ(Form->BoundsRect(), (TRect{40, 40, 340, 190})) << A.Mask();
        EXPECT_EQ(Panel->BoundsRect(), (TRect{30, 15, 180, 105})) << A.Mask();
        EXPECT_EQ(Inner->BoundsRect(), (TRect{15, 15, 135, 75})) << A.Mask();
        EXPECT_EQ(Label->BoundsRect(), (TRect{6, 6, 66, 36})) << A.Mask();
        EXPECT_EQ(Form->Font()->Height(), -18);
        // The label's own font is scaled separately, from -10 to -15, while the panel gets its new
        // size through the form's font.
        EXPECT_EQ(Label->Font()->Height(), -15);
        EXPECT_TRUE(Panel->ParentFont()) << "a font that follows its parent's still does";

        // The inverse ratio. The values divide evenly, 150 x 90 back to 100 x 60, so the first
        // bounds must return exactly.
        Form->ScaleBy(100, 150);
        EXPECT_EQ(Panel->BoundsRect(), (TRect{20, 10, 120, 70})) << A.Mask();
        EXPECT_EQ(Inner->BoundsRect(), (TRect{10, 10, 90, 50})) << A.Mask();
        delete Panel;
    }
}

TEST_F(ControlPlacement, ConstraintsLimitEverySize) {
    auto* Panel = kvtest::NewControl<TPanel>(Form, Form, "pnlLimited", 0, 0, 50, 50);
    TSizeConstraints* Limits = Panel->Constraints();
    Limits->SetMinWidth(20);
    Limits->SetMaxWidth(80);
    Limits->SetMaxHeight(40);
    // The panel was created 50 high and no SetBounds has been called since, so the setter itself
    // must have cut it to 40.
    EXPECT_EQ(Panel->Height(), 40) << "a new limit applies at once";
    const struct {
        // No minimum height is set yet, so heights of 10 and 0 pass unchanged, while a width of -5
        // is raised to the minimum of 20.
        int Width, Height, WantWidth, WantHeight;
    } Cases[] = {{10, 10, 20, 10}, {100, 100, 80, 40}, {60, 30, 60, 30}, {-5, 0, 20, 0}};
    for (const auto& C : Cases) {
        Panel->SetBounds(0, 0, C.Width, C.Height);
        EXPECT_EQ(Panel->Width(), C.WantWidth) << C.Width;
        EXPECT_EQ(Panel->Height(), C.WantHeight) << C.Height;
    }
    Limits->SetMaxWidth(10);
    EXPECT_EQ(Limits->MinWidth(), 10) << "a maximum below the minimum lowers the minimum";
    // The last case left the panel 20 wide; the new maximum shrinks it without another SetBounds.
    EXPECT_EQ(Panel->Width(), 10);
    Limits->SetMinHeight(50);
    EXPECT_EQ(Limits->MaxHeight(), 50) << "a minimum above the maximum raises the maximum";
}

TEST_F(ControlPlacement, Ctl3DFollowsTheParentUntilSet) {
    auto* Outer = kvtest::NewControl<TPanel>(Form, Form, "pnlOuter");
    auto* Inner = kvtest::NewControl<TPanel>(Form, Outer, "pnlInner");
    EXPECT_TRUE(Inner->Ctl3D());
    Outer->SetCtl3D(false);
    EXPECT_FALSE(Outer->ParentCtl3D());
    EXPECT_FALSE(Inner->Ctl3D()) << "taken from the parent";
    Inner->SetCtl3D(true);
    // Sets the parent again after Inner has its own value, to show that the parent's setting no
    // longer reaches it.
    Outer->SetCtl3D(false);
    EXPECT_TRUE(Inner->Ctl3D()) << "its own setting now";
    // Following the parent again takes over the parent's current value at once, here false.
    Inner->SetParentCtl3D(true);
    EXPECT_FALSE(Inner->Ctl3D());
}

// Chooses the line with this caption in the popup menu that Qt shows next.
void ChooseInNextMenu(const QString& Caption) {
    // Queued before the menu opens, so that it fires while the menu is showing. Caption is
    // captured by value because the lambda runs after this function has returned.
    QTimer::singleShot(0, [Caption] {
        auto* Menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (Menu == nullptr)
            return;
        for (QAction* Action : Menu->actions())
            if (Action->text() == Caption && Action->isEnabled())
                Action->trigger();
        // Closes the menu even when no line matched, as for "Off"; otherwise it would stay open
        // after the choice failed.
        Menu->close();
    });
}

TEST_F(ControlPlacement, TheContextMenuGestureShowsThePopupMenu) {
    auto* Panel = kvtest::NewControl<TPanel>(Form, Form, "pnlMenu", 10, 10, 100, 50);
    auto* Menu = new TPopupMenu(Form);
    std::vector<AnsiString> Clicked;
    for (const char* Caption : {"One", "Two", "Hidden", "Off"}) {
        auto* Item = new TMenuItem(Form);
        Item->SetCaption(Caption);
        Item->OnClick = [&Clicked, Item](TObject*) {
            Clicked.push_back(Item->Caption());
        };
        Menu->Items()->Add(Item);
    }
    Menu->Items()->Items(2)->SetVisible(false);
    Menu->Items()->Items(3)->SetEnabled(false);
    int Popups = 0;
    Menu->OnPopup = [&](TObject*) {
        ++Popups;
    };
    Panel->SetPopupMenu(Menu);
    Form->Show();

    // The choice must be queued before the event is sent, since sendEvent returns only after the
    // event has been handled.
    const auto Gesture = [&](const QString& Choice) {
        ChooseInNextMenu(Choice);
        QContextMenuEvent Event(QContextMenuEvent::Mouse, QPoint(5, 5),
                                Panel->Widget()->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(Panel->Widget(), &Event);
    };
    Gesture("Two");
    Gesture("Off");
    Gesture("Hidden");
    EXPECT_EQ(Clicked, std::vector<AnsiString>{"Two"}) << "hidden and disabled lines are not chosen";
    // Each gesture opens the menu and counts, including the two that choose nothing.
    EXPECT_EQ(Popups, 3);
    EXPECT_EQ(Menu->PopupComponent(), Panel);

    delete Menu;
    EXPECT_EQ(Panel->PopupMenu(), nullptr) << "a freed menu is forgotten";
    // With the menu gone the same gesture must add no click, so the count stays at the one from
    // "Two".
    Gesture("One");
    EXPECT_TRUE(Clicked.size() == 1);
}

// The left button pressed on From, the pointer moved over To (through the halfway point), released there.
void DragWithMouse(TControl* From, TControl* To, bool Move = true) {
    QWidget* Source = From->Widget();
    const QPoint Start = Source->mapToGlobal(Source->rect().center());
    const QPoint End = Move ? To->Widget()->mapToGlobal(To->Widget()->rect().center()) : Start;
    // Each event goes to the source's widget, even with the pointer over the target, as Qt
    // delivers them while a button is held. The target therefore has to be found from the global
    // position.
    const auto Send = [Source](QEvent::Type Type, QPoint Global, Qt::MouseButtons Buttons) {
        QMouseEvent Event(Type, QPointF(Source->mapFromGlobal(Global)), QPointF(Global), Qt::LeftButton,
                          Buttons, Qt::NoModifier);
        QApplication::sendEvent(Source, &Event);
    };
    Send(QEvent::MouseButtonPress, Start, Qt::LeftButton);
    // With Move false, Start and End are the same point, so both moves cover no distance and no
    // drag should begin.
    Send(QEvent::MouseMove, (Start + End) / 2, Qt::LeftButton);
    Send(QEvent::MouseMove, End, Qt::LeftButton);
    Send(QEvent::MouseButtonRelease, End, Qt::NoButton);
}

TEST_F(ControlPlacement, DraggingHandsTheSourceToTheTargetThatTakesIt) {
    // The refuser ends at x = 260, beyond the fixture's usual width of 200.
    Form->SetBounds(40, 40, 300, 100);
    auto* Source = kvtest::NewControl<TPanel>(Form, Form, "pnlSource", 10, 10, 60, 60);
    auto* Taker = kvtest::NewControl<TPanel>(Form, Form, "pnlTaker", 100, 10, 60, 60);
    auto* Refuser = kvtest::NewControl<TPanel>(Form, Form, "pnlRefuser", 200, 10, 60, 60);
    Source->SetDragMode(dmAutomatic);
    std::vector<std::string> Log;
    // A drag that nobody took ends with a null target, which the cast turns into "none".
    const auto Name = [](TObject* Object) {
        auto* Control = dynamic_cast<TControl*>(Object);
        return Control != nullptr ? std::string(Control->Name()) : std::string("none");
    };
    Source->OnStartDrag = [&](TObject*, TObject*&) {
        Log.push_back("start");
    };
    Source->OnEndDrag = [&](TObject*, TObject* Target, int, int) {
        Log.push_back("end on " + Name(Target));
    };
    Source->OnClick = [&](TObject*) {
        Log.push_back("click");
    };
    for (TPanel* Target : {Taker, Refuser}) {
        // Target is captured by value because the loop variable is gone by the time the handlers
        // run.
        Target->OnDragOver = [&, Target](TObject*, TObject* Dragged, int, int, TDragState, bool& Accept) {
            Accept = Target == Taker && Dragged == Source;
        };
        Target->OnDragDrop = [&, Target](TObject*, TObject* Dragged, int X, int Y) {
            Log.push_back("drop " + Name(Dragged) + " on " + Name(Target) + " at " + std::to_string(X) + "," +
                          std::to_string(Y));
        };
    }
    Form->Show();
    ASSERT_TRUE(kvtest::WaitUntil([&] { return Source->Showing(); }));

    DragWithMouse(Source, Taker);
    DragWithMouse(Source, Refuser);
    DragWithMouse(Source, Taker, false);
    // The drop point is relative to the target: the centre of a 60 pixel wide QRect is (0 + 59) /
    // 2 = 29. The refused drag has no drop entry, and neither completed drag also counts as a
    // click.
    const std::vector<std::string> Want{
        "start", "drop pnlSource on pnlTaker at 29,29", "end on pnlTaker", "start", "end on none", "click"};
    EXPECT_EQ(Log, Want) << "a press and release without moving stays a click";
    EXPECT_FALSE(Source->Dragging());

    Log.clear();
    // The same mouse moves now raise the dock events. The drag handlers are still assigned, so a
    // stray "start" or "drop" would show up in the log.
    Source->SetDragKind(dkDock);
    Source->OnStartDock = [&](TObject*, TObject*&) {
        Log.push_back("start dock");
    };
    Source->OnEndDock = [&](TObject*, TObject* Target, int, int) {
        Log.push_back("end dock on " + Name(Target));
    };
    DragWithMouse(Source, Taker);
    EXPECT_EQ(Log, (std::vector<std::string>{"start dock", "end dock on none"}))
        << "no control is a dock site";
}

} // namespace
