/*
 * Checks the message box by showing texts through TfrmMessage::ShowText and reading the resulting
 * size, position, caption and colours from the global frmMessage. The fixture builds that form
 * anew for each test, while a test with several texts reuses it, so it also sees whether a show
 * undoes the layout of the one before. ShowText blocks while the box is up, so a ModalAnswer has
 * to be in place before the call, to act on the form and close it. One test removes the form to
 * reach the plain dialog instead.
 */
#include "utilfunctions/FrmMessage.h"

#include "framework/Dialogs.h"
#include "framework/Font.h"
#include "support/GuiHarness.h"
#include "support/ShippedBrands.h"

#include <gtest/gtest.h>

namespace {

// The box as start-up makes it: in the brand's colours, the text in 14 points.
class MessageBox : public kvtest::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        frmMessage = new TfrmMessage("Kestrovane Ver. 0.1.0.0");
        frmMessage->MessageLabel->Font()->SetSize(14);
        frmMessage->MessageLabel->Font()->SetColor(clWhite);
    }
    void TearDown() override {
        delete frmMessage;
        // A null pointer is what sends ShowText to the plain dialog, so a deleted form must not
        // stay reachable here.
        frmMessage = nullptr;
        GuiTest::TearDown();
    }

    // Shows the text, renders the box once it is up, answers it with OK.
    void Show(const AnsiString& Text, const std::string& Render = "") {
        kvtest::ModalAnswer Answer("TfrmMessage", [&](TCustomForm* Form) {
            if (!Render.empty())
                kvtest::RenderToPng(Form, Render);
            kvtest::Click(Form, "cmdOk");
        });
        TfrmMessage::ShowText(Text);
        // If the box never came up, the caller's next checks would read the layout of an earlier
        // show.
        EXPECT_TRUE(Answer.Answered());
    }

    // The label and the button stand centred in the box, the button 20 pixels under the label.
    void ExpectCentred() {
        TLabel* Label = frmMessage->MessageLabel;
        TButton* Ok = frmMessage->cmdOk;
        EXPECT_EQ(Label->Left(), 15);
        // The halving is in whole pixels, so an odd width loses one: a label 101 wide gives 2 *
        // (15 + 50) = 130, not 131.
        EXPECT_EQ(frmMessage->ClientWidth(), 2 * (15 + Label->Width() / 2));
        EXPECT_EQ(Ok->Left(), 15 + Label->Width() / 2 - Ok->Width() / 2);
        EXPECT_EQ(Ok->Top(), Label->Top() + Label->Height() + 20);
        EXPECT_GE(frmMessage->ClientHeight(), Ok->Top() + Ok->Height());
    }
};

TEST_F(MessageBox, ShortTextGrowsTheLabelByTheFontSize) {
    Show("ERROR: opening COM port", "message-short");
    const int OneLine = frmMessage->MessageLabel->Height();
    EXPECT_LT(frmMessage->MessageLabel->Width(), 640);
    EXPECT_GT(frmMessage->MessageLabel->Width(), 14);
    ExpectCentred();

    Show("first line\nsecond line\nthird line", "message-lines");
    // Each line may be up to 3 pixels lower than a label of one line: if that is 25 high, three
    // lines need at least 3 * 22 = 66.
    EXPECT_GE(frmMessage->MessageLabel->Height(), 3 * (OneLine - 3));
    ExpectCentred();
}

// A box is as wide as its caption needs beside the title bar's icon and buttons; a caption too long for the
// widest box is shortened by the program at its end, so that the window manager cuts nothing.
TEST_F(MessageBox, TheTitleBarShowsTheCaptionWholeOrShortenedAtItsEnd) {
    AnsiString Long;
    for (int i = 0; i < 6; ++i)
        Long += "ERROR: please update Kestrovane to update this device ";
    const AnsiString Workshop = "Kestrovane Setup 5.470 - Tavrosyn workshop edition for the KH 9400 Plus and "
                                "every other instrument of the range";
    const struct {
        AnsiString Caption;
        AnsiString Text;
        bool Shortened;
        std::string Render;
    } Cases[] = {
        {"Kestrovane Ver. 5.470", "ERROR: timeout", false, "message-caption-en"},
        {"Kestrovane Ver. 5.470", "ERRORE: tempo scaduto", false, "message-caption-it"},
        {"Kestrovane Ver. 5.470", "ERREUR : temps termin\xE9", false, "message-caption-fr"},
        {"Kestrovane Ver. 5.470", Long, false, ""},
        {"Kestrovane Setup 5.470 per l'officina", "ERROR: timeout", false, ""},
        {Workshop, "ERROR: timeout", true, "message-caption-shortened"},
        {Workshop, Long, true, ""},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Caption + " / " + C.Text.substr(0, 30));
        // Set before the show, which fits the width to it, and set again for each case, since a
        // show may leave a shortened caption in the form.
        frmMessage->SetCaption(C.Caption);
        Show(C.Text, C.Render);
        const AnsiString Shown = frmMessage->Caption();
        EXPECT_GE(frmMessage->ClientWidth(), kvtest::OpenboxClientWidthShowing(Shown));
        // The widest box is the 640 pixel text limit plus 15 pixels on either side, 670 in all,
        // whether the text or the caption asks for the room.
        EXPECT_LE(frmMessage->ClientWidth(), 2 * 15 + 640);
        if (C.Shortened) {
            // An assertion, because the next check drops the last character without looking at it:
            // 50 characters shown must match the caption's first 49.
            ASSERT_EQ(Shown.back(), '\x85') << Shown; // the ellipsis
            EXPECT_EQ(Shown.substr(0, Shown.size() - 1), C.Caption.substr(0, Shown.size() - 1));
            EXPECT_GT(Shown.size(), 40u) << "shortened no more than the widest box needs";
        } else {
            EXPECT_EQ(Shown, C.Caption);
        }
        ExpectCentred();
    }
    // The form has just been at its widest, so this also proves that it shrinks again when neither
    // caption nor text needs the room.
    frmMessage->SetCaption("K");
    Show("ERROR: timeout");
    EXPECT_LT(frmMessage->MessageLabel->Width(), 200) << "a short caption leaves the box around its text";
}

