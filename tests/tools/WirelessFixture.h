// The Bluetooth module window on real serial ports whose far ends play Free2Move and Ezurio modules; the
// operator's instructions and the address dialog answered as a test says, message boxes recorded.
#pragma once

#include "tools/FrmWireless.h"

#include "../ComFunWin/ServedModel.h"
#include "controls/ColorBitBtn.h"
#include "framework/ComCtrls.h"
#include "framework/ExtCtrls.h"
#include "framework/StdCtrls.h"
#include "sim/EzurioModule.h"
#include "sim/Free2MoveModule.h"

#include <deque>
#include <memory>
#include <optional>

namespace kvtest {

// A module that can be taken off its port and another plugged in: the model that answers is switched.
class SwappedModule : public kvsim::DeviceModel {
public:
    SwappedModule(kvsim::DeviceModel* first, kvsim::DeviceModel* second) : FModels{first, second} {}
    std::string Receive(const std::string& bytes) override { return FModels[FActive]->Receive(bytes); }
    void Swap() { FActive = 1 - FActive; }

private:
    kvsim::DeviceModel* FModels[2];
    std::atomic<int> FActive{0};
};

class WirelessTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        Window = std::make_unique<TfrmWireless>(nullptr);
        Window->OnInstructions = [this](const std::vector<TWirelessInstruction>& Set) {
            Instructions.push_back(Set);
            if (OnEachInstruction)
                OnEachInstruction(Set);
            if (InstructionAnswers.empty())
                return true;
            const bool Answer = InstructionAnswers.front();
            InstructionAnswers.pop_front();
            return Answer;
        };
        Window->Show();
    }
    void TearDown() override {
        Window.reset();
        GuiTest::TearDown();
    }

    // The module answers nothing from now on.
    static void Silence(kvsim::SimDevice& Device) {
        kvsim::Faults Faults;
        Faults.Silent = true;
        Device.SetFaults(Faults);
    }
    static void SelectPort(TComboBox* List, const std::string& Name) {
        List->SetItemIndex(List->Items()->IndexOf(Name));
    }
    void ChooseProduct(int Item) { ChooseItem(Window.get(), "ProdottoComboBox", Item); }
    void ChooseTab(int Index) { ChooseItem(Window.get(), "PageControl", Index); }
    // The operation runs inside the click, as it does for the operator.
    void Press(TColorBitBtn* Button) { Click(Button); }

    std::vector<AnsiString> Messages() const {
        std::vector<AnsiString> Texts;
        for (const auto& Box : Boxes.Boxes)
            Texts.push_back(Box.Text);
        return Texts;
    }

    MessageBoxRecorder Boxes;
    std::deque<bool> InstructionAnswers;
    std::function<void(const std::vector<TWirelessInstruction>&)> OnEachInstruction;
    std::vector<std::vector<TWirelessInstruction>> Instructions;
    std::unique_ptr<TfrmWireless> Window;
};

} // namespace kvtest
