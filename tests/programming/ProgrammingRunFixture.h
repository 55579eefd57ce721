// A real programming run on the real main window: the program's run procedure and instruction window, and the
// run's kernel beside the program, in a program folder that this test alone sees.
#pragma once

#include "programming/ToolWindowFixture.h"

#include "programming/FirmwareFixture.h"
#include "programming/PopUp1.h"
#include "programming/RunProcedure.h"
#include "support/PrivateProgramFolder.h"

#include <string>

namespace kvtest {

class ProgrammingRunTest : public ToolWindowTest {
protected:
    void SetUp() override {
        ToolWindowTest::SetUp();
        PopUp1 = new TPopUp1(nullptr);
        Main->NewRunProcedure = NewProgrammingProcedure;
    }
    void TearDown() override {
        delete PopUp1;
        PopUp1 = nullptr;
        ToolWindowTest::TearDown();
    }
    void PutKernel(const std::string& Name, const Bytes& Kernel) {
        WriteFile(ProgramFolder.Path(Name), Kernel);
    }

private:
    PrivateProgramFolder ProgramFolder;
};

} // namespace kvtest
