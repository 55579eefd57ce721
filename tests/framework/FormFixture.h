// A GUI test with one empty form of 300 x 200 client pixels, freed after each test.
#pragma once

#include "framework/Forms.h"
#include "support/GuiHarness.h"

namespace kvtest {

class FormFixture : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        Form = new TForm(nullptr);
        Form->SetClientWidth(300);
        Form->SetClientHeight(200);
    }
    void TearDown() override {
        delete Form;
        GuiTest::TearDown();
    }

    TForm* Form = nullptr;
};

} // namespace kvtest
