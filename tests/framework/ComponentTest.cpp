/*
 * Pins down how components own, name and notify each other. TWatcher writes each notification and
 * its own destruction into a string vector shared by a test, so expected order is checked by
 * comparing whole logs. The tests build small ownership trees, clear the log where set-up has
 * already written to it, then free or move something and compare. TStateProbe instead keeps one
 * flag read from a component on its way out. Other tests cover name rules, state flags and the
 * refusals of Assign.
 */
#include "framework/Component.h"
#include "framework/FilerExceptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records every notification it receives and counts how often it is destroyed.
class TWatcher : public TComponent {
public:
    TWatcher(TComponent* AOwner, std::vector<std::string>& Log, const char* Label)
        : TComponent(AOwner), FLog(Log), FLabel(Label) {}
    // Runs before the TComponent destructor, so a watcher logs its own end before the components
    // it owns log theirs. Once this body is done, virtual calls reach TComponent's Notification,
    // and the watcher logs nothing more.
    ~TWatcher() override { FLog.push_back(FLabel + " freed"); }

    void Notification(TComponent* AComponent, TOperation Operation) override {
        // The base call comes first, so whatever it passes on to owned components is logged before
        // this watcher's own line.
        TComponent::Notification(AComponent, Operation);
        FLog.push_back(FLabel + (Operation == opInsert ? " heard insert of " : " heard removal of ") +
                       AComponent->Name());
    }

private:
    // A reference, so the vector must outlive its watchers; the tests declare Log first because
    // locals are destroyed in reverse order.
    std::vector<std::string>& FLog;
    std::string FLabel;
};

TEST(ComponentTest, OwnerFreesWhatItOwnsOnceLastFirst) {
    std::vector<std::string> Log;
    auto* Owner = new TComponent(nullptr);
    auto* A = new TWatcher(Owner, Log, "A");
    A->SetName("A");
    auto* B = new TWatcher(Owner, Log, "B");
    B->SetName("B");
    new TWatcher(A, Log, "A1"); // owned by A, freed with it
    ASSERT_EQ(Owner->ComponentCount(), 2);
    EXPECT_EQ(Owner->Components(0), A);
    EXPECT_EQ(Owner->Components(1), B);
    EXPECT_EQ(B->ComponentIndex(), 1);
    // With two components the valid indexes are 0 and 1, so 2 is the first one past the end.
    EXPECT_THROW(Owner->Components(2), EListError);
    // Drops the entries written while the tree was built, such as A hearing of A1's insertion.
    Log.clear();
    delete Owner;
    // B was inserted last and goes first. A1 follows A because A's destructor body logs before its
    // base part frees A1. No removal lines are expected, although A is still alive when B goes.
    EXPECT_EQ(Log, (std::vector<std::string>{"B freed", "A freed", "A1 freed"}));
}

TEST(ComponentTest, FreeingAnOwnedComponentLeavesItsOwner) {
    TComponent Owner(nullptr);
    auto* Child = new TComponent(&Owner);
    Child->SetName("Child");
    delete Child;
    EXPECT_EQ(Owner.ComponentCount(), 0);
    EXPECT_EQ(Owner.FindComponent("Child"), nullptr);
}

TEST(ComponentTest, FindComponentIgnoresCaseAndNamesAreUniquePerOwner) {
    TComponent Owner(nullptr);
    auto* Button = new TComponent(&Owner);
    Button->SetName("btnOK");
    EXPECT_EQ(Owner.FindComponent("BTNok"), Button);
    EXPECT_EQ(Owner.FindComponent(""), nullptr);
    auto* Other = new TComponent(&Owner);
    EXPECT_THROW(Other->SetName("BtnOk"), EComponentError);
    Button->SetName("BTNOK"); // renaming itself in another case is fine
    EXPECT_EQ(Button->Name(), "BTNOK");
    TComponent Elsewhere(nullptr);
    auto* Same = new TComponent(&Elsewhere);
    Same->SetName("btnOK"); // another owner, another namespace
    EXPECT_EQ(Elsewhere.FindComponent("btnok"), Same);
}

TEST(ComponentTest, InvalidNamesAreRefused) {
    TComponent C(nullptr);
    // One case each for a leading digit, a space, a hyphen and a letter outside ASCII.
    for (const char* Bad : {"1abc", "a b", "a-b", "é"})
        EXPECT_THROW(C.SetName(Bad), EComponentError) << Bad;
    C.SetName("_ok9");
    EXPECT_EQ(C.Name(), "_ok9");
    // An empty name is accepted and takes the name away.
    C.SetName("");
    EXPECT_EQ(C.Name(), "");
}

