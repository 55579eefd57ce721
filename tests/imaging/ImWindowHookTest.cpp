// Hooks on a control's messages: the hook attached last is asked first, a hook that takes a message keeps it
// from the earlier hooks and from the control, handler failures are reported and the message goes on, and a
// hook goes with its component or with its control.
#include "imaging/ImWindowHook.h"

#include "framework/Application.h"
#include "framework/ClassRegistry.h"
#include "framework/ExtCtrls.h"
#include "framework/Forms.h"
#include "framework/Reader.h"
#include "framework/Writer.h"
#include "support/GuiHarness.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

constexpr uint32_t WM_PROBE = WM_USER + 7;

// A panel that notes the messages its own handling receives.
class TProbePanel : public TPanel {
public:
    using TPanel::TPanel;
    std::string Seen;

protected:
    void WndProc(TMessage& Message) override {
        if (Message.Msg == WM_PROBE || Message.Msg == WM_DESTROY)
            Seen += "control;";
        TPanel::WndProc(Message);
    }
};

class ImWindowHookTest : public kvtest::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        Form = std::make_unique<TForm>(nullptr);
        Panel = new TProbePanel(Form.get());
    }
    void TearDown() override {
        Form.reset();
        GuiTest::TearDown();
    }

    // A hook that notes each phase in Log and takes the message in the before phase when Take is set.
    TImWindowHook* NewHook(const std::string& Name, bool Take = false) {
        auto* Hook = new TImWindowHook(Form.get());
        Hook->BeforeMessage = [this, Name, Take](TObject*, TMessage& Msg, bool& Handled) {
            if (Msg.Msg == WM_PROBE || Msg.Msg == WM_DESTROY)
                Panel->Seen += Name + " before;";
            Handled = Take;
        };
        Hook->AfterMessage = [this, Name](TObject*, TMessage& Msg, bool&) {
            if (Msg.Msg == WM_PROBE || Msg.Msg == WM_DESTROY)
                Panel->Seen += Name + " after;";
        };
        Hook->SetWinControl(Panel);
        return Hook;
    }

    std::unique_ptr<TForm> Form;
    TProbePanel* Panel = nullptr;
};

TEST_F(ImWindowHookTest, LastAttachedFirstAndTakingStopsTheChain) {
    NewHook("first");
    TImWindowHook* Second = NewHook("second");
    Panel->Perform(WM_PROBE);
    EXPECT_EQ(Panel->Seen, "second before;first before;control;second after;first after;");

    Panel->Seen.clear();
    TImWindowHook* Taker = NewHook("taker", true);
    Panel->Perform(WM_PROBE);
    EXPECT_EQ(Panel->Seen, "taker before;taker after;second after;first after;");
    // WM_DESTROY reaches the control even when taken.
    Panel->Seen.clear();
    Panel->Perform(WM_DESTROY);
    EXPECT_EQ(Panel->Seen, "taker before;control;taker after;second after;first after;");

    Panel->Seen.clear();
    Taker->SetActive(false);
    delete Second;
    Panel->Perform(WM_PROBE);
    EXPECT_EQ(Panel->Seen, "first before;control;first after;");
    Taker->SetActive(true);
    EXPECT_EQ(Taker->WinControl(), Panel);
}

TEST_F(ImWindowHookTest, FailingHandlersAreReportedAndTheMessageGoesOn) {
    TImWindowHook* Hook = NewHook("hook");
    Hook->BeforeMessage = [](TObject*, TMessage&, bool&) {
        throw Exception("hook failed");
    };
    std::string Reported;
    Application->OnException = [&](TObject*, Exception& E) {
        Reported = E.Message;
    };
    Panel->Perform(WM_PROBE);
    Application->OnException = nullptr;
    EXPECT_EQ(Reported, "hook failed");
    EXPECT_EQ(Panel->Seen, "control;hook after;");
}

TEST_F(ImWindowHookTest, TheHookGoesWithTheControl) {
    TImWindowHook* Hook = NewHook("hook");
    delete Panel;
    Panel = nullptr;
    EXPECT_EQ(Hook->WinControl(), nullptr);
    delete Hook; // nothing left to detach from
}

class TfrmHooked : public TForm {
    KV_CLASS(TfrmHooked, TForm)
public:
    explicit TfrmHooked(TComponent* AOwner) : TForm(AOwner) {}
};

KV_PUBLISHED(TfrmHooked) {}

TEST_F(ImWindowHookTest, AHookOnItsOwnerFormIsStoredAsIsForm) {
    RegisterClasses<TfrmHooked, TImWindowHook>();
    const auto Written = [](TComponent* Root) {
        TMemoryStream Stream;
        WriteComponentToStream(Stream, Root);
        return AnsiString(reinterpret_cast<const char*>(Stream.Bytes().data()), Stream.Bytes().size());
    };
    TfrmHooked Source(nullptr);
    Source.SetName("frmHooked");
    auto* OnForm = new TImWindowHook(&Source);
    OnForm->SetName("hookForm");
    EXPECT_FALSE(OnForm->IsForm());
    EXPECT_EQ(Written(&Source).find("IsForm"), AnsiString::npos) << "written only when true";
    OnForm->SetWinControl(&Source);
    EXPECT_TRUE(OnForm->IsForm());

    const AnsiString Text = Written(&Source);
    EXPECT_NE(Text.find("IsForm"), AnsiString::npos);
    TMemoryStream Stream;
    Stream.WriteBuffer(Text.data(), int64_t(Text.size()));
    Stream.SetPosition(0);
    std::unique_ptr<TComponent> Copy(ReadComponentFromStream(Stream));
    auto* Hook = dynamic_cast<TImWindowHook*>(Copy->FindComponent("hookForm"));
    ASSERT_NE(Hook, nullptr);
    EXPECT_EQ(Hook->WinControl(), Copy.get()) << "reading it hooks the owner form";
    EXPECT_TRUE(Hook->Active());

    // A hook on another control is no form hook.
    OnForm->SetWinControl(new TPanel(&Source));
    EXPECT_FALSE(OnForm->IsForm());
}

} // namespace
