// A 9400 run on the real main window against its simulated instrument that fails or is aborted: the window
// must not look like a success afterwards.
#include "programming/AbortWhen.h"
#include "programming/ProgrammingRunFixture.h"

#include "controls/ColorBitBtn.h"
#include "controls/GaBar.h"
#include "controls/Label3D.h"
#include "programming/Startup.h"
#include "sim/AckedBlockModel.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace kvtest {
namespace {

// The failing case below gives the instrument 48 bytes from seed 6, so the two kernels differ in
// content and not in size.
const Bytes Kernel = SeededBytes(48, 5);

class FailedRun : public ProgrammingRunTest {
protected:
    void SetUp() override {
        ProgrammingRunTest::SetUp();
        PutKernel("ZELB9400.dll", Kernel);
        WriteFile(Folder.Path("kh.pro"), FirmwareBytes({{"9400", SeededBytes(0x8000 + 640, 11)}}));
        Main->Show();
    }
    TempDir Folder;
};

// Both cases share one window, so the second also shows that a run can start after a failed one.
// The bar must be back at 0 whether the run failed by itself or was aborted.
TEST_F(FailedRun, TheProgressReturnsToZeroAfterAFailureOrAnAbort) {
    const struct {
        const char* Name;
        Bytes DeviceKernel; // the kernel the instrument starts; another one never runs
        bool Abort;
        std::vector<AnsiString> Messages;
        const char* Status;
    } Cases[] = {
        {"kernel that never starts", SeededBytes(48, 6), false, {"ERROR: flash not erased"}, "Idle"},
        {"aborted while writing", Kernel, true, {}, "Programming aborted"},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        Serve(std::make_unique<kvsim::AckedBlockModel>(C.DeviceKernel));
        Main->LoadProFile(Folder.Path("kh.pro"));
        ModalAnswer Instructions("TPopUp1", [](TCustomForm* Form) { Click(Form, "OK1"); });
        // Stays -1 unless the abort comes due, so the message of the last progress check tells
        // whether and where it was pressed.
        double AtAbort = -1;
        AbortWhen Operator(*Main, [&] {
            // Progress strictly between 0 and 100 puts the abort in the middle of writing; at
            // either end the bar would prove little about being reset.
            const bool Due = C.Abort && Main->lbl3dStatusBox->Caption() == "Programming FLASH..." &&
                             Main->gaProgress->Value() > 0 &&
                             Main->gaProgress->Value() < 100; // part of the blocks written
            if (Due)
                AtAbort = Main->gaProgress->Value();
            return Due;
        });
        // This click starts the run. The number of expected messages is passed along, and the
        // aborted case expects none.
        EXPECT_EQ(Messages([&] { Click(Main, "cmdProgramAbort"); }, int(C.Messages.size())), C.Messages);
        EXPECT_EQ(LastRunResult, 1);
        EXPECT_EQ(Main->lbl3dStatusBox->Caption(), C.Status);
        EXPECT_EQ(Main->gaProgress->Value(), 0) << "the bar showed " << AtAbort << " at the abort";
        // The button must be usable again, or the operator could not start another run.
        EXPECT_TRUE(Main->cmdProgramAbort->Enabled());
    }
}

} // namespace
} // namespace kvtest