TEST_F(MessageBox, LongTextWrapsAt640Pixels) {
    AnsiString Long;
    for (int i = 0; i < 12; ++i)
        Long += "ERROR: please update Kestrovane to update this device ";
    // Measures the height of a single line in the same font, the yardstick for the wrapped text
    // below.
    Show("short");
    const int OneLine = frmMessage->MessageLabel->Height();
    Show(Long, "message-long");
    EXPECT_EQ(frmMessage->MessageLabel->Width(), 640);
    // From the centring rule: 2 * (15 + 640 / 2) = 670.
    EXPECT_EQ(frmMessage->ClientWidth(), 670);
    EXPECT_GT(frmMessage->MessageLabel->Height(), 2 * OneLine);
    ExpectCentred();
}

// Every show centres the box on the screen, whatever width the text gave it.
TEST_F(MessageBox, EachShowIsCentredOnTheScreen) {
    AnsiString Wide;
    for (int i = 0; i < 3; ++i)
        Wide += "ERROR: please update Kestrovane to update this device ";
    // The wide text between two short ones shows up a position kept from the show before. Show()
    // is not used, as the position has to be noted while the box is still up.
    for (const AnsiString& Text : {AnsiString("short"), Wide, AnsiString("short again")}) {
        SCOPED_TRACE(Text);
        int Left = -1;
        int Top = -1;
        kvtest::ModalAnswer Answer("TfrmMessage", [&](TCustomForm* Form) {
            Left = Form->Left();
            Top = Form->Top();
            kvtest::Click(Form, "cmdOk");
        });
        TfrmMessage::ShowText(Text);
        ASSERT_TRUE(Answer.Answered());
        // Centring goes by the outer width, frame included, not by the client width: a window 700
        // wide on a screen of 1280 starts at 290.
        EXPECT_EQ(Left, (Screen->Width() - frmMessage->Width()) / 2);
        EXPECT_EQ(Top, (Screen->Height() - frmMessage->Height()) / 2);
    }
}

// The box's one button answers Return and Esc alike.
TEST_F(MessageBox, ReturnAndEscCloseIt) {
    for (uint16_t Key : {VK_RETURN, VK_ESCAPE}) {
        bool Closed = false;
        kvtest::ModalAnswer Answer("TfrmMessage", [&](TCustomForm* Form) {
            kvtest::PressKey(Form, "cmdOk", Key);
            // Noted before the fallback click, which would hide a key without effect. That click
            // lets ShowText return, so the test fails instead of hanging.
            Closed = Form->ModalResult() != mrNone;
            if (!Closed)
                kvtest::Click(Form, "cmdOk");
        });
        TfrmMessage::ShowText("ERROR: timeout");
        EXPECT_TRUE(Closed) << Key;
        EXPECT_FALSE(frmMessage->Visible());
    }
}

TEST_F(MessageBox, EmptyTextStillGivesABox) {
    Show("");
    EXPECT_GE(frmMessage->MessageLabel->Width(), 14);
    ExpectCentred();
}

TEST_F(MessageBox, CloseBoxEndsItLikeOk) {
    // Nothing here presses OK, so ShowText can return only if the close box ends the modal state
    // by itself.
    kvtest::ModalAnswer Answer("TfrmMessage", [](TCustomForm* Form) { kvtest::ClickCloseBox(Form); });
    TfrmMessage::ShowText("closed by the title bar");
    EXPECT_TRUE(Answer.Answered());
    EXPECT_FALSE(frmMessage->Visible());
}

TEST_F(MessageBox, WithoutTheBoxThePlainDialogShowsTheText) {
    delete frmMessage;
    // TearDown deletes the pointer again, which does nothing on null.
    frmMessage = nullptr;
    kvtest::MessageBoxRecorder Recorder;
    TfrmMessage::ShowText("ERROR: unable to open file /opt/kv/full.per");
    ASSERT_EQ(Recorder.Boxes.size(), 1u);
    EXPECT_EQ(Recorder.Boxes[0].Text, "ERROR: unable to open file /opt/kv/full.per");
}

TEST_F(MessageBox, BrandColours) {
    for (const char* Brand : {"Tavrosyn", "DARVEK"}) {
        TPersonalizzazione& Pers = kvtest::ShippedBrand(Brand);
        // The second brand colours the form that still wears the first one's colours, so Colora
        // has to replace them. They are compared after the show, which must leave them as they
        // are.
        Pers.Colora(frmMessage);
        Show("Device programmed successfully", std::string("message-") + Brand);
        EXPECT_EQ(frmMessage->Color(), Pers.GetColoreMarchio(static_cast<Colore>(1)));
        EXPECT_EQ(frmMessage->MessageLabel->Color(), Pers.GetColoreMarchio(static_cast<Colore>(3)));
    }
}

} // namespace
