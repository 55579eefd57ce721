// What the modules send is bounded without losing what is valid, and no wait for a module lasts for ever:
// both adapters end to end, each on a real serial port whose far end plays its kind of module.
#include "ComFunWin/Ezurio.h"
#include "ComFunWin/Free2Move.h"
#include "ServedModel.h"
#include "framework/ExtCtrls.h"
#include "framework/StdCtrls.h"
#include "sim/ChatteringModel.h"
#include "sim/EzurioModule.h"
#include "sim/Free2MoveModule.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using kvsim::ModuleAddress;
using kvsim::RemoteModule;

// A module of the kind Model with the modules in its range.
template <class Model, class Setup>
std::unique_ptr<kvsim::DeviceModel> ModuleWith(const std::vector<RemoteModule>& inRange) {
    auto module = std::make_unique<Model>();
    Setup setup;
    setup.InRange = inRange;
    module->Preset(setup);
    return module;
}

// One kind of module served with the modules in its range, optionally chattering, and its adapter.
struct ModuleUnderTest {
    ModuleUnderTest(bool ezurio, const std::vector<RemoteModule>& inRange, bool chattering) {
        std::unique_ptr<kvsim::DeviceModel> module =
            ezurio ? ModuleWith<kvsim::EzurioModule, kvsim::EzurioSetup>(inRange)
                   : ModuleWith<kvsim::Free2MoveModule, kvsim::Free2MoveSetup>(inRange);
        if (chattering)
            module = std::make_unique<kvsim::ChatteringModel>(std::move(module), 50, 60000);
        Device.emplace(Port.Sim, std::move(module));
        Adapter = ezurio ? std::unique_ptr<IBluetooth>(std::make_unique<IEzurio>(nullptr))
                         : std::unique_ptr<IBluetooth>(std::make_unique<IFree2Move>(nullptr));
        Adapter->SetPort(Port.Name);
    }

    kvtest::SimulatedDevice Port;
    std::optional<kvsim::SimDevice> Device;
    std::unique_ptr<IBluetooth> Adapter; // closes its port before the module goes
};

std::vector<RemoteModule> NamedModules(int count, const std::string& name) {
    std::vector<RemoteModule> modules;
    for (int i = 0; i < count; ++i)
        modules.push_back({ModuleAddress{0x00, 0x07, 0x80, 0x00, 0x00, std::uint8_t(i)}, name});
    return modules;
}

class BluetoothLimits : public kvtest::GuiTest {};

// Seven modules with 32-character names, or a dozen with names like a cable's, no longer lose the inquiry's
// end mark: the scan succeeds at once with the first five.
TEST_F(BluetoothLimits, AnInquiryOfManyLongNamedModulesKeepsTheFirstFive) {
    const struct {
        const char* Name;
        int Count;
        std::string ModuleName;
    } Cases[] = {
        {"7 x 32 characters", 7, std::string(32, 'N')},
        {"12 cables", 12, "PCWKZ380EVO"},
        {"60 x 32 characters", 60, std::string(31, 'M') + "Z"},
    };
    for (const bool Ezurio : {false, true}) {
        for (const auto& C : Cases) {
            SCOPED_TRACE(std::string(Ezurio ? "Ezurio " : "Free2Move ") + C.Name);
            ModuleUnderTest Module(Ezurio, NamedModules(C.Count, C.ModuleName), false);
            ASSERT_TRUE(Module.Adapter->Open_Vuxl());
            ASSERT_TRUE(Module.Adapter->EnterCommandMode(2));
            const double Ms = kvtest::MillisecondsOf([&] { EXPECT_TRUE(Module.Adapter->Scan()); });
            // Ended by the module's last answer, long before the inquiry's own time-out of 32 s.
            EXPECT_LT(Ms, 20000);
            ASSERT_EQ(Module.Adapter->GetDeviceCount(), 5);
            for (int i = 0; i < 5; ++i) {
                EXPECT_EQ(Module.Adapter->GetFoundDevice(i)->LocalName, C.ModuleName);
                EXPECT_EQ(Module.Adapter->GetFoundDevice(i)->LocalAddress, "00078000000" + std::to_string(i));
            }
        }
    }
}

