// The test harness's guard against modal windows that a test does not answer: the test fails within a few
// seconds, naming the window, instead of waiting for a click that never comes.
#include "framework/Dialogs.h"
#include "framework/Forms.h"
#include "framework/StdCtrls.h"
#include "support/GuiHarness.h"

#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The failures that Statement reports, which the test itself does not count.
std::vector<std::string> FailuresOf(const std::function<void()>& Statement) {
    ::testing::TestPartResultArray Results;
    {
        ::testing::ScopedFakeTestPartResultReporter Reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &Results);
        Statement();
    }
    std::vector<std::string> Texts;
    for (int i = 0; i < Results.size(); ++i)
        Texts.push_back(Results.GetTestPartResult(i).message());
    return Texts;
}

class ModalGuard : public kvtest::GuiTest {
protected:
    // A form with one line of text, made modal by ShowModal.
    TForm* NewForm() {
        auto* Form = new TForm(nullptr);
        Form->SetCaption("Tool");
        kvtest::NewControl<TLabel>(Form, Form, "lblText")->SetCaption("Choose a device");
        Owned.reset(Form);
        return Form;
    }
    // The guard gave the window its full time, and then closed it well before a test's own deadline.
    void ExpectClosedByTheGuard() const {
        EXPECT_GE(Clock.elapsed(), kvtest::UnexpectedModalMs);
        EXPECT_LT(Clock.elapsed(), kvtest::UnexpectedModalMs + 10000);
    }
    std::unique_ptr<TForm> Owned;
    QElapsedTimer Clock;
};

TEST_F(ModalGuard, AMessageBoxNoOneAnswersFailsTheTestWithItsCaptionAndText) {
    int Answer = 0;
    Clock.start();
    EXPECT_THAT(FailuresOf([&] { Answer = MessageBox("Kernel file not found", "Kestrovane", MB_OK); }),
                ElementsAre(HasSubstr("\"Kestrovane\": Kernel file not found")));
    EXPECT_EQ(Answer, IDOK) << "closed as its close box would";
    ExpectClosedByTheGuard();
}

TEST_F(ModalGuard, AFormNoOneAnswersFailsTheTestWithItsCaptionAndText) {
    TForm* Form = NewForm();
    TModalResult Result = mrNone;
    Clock.start();
    EXPECT_THAT(FailuresOf([&] { Result = Form->ShowModal(); }),
                ElementsAre(HasSubstr("TForm \"Tool\" | Choose a device")));
    EXPECT_EQ(Result, mrCancel);
    ExpectClosedByTheGuard();
}

TEST_F(ModalGuard, ABoxThatShowsWhileTheTestWaitsForAnotherWindowIsCaught) {
    // The test waits for a form that it answers, and a message box shows instead.
    Clock.start();
    const std::vector<std::string> Failures = FailuresOf([] {
        kvtest::ModalAnswer Answer("TfrmPassword", [](TCustomForm*) {});
        MessageBox("Kernel file not found", "Kestrovane", MB_OK);
    });
    ASSERT_FALSE(Failures.empty());
    EXPECT_THAT(Failures[0], HasSubstr("\"Kestrovane\": Kernel file not found"));
    ExpectClosedByTheGuard();
}

TEST_F(ModalGuard, WindowsTheTestClaimsAreLeftToItHoweverLong) {
    TForm* Form = NewForm();
    kvtest::ExpectModal Own([Form](TCustomForm* Modal) { return Modal == Form; });
    QTimer::singleShot(kvtest::UnexpectedModalMs + 500, [Form] { Form->SetModalResult(mrOk); });
    EXPECT_EQ(Form->ShowModal(), mrOk);
}

} // namespace
