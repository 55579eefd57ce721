// Every window of the program in each language and for two brands: written to <build>/renders/ to be looked
// at, and checked that no text runs out of its control (the French texts are the longest).
#include "programming/FrmLista.h"
#include "programming/FrmSelOpts.h"
#include "programming/FrmTipo.h"
#include "programming/MainWindowFixture.h"
#include "programming/PopUp1.h"

#include "controls/ColorBitBtn.h"
#include "framework/Bitmap.h"
#include "framework/Canvas.h"
#include "framework/ComCtrls.h"
#include "framework/ExtCtrls.h"
#include "framework/StdCtrls.h"
#include "localisation/LxBinaryDictionary.h"
#include "personalisation/SceltaMarchio.h"
#include "rtl/Strings.h"
#include "support/ShippedBrands.h"
#include "tools/FrmLogo.h"
#include "tools/Password.h"
#include "utilfunctions/FrmMessage.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

AnsiString WithoutAccelerator(const AnsiString& Text) {
    AnsiString Out;
    for (std::size_t I = 0; I < Text.size(); ++I)
        if (Text[I] != '&' || (I + 1 < Text.size() && Text[I + 1] == '&'))
            Out += Text[I];
    return Out;
}

// Lines of Text wrapped at Width, as a word-wrapping label breaks them.
int WrappedLines(TCanvas* Canvas, const AnsiString& Text, int Width) {
    std::istringstream Words(Text);
    std::string Word;
    AnsiString Line;
    int Lines = 1;
    while (Words >> Word) {
        const AnsiString Longer = Line.empty() ? Word : Line + " " + Word;
        if (!Line.empty() && Canvas->TextWidth(Longer) > Width) {
            ++Lines;
            Line = Word;
        } else {
            Line = Longer;
        }
    }
    return Lines;
}

// The labels and buttons of Form whose text does not fit them.
std::vector<std::string> TextsCutOff(TComponent* Form) {
    std::vector<std::string> Cut;
    TBitmap Measure;
    Measure.SetSize(4, 4);
    TCanvas* Canvas = Measure.Canvas();
    for (int I = 0; I < Form->ComponentCount(); ++I) {
        auto* Control = dynamic_cast<TControl*>(Form->Components(I));
        if (!Control || !Control->Visible() || Control->Caption().empty())
            continue;
        const AnsiString Text = WithoutAccelerator(Control->Caption());
        Canvas->Font()->Assign(Control->Font());
        int Room = Control->Width();
        bool Wraps = false;
        if (auto* Label = dynamic_cast<TLabel*>(Control)) {
            if (Label->AutoSize())
                continue;
            Wraps = Label->WordWrap();
        } else if (auto* Button = dynamic_cast<TColorBitBtn*>(Control)) {
            const int Glyph =
                Button->Glyph() ? Button->Glyph()->Width() / std::max(Button->NumGlyphs(), 1) : 0;
            Room -= 8 + (Glyph ? Glyph + Button->Spacing() : 0);
        } else if (!dynamic_cast<TButton*>(Control) && !dynamic_cast<TGroupBox*>(Control) &&
                   !dynamic_cast<TRadioGroup*>(Control)) {
            continue;
        } else {
            Room -= 16;
        }
        const int Lines = Wraps ? WrappedLines(Canvas, Text, Room) : 1;
        const bool Fits =
            Wraps ? Lines * Canvas->TextHeight("Ag") <= Control->Height() : Canvas->TextWidth(Text) <= Room;
        if (!Fits)
            Cut.push_back(std::string(Control->Name()) + ": " + std::string(Text));
    }
    return Cut;
}

class WindowRenders : public kvtest::MainWindowTest {
protected:
    // Renders the form and checks its texts.
    void Look(TCustomForm* Form, const std::string& Name) {
        Form->Show();
        kvtest::Settle();
        kvtest::RenderToPng(Form, Name);
        EXPECT_EQ(TextsCutOff(Form), std::vector<std::string>{}) << Name;
        Form->Hide();
    }
};

TEST_F(WindowRenders, EveryWindowInEachLanguageForTwoBrands) {
    const char* const Languages[] = {"en", "it", "fr"};
    for (const char* Brand : {"Tavrosyn", "GQZ"}) {
        for (int Language = 0; Language < 3; ++Language) {
            NewMainWindow(Brand);
            Main->SelectLanguage(Language);
            const std::string Suffix = std::string("-") + Brand + "-" + Languages[Language];
            Look(Main, "main-empty" + Suffix);
            Main->LoadProFile(kvtest::ProFixtures + "vuxlema-640.pro");
            Main->ShowStatus(7);
            Main->SetProgressPosition(42);
            Look(Main, "main-loaded" + Suffix);

            TPopUp1 PopUp(nullptr);
            PopUp.Steps[0].Text = Translate("Connect the serial cable between the device to the PC");
            PopUp.GetImage(7, PopUp.Steps[0].Picture);
            PopUp.StepCount = 1;
            PopUp.Timer1Timer(nullptr);
            Look(&PopUp, "popup1" + Suffix);

            TfrmTipo Tipo(nullptr);
            for (TTabSheet* Page : {Tipo.TabStartVuxlema, Tipo.TabInsertMemoryVuxlema, Tipo.TabStartJX4600,
                                    Tipo.TabInsertMemoryJX4600, Tipo.TabCompactFlash, Tipo.TabStartJX3500,
                                    Tipo.TabStartZAQ5300, Tipo.TabInserMemoryZAQ5300}) {
                Tipo.PageControl->SetActivePage(Page);
                Look(&Tipo, "tipo-" + std::string(Page->Name()) + Suffix);
            }

            std::int8_t Selection = 1;
            TfrmSelOpts SelOpts(&Selection, nullptr, 0);
            Look(&SelOpts, "selopts" + Suffix);

            TStringList Modules;
            Modules.Add("F2M03GLA 00:07:80:12:34:56");
            Modules.Add("BISM2 00:80:98:AB:CD:EF");
            int Chosen = -1;
            TfrmLista Lista(nullptr, &Chosen, &Modules, Translate("ERROR: more than one module found"));
            Look(&Lista, "lista" + Suffix);

            std::FILE* Slot = nullptr;
            TfrmLogo Logo(nullptr, Slot);
            Look(&Logo, "logo" + Suffix);

            TfrmPassword Password(nullptr, "", 1);
            Look(&Password, "password" + Suffix);

            frmMessage->SetCaption("Kestrovane");
            pers->Colora(frmMessage);
            kvtest::ModalAnswer Answer("TfrmMessage", [&](TCustomForm* Form) {
                kvtest::RenderToPng(Form, "message" + Suffix);
                EXPECT_EQ(TextsCutOff(Form), std::vector<std::string>{}) << Suffix;
                kvtest::Click(Form, "cmdOk");
            });
            Main->ShowMessageCode(7);
        }
    }
}

TEST_F(WindowRenders, BrandChoice) {
    TPersonalizzazione& Pers = kvtest::ShippedBrand("Tavrosyn");
    TfrmSceltaMarchio Choice(nullptr, Pers);
    Look(&Choice, "brand-choice");
}

} // namespace
