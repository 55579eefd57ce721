// Pointer events reach the control under the pointer alone: its parent's handlers run only for the parent's
// own area, whether or not the child's widget takes the event. The wheel is the exception: a child with no
// use for it leaves it to the parent, as a scroll box scrolls over its items.
#include "framework/ExtCtrls.h"
#include "framework/Forms.h"
#include "framework/StdCtrls.h"
#include "support/GuiHarness.h"
#include "support/PointerInput.h"

#include <map>
#include <memory>
#include <string>

namespace {

using kvtest::Pointer;

// A panel that counts the pointer events its handlers see.
class CountingPanel : public TPanel {
public:
    explicit CountingPanel(TComponent* AOwner) : TPanel(AOwner) {
        OnMouseMove = [this](TObject*, TShiftState, int, int) {
            ++Seen[Pointer::Move];
        };
        OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) {
            ++Seen[Pointer::Press];
        };
        OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int, int) {
            ++Seen[Pointer::Release];
        };
        OnDblClick = [this](TObject*) {
            ++Seen[Pointer::DoubleClick];
        };
        SetMessageHandler(WM_MOUSEWHEEL, [this](TMessage&) { ++Seen[Pointer::Wheel]; });
    }
    std::map<Pointer, int> Seen;
};

constexpr Pointer Events[] = {Pointer::Move, Pointer::Press, Pointer::Release, Pointer::DoubleClick,
                              Pointer::Wheel};

class PointerEventsTest : public kvtest::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        Form = std::make_unique<TForm>(nullptr);
        Form->SetClientWidth(300);
        Form->SetClientHeight(200);
        Parent = kvtest::NewControl<CountingPanel>(Form.get(), Form.get(), "pnlParent", 0, 0, 300, 200);
        Form->Show();
    }
    // What the parent's handlers saw of each event sent to Control.
    std::map<Pointer, int> ParentSees(TControl* Control) {
        Parent->Seen.clear();
        for (Pointer What : Events)
            kvtest::SendPointer(Control, What);
        return Parent->Seen;
    }

    std::unique_ptr<TForm> Form;
    CountingPanel* Parent = nullptr;
};

TEST_F(PointerEventsTest, AChildsEventsStopAtTheChild) {
    // A button takes presses but leaves a bare motion; a picture and a panel leave every event. Of them only
    // a control with a wheel handler uses the wheel.
    auto* WheelUser = kvtest::NewControl<CountingPanel>(Form.get(), Parent, "pnlWheel", 190, 10, 80, 30);
    const std::map<Pointer, int> Nothing, TheWheel{{Pointer::Wheel, 1}};
    const struct {
        TControl* Child;
        std::map<Pointer, int> ParentSees;
    } Cases[] = {
        {kvtest::NewControl<TButton>(Form.get(), Parent, "cmdChild", 10, 10, 80, 30), TheWheel},
        {kvtest::NewControl<TImage>(Form.get(), Parent, "imgChild", 100, 10, 80, 30), TheWheel},
        {kvtest::NewControl<TEdit>(Form.get(), Parent, "edtChild", 10, 60, 80, 24), TheWheel},
        {kvtest::NewControl<TPanel>(Form.get(), Parent, "pnlChild", 100, 60, 80, 30), TheWheel},
        {WheelUser, Nothing},
    };
    int ChildMoves = 0;
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Child->Name());
        C.Child->OnMouseMove = [&](TObject*, TShiftState, int, int) {
            ++ChildMoves;
        };
        ChildMoves = 0;
        EXPECT_EQ(ParentSees(C.Child), C.ParentSees);
        EXPECT_EQ(ChildMoves, 1);
    }
    EXPECT_EQ(WheelUser->Seen[Pointer::Wheel], 1);
    const std::map<Pointer, int> Each{{Pointer::Move, 1},
                                      {Pointer::Press, 1},
                                      {Pointer::Release, 1},
                                      {Pointer::DoubleClick, 1},
                                      {Pointer::Wheel, 1}};
    Parent->Seen.clear();
    for (Pointer What : Events)
        kvtest::SendPointer(Parent, What, 250, 150);
    EXPECT_EQ(Parent->Seen, Each) << "the parent's own area";
}

// The desktop gives a disabled window no pointer input; what is over it is its parent's.
TEST_F(PointerEventsTest, ADisabledChildLeavesItsEventsToTheParent) {
    auto* Child = kvtest::NewControl<TImage>(Form.get(), Parent, "imgChild", 100, 10, 80, 30);
    int ChildMoves = 0;
    Child->OnMouseMove = [&](TObject*, TShiftState, int, int) {
        ++ChildMoves;
    };
    Child->SetEnabled(false);
    EXPECT_EQ(ParentSees(Child)[Pointer::Move], 1);
    EXPECT_EQ(ChildMoves, 0);
    Child->SetEnabled(true);
    EXPECT_EQ(ParentSees(Child)[Pointer::Move], 0);
    EXPECT_EQ(ChildMoves, 1);
}

} // namespace