TEST(ComponentTest, InsertAndRemoveComponentMoveOwnershipAndNotifyTheOwner) {
    std::vector<std::string> Log;
    TWatcher First(nullptr, Log, "First");
    TWatcher Second(nullptr, Log, "Second");
    auto* Moving = new TComponent(nullptr);
    Moving->SetName("Moving");
    First.InsertComponent(Moving);
    Second.InsertComponent(Moving);
    EXPECT_EQ(First.ComponentCount(), 0);
    EXPECT_EQ(Moving->Owner(), &Second);
    // The old owner hears of the removal before the new one hears of the insertion, so the
    // component is never reported under two owners.
    EXPECT_EQ(Log, (std::vector<std::string>{"First heard insert of Moving", "First heard removal of Moving",
                                             "Second heard insert of Moving"}));
    auto* Clash = new TComponent(nullptr);
    Clash->SetName("moving");
    // Differs from "Moving" only in case. The refusal must leave Clash without an owner, which is
    // why the test frees it by hand.
    EXPECT_THROW(Second.InsertComponent(Clash), EComponentError);
    EXPECT_EQ(Clash->Owner(), nullptr);
    delete Clash;
    // Gives the component back to the test; from here Second no longer frees it.
    Second.RemoveComponent(Moving);
    EXPECT_EQ(Moving->Owner(), nullptr);
    delete Moving;
}

TEST(ComponentTest, FreedComponentNotifiesThoseThatAskedAndNoOneElse) {
    std::vector<std::string> Log;
    TWatcher Watching(nullptr, Log, "Watching");
    TWatcher Unrelated(nullptr, Log, "Unrelated");
    TWatcher Forgetful(nullptr, Log, "Forgetful");
    auto* Watched = new TComponent(nullptr);
    Watched->SetName("Watched");
    Watched->FreeNotification(&Watching);
    Watched->FreeNotification(&Forgetful);
    Watched->FreeNotification(&Watching); // asking twice notifies once
    Watched->RemoveFreeNotification(&Forgetful);
    EXPECT_TRUE(Watched->ComponentState().Contains(csFreeNotification));
    delete Watched;
    EXPECT_EQ(Log, (std::vector<std::string>{"Watching heard removal of Watched"}));
}

TEST(ComponentTest, FreeNotificationWorksBothWays) {
    std::vector<std::string> Log;
    auto* Left = new TWatcher(nullptr, Log, "Left");
    Left->SetName("Left");
    auto* Right = new TWatcher(nullptr, Log, "Right");
    Right->SetName("Right");
    Left->FreeNotification(Right);
    delete Right; // Left forgets Right, so freeing Left later touches nothing freed
    delete Left;
    // "Right freed" comes from the derived destructor, the removal notice from the base destructor
    // after it. Right's name can still be read at that point.
    EXPECT_EQ(Log, (std::vector<std::string>{"Right freed", "Left heard removal of Right", "Left freed"}));
}

TEST(ComponentTest, SiblingsHearOfEachOtherThroughTheirOwner) {
    std::vector<std::string> Log;
    TWatcher Owner(nullptr, Log, "Owner");
    auto* Listener = new TWatcher(&Owner, Log, "Listener");
    Listener->SetName("Listener");
    auto* Gone = new TComponent(&Owner);
    Gone->SetName("Gone");
    Log.clear();
    delete Gone;
    // Owner is told first but logs last, since its override calls the base version before it
    // writes its own line.
    EXPECT_EQ(Log,
              (std::vector<std::string>{"Listener heard removal of Gone", "Owner heard removal of Gone"}));
}

// Looks at its own state while it is being freed.
class TStateProbe : public TComponent {
public:
    using TComponent::TComponent;
    void Notification(TComponent* AComponent, TOperation Operation) override {
        TComponent::Notification(AComponent, Operation);
        // Reads the flags of the component being removed, not the probe's own. The field starts as
        // false, so a notification that never arrives fails the test as well.
        if (Operation == opRemove)
            SeenDestroying = AComponent->ComponentState().Contains(csDestroying);
    }
    bool SeenDestroying = false;
};

TEST(ComponentTest, StateFlagsFollowLoadingDesigningAndDestroying) {
    TComponent Form(nullptr);
    // Set before Late exists, because the flag has to reach Late through its insertion.
    Form.SetDesigning(true);
    auto* Late = new TComponent(&Form);
    EXPECT_TRUE(Late->ComponentState().Contains(csDesigning)); // inserted into a designed owner
    Late->SetLoading(true);
    EXPECT_TRUE(Late->ComponentState().Contains(csReading));
    Late->Loaded();
    EXPECT_FALSE(Late->ComponentState().Contains(csLoading));

    TStateProbe Probe(nullptr);
    auto* Doomed = new TComponent(nullptr);
    Doomed->FreeNotification(&Probe);
    delete Doomed;
    EXPECT_TRUE(Probe.SeenDestroying);
}

TEST(ComponentTest, AssignRefusesNilAndUnrelatedClasses) {
    TComponent A(nullptr), B(nullptr);
    // The exception is caught by hand so that its text can be compared; FAIL leaves the test if
    // Assign returns normally.
    try {
        A.Assign(nullptr);
        FAIL() << "no exception";
    } catch (const EConvertError& E) {
        EXPECT_EQ(E.Message, "Cannot assign a nil to a TComponent");
    }
    try {
        // Two plain TComponents are refused too, so sharing a class is not enough for Assign to
        // succeed.
        A.Assign(&B);
        FAIL() << "no exception";
    } catch (const EConvertError& E) {
        EXPECT_EQ(E.Message, "Cannot assign a TComponent to a TComponent");
    }
}

} // namespace