// A port that was open already reports no CTS line; a module that then stays silent, or keeps sending,
// no longer holds the opening: it gives up after its time.
TEST_F(BluetoothLimits, TheWaitForTheModuleToReportEnds) {
    for (const bool Ezurio : {false, true}) {
        for (const bool Chattering : {false, true}) {
            SCOPED_TRACE(std::string(Ezurio ? "Ezurio" : "Free2Move") +
                         (Chattering ? " chattering" : " silent"));
            ModuleUnderTest Module(Ezurio, {}, Chattering);
            if (!Chattering)
                Module.Device->SetFaults({.Silent = true});
            ASSERT_TRUE(Module.Adapter->Open_Vuxl());
            // As if the opening had never been reported.
            OpenNamedEvent(Module.Adapter->VendorName() + Module.Port.Name)->ResetEvent();
            kvtest::FastClock Fast;
            const std::int64_t Start = Fast.Clock().NowMs();
            // A wait without an end is stopped here, so that the test fails instead of hanging.
            Module.Adapter->StopWhen([&] { return Fast.Clock().NowMs() - Start > 60000; });
            EXPECT_FALSE(Module.Adapter->Open_Vuxl());
            EXPECT_GE(Fast.Clock().NowMs() - Start, 3000);
            EXPECT_LT(Fast.Clock().NowMs() - Start, 3200);
            EXPECT_FALSE(Module.Adapter->GetAbort());
        }
    }
}

// Nothing enables the idle timers; when they fire, the pending wait ends, the second after its notice.
TEST_F(BluetoothLimits, IdleTimersEndThePendingWaitTheSecondAfterItsNotice) {
    const struct {
        bool Ezurio;
        unsigned Idle, NotFound;
    } Cases[] = {{false, 25000, 35000}, {true, 25000, 15000}};
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Ezurio ? "Ezurio" : "Free2Move");
        ModuleUnderTest Module(C.Ezurio, {}, false);
        IBluetooth& Adapter = *Module.Adapter;
        for (auto [Timer, Interval] :
             {std::pair{Adapter.IdleTimer(), C.Idle}, {Adapter.NotFoundTimer(), C.NotFound}}) {
            EXPECT_FALSE(Timer->Enabled());
            EXPECT_EQ(Timer->Interval(), Interval);
        }
        ASSERT_TRUE(Adapter.Open_Vuxl());
        const TNamedEvent Event = OpenNamedEvent(Adapter.VendorName() + Module.Port.Name);
        Event->ResetEvent();
        Adapter.IdleTimer()->OnTimer(Adapter.IdleTimer());
        EXPECT_TRUE(IsEventSet(*Event));

        Event->ResetEvent();
        Adapter.SetTargetName("", "WKZ380_S", 0, "");
        Adapter.NotFoundTimer()->SetEnabled(true);
        AnsiString Title, Caption;
        TColor TitleColour = clBlack;
        kvtest::ModalAnswer Notice("TfrmVersione", [&](TCustomForm* Form) {
            auto* Label = dynamic_cast<TLabel*>(kvtest::FindControl(Form, "lblTitle"));
            Title = Label->Caption();
            TitleColour = Label->Color();
            Caption = Form->Caption();
            EXPECT_FALSE(IsEventSet(*Event)) << "the wait ends once the notice is read";
            kvtest::Click(Form, "btnOK");
        });
        Adapter.NotFoundTimer()->OnTimer(Adapter.NotFoundTimer());
        EXPECT_TRUE(Notice.Answered());
        EXPECT_EQ(Title, "WKZ380_S NON TROVATO NELLA RETE WIRELESS");
        EXPECT_EQ(TitleColour, static_cast<TColor>(255));
        EXPECT_EQ(Caption, "WIRELESS");
        EXPECT_TRUE(IsEventSet(*Event));
        EXPECT_FALSE(Adapter.NotFoundTimer()->Enabled());
    }
}

} // namespace
