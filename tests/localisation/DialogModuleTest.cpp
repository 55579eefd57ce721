// The dialog module: the framework's file dialogs in the dictionary's active language while the module is
// loaded, as the operator sees them (rendered to <build>/renders/), and as they were once it is gone.
#include "framework/ColorDialog.h"
#include "framework/FindDialog.h"
#include "framework/FontDialog.h"
#include "framework/PrintDialogs.h"
#include "framework/QtText.h"
#include "localisation/DictionaryFixture.h"
#include "localisation/LxDialogModule.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include <map>
#include <set>

namespace {

// The suite registers its form data under this same class name; the two have to stay alike.
KV_DICTIONARY_HOST(TDialogHost)
KV_PUBLISHED(TDialogHost) {}

// What a file dialog showed, by the name of the widget (or "caption", "column0" ...).
using Shown = std::map<std::string, std::string>;

// Runs Execute and reads the dialog it opens, renders it to Png when a name is given, then cancels it.
Shown ReadFileDialog(TOpenDialog& Dialog, const QString& Png = {}) {
    Shown Texts;
    // Execute does not return while the dialog is open, so the window is read from a timer that
    // fires in the dialog's own event loop.
    QTimer Poll;
    Poll.setInterval(20);
    QObject::connect(&Poll, &QTimer::timeout, [&] {
        auto* Window = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        // The window may not be up at the first tick, so the timer simply tries again 20 ms later.
        if (Window == nullptr)
            return;
        // Stopped before anything is read, so that the dialog is read and cancelled once.
        Poll.stop();
        // Texts are turned into single-byte strings, the form the expected values have: an
        // accented e is the one byte \xE9.
        Texts["caption"] = QStringToAnsi(Window->windowTitle());
        // These are the object names Qt gives the widgets of its own file dialog. One that is not
        // found gets no entry and is later reported as missing, not as empty.
        for (const char* Name : {"lookInLabel", "fileNameLabel", "fileTypeLabel"})
            if (auto* Label = Window->findChild<QLabel*>(Name))
                Texts[Name] = QStringToAnsi(Label->text());
        // The text is part of the key, accelerator included, so a button with a wrong caption
        // shows up as a missing entry.
        for (auto* Button : Window->findChildren<QPushButton*>())
            Texts["button:" + QStringToAnsi(Button->text())] = "shown";
        if (auto* Up = Window->findChild<QToolButton*>("toParentButton"))
            Texts["toParentButton"] = QStringToAnsi(Up->toolTip());
        // The headers are taken from the model by position: column0 is the name, column1 the size,
        // column3 the time of change.
        if (auto* Files = Window->findChild<QTreeView*>("treeView"))
            for (int Column = 0; Column < Files->model()->columnCount(); ++Column)
                Texts["column" + std::to_string(Column)] =
                    QStringToAnsi(Files->model()->headerData(Column, Qt::Horizontal).toString());
        if (!Png.isEmpty()) {
            // Saving a picture does not create folders, so the folder is made first.
            QDir().mkpath(KV_BINARY_DIR "/renders");
            Window->grab().save(KV_BINARY_DIR "/renders/" + Png);
        }
        // Ends the dialog's event loop and lets Execute return; without it the test would hang.
        Window->reject();
    });
    // Has to run before Execute, which blocks until the timer closes the window.
    Poll.start();
    Dialog.Execute();
    return Texts;
}

// The caption and every label, button and group title a dialog window shows, accelerators left out.
std::set<std::string> TextsOf(QWidget* Window) {
    // The prefix keeps the window title apart from a label or group with the same words, as with
    // the title "Print" and a button of that name.
    std::set<std::string> Texts{"caption:" + QStringToAnsi(Window->windowTitle())};
    // Takes its text by value because remove changes the string in place. "Colori di &base:" is
    // entered as "Colori di base:".
    auto Add = [&](QString Text) {
        if (!Text.isEmpty())
            Texts.insert(QStringToAnsi(Text.remove('&')));
    };
    for (auto* Label : Window->findChildren<QLabel*>())
        Add(Label->text());
    // The base class takes in check boxes and radio buttons as well as push buttons.
    for (auto* Button : Window->findChildren<QAbstractButton*>())
        Add(Button->text());
    for (auto* Group : Window->findChildren<QGroupBox*>())
        Add(Group->title());
    return Texts;
}

// Runs Execute of a modal dialog, reads and renders the window it opens, then cancels it.
std::set<std::string> ReadModalDialog(TCommonDialog& Dialog, const QString& Png) {
    std::set<std::string> Texts;
    QTimer Poll;
    Poll.setInterval(20);
    // Works as in ReadFileDialog: the timer waits for the modal window, reads it once and rejects
    // it, which is what lets Execute return.
    QObject::connect(&Poll, &QTimer::timeout, [&] {
        auto* Window = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (Window == nullptr)
            return;
        Poll.stop();
        Texts = TextsOf(Window);
        QDir().mkpath(KV_BINARY_DIR "/renders");
        Window->grab().save(KV_BINARY_DIR "/renders/" + Png);
        Window->reject();
    });
    Poll.start();
    // The window was rejected, so Execute has to report that nothing was chosen.
    EXPECT_FALSE(Dialog.Execute()) << "cancelled";
    return Texts;
}

// The form data is registered once for the suite, while each test gets its own host and an opened
// dictionary.
class DialogModule : public kvtest::EmbeddedDictionaryTest<TDialogHost> {
protected:
    // Once is enough, since the registered bytes are kept for the life of the process.
    static void SetUpTestSuite() {
        // A row holds the native text, two contexts left empty here, then the Italian and the
        // French text, which are languages 1 and 2. Some French literals are split after \xE9
        // because the "e" that follows is a hex digit and would be read as part of the escape.
        kvtest::RegisterThreeLanguageForm(
            "TDialogHost", {
                               {"Open", "", "", "Apri", "Ouvrir"},
                               {"&Open", "", "", "&Apri", "&Ouvrir"},
                               {"Cancel", "", "", "Annulla", "Annuler"},
                               {"Look &in:", "", "", "Cerca &in:", "Rechercher &dans :"},
                               {"File &name:", "", "", "&Nome file:", "&Nom du fichier :"},
                               {"Files of &type:", "", "", "&Tipo file:", "&Type de fichier :"},
                               {"Save As", "", "", "Salva con nome", "Enregistrer sous"},
                               {"&Save", "", "", "&Salva", "&Enregistrer"},
                               {"Save &in:", "", "", "Salva &in:", "Enregistrer &dans :"},
                               {"Save as &type:", "", "", "Salva come &tipo:", "&Type :"},
                               {"Name", "", "", "Nome", "Nom"},
                               {"Size", "", "", "Dimensione", "Taille"},
                               {"Type", "", "", "Tipo", "Type"},
                               {"Modified", "", "", "Ultima modifica", "Modifi\xE9 le"},
                               {"Up One Level", "", "", "Livello superiore", "Dossier parent"},
                               {"OK", "", "", "Conferma", "Valider"},
                               {"Font", "", "", "Carattere", "Police"},
                               {"&Font:", "", "", "&Carattere:", "&Police :"},
                               {"Font st&yle:", "", "", "S&tile:", "St&yle :"},
                               {"&Size:", "", "", "&Dimensione:", "&Taille :"},
                               {"Effects", "", "", "Effetti", "Effets"},
                               {"Sample", "", "", "Esempio", "Exemple"},
                               {"Stri&keout", "", "", "&Barrato", "&Barr\xE9"},
                               {"Color", "", "", "Colore", "Couleur"},
                               {"&Basic colors:", "", "", "Colori di &base:", "Couleurs de &base :"},
                               {"&Custom colors:", "", "", "Colori &personalizzati:",
                                "Couleurs &personnalis\xE9"
                                "es :"},
                               {"&Red:", "", "", "&Rosso:", "&Rouge :"},
                               {"&Add to Custom Colors", "", "", "&Aggiungi ai colori personalizzati",
                                "&Ajouter aux couleurs personnalis\xE9"
                                "es"},
                               {"Find", "", "", "Trova", "Rechercher"},
                               {"Fi&nd what:", "", "", "&Trova:", "&Rechercher :"},
                               {"&Find Next", "", "", "Trova &successivo", "&Suivant"},
                               {"Match &case", "", "", "&Maiuscole/minuscole", "Respecter la &casse"},
                               {"Direction", "", "", "Direzione", "Sens"},
                               {"&Down", "", "", "&Gi\xF9", "&Bas"},
                               {"Replace", "", "", "Sostituisci", "Remplacer"},
                               {"Re&place with:", "", "", "Sostituisci &con:", "Remplacer &par :"},
                               {"Replace &All", "", "", "Sostituisci &tutto", "Remplacer &tout"},
                               {"Print", "", "", "Stampa", "Imprimer"},
                               {"Printer", "", "", "Stampante", "Imprimante"},
                               {"Copies", "", "", "Copie", "Copies"},
                               {"Print range", "", "", "Intervallo", "Pages"},
                               {"Print to fi&le", "", "", "Stampa su &file", "Imprimer dans un &fichier"},
                               {"Print Setup", "", "", "Imposta stampante", "Configuration de l'impression"},
                               {"Orientation", "", "", "Orientamento", "Orientation"},
                               {"L&andscape", "", "", "&Orizzontale", "P&aysage"},
                               {"Paper", "", "", "Carta", "Papier"},
                           });
    }
    void SetUp() override {
        // Creates the dictionary, so it has to come before Open.
        EmbeddedDictionaryTest::SetUp();
        Dict->Open();
    }
};

TEST_F(DialogModule, FileDialogsShowTheActiveLanguage) {
    auto* Module = new TLxDialogModule(HostForm);
    // Called by hand because the module is created in code and not read from a form.
    Module->Loaded();
    struct Case {
        int Language;
        const char* Png;
        Shown Expected;
    };
    // Only the texts listed are checked. ReadFileDialog strips nothing, so an accelerator counts:
    // the dictionary has "Cerca &in:" but the label is expected as "Cerca in:", while the file
    // name label keeps its "&".
    const Case Cases[] = {
        {1,
         "open-dialog-it.png",
         {{"caption", "Apri"},
          {"lookInLabel", "Cerca in:"},
          {"fileNameLabel", "&Nome file:"},
          {"fileTypeLabel", "Tipo file:"},
          {"button:&Apri", "shown"},
          {"button:Annulla", "shown"},
          {"toParentButton", "Livello superiore"},
          {"column0", "Nome"},
          {"column3", "Ultima modifica"}}},
        {2,
         "open-dialog-fr.png",
         {{"caption", "Ouvrir"},
          {"lookInLabel", "Rechercher dans :"},
          {"fileNameLabel", "&Nom du fichier :"},
          {"button:&Ouvrir", "shown"},
          {"button:Annuler", "shown"},
          {"column1", "Taille"},
          {"column3", "Modifi\xE9 le"}}},
    };
    for (const Case& C : Cases) {
        // The module stays loaded across the change; the dialog created next has to follow the new
        // language.
        Dict->SetLanguage(C.Language);
        TOpenDialog Open(HostForm);
        Open.SetFilter("PRO files|*.pro");
        const Shown Texts = ReadFileDialog(Open, C.Png);
        for (const auto& [Name, Text] : C.Expected) {
            // Looking up with find keeps a widget that was not there apart from one with an empty
            // text.
            auto Found = Texts.find(Name);
            EXPECT_TRUE(Found != Texts.end() && Found->second == Text)
                << C.Png << " " << Name << ": " << (Found == Texts.end() ? "missing" : Found->second);
        }
    }
}

TEST_F(DialogModule, SaveDialogsKeepAProgramTitleAndOpenAsTheyWereOnceTheModuleIsGone) {
    auto* Module = new TLxDialogModule(HostForm);
    Module->Loaded();
    Dict->SetLanguage(2);
    TSaveDialog Save(HostForm);
    Shown Texts = ReadFileDialog(Save, "save-dialog-fr.png");
    EXPECT_EQ(Texts["caption"], "Enregistrer sous");
    // A save dialog uses rows of its own for the same widgets: this label comes from "Save &in:"
    // and not from "Look &in:".
    EXPECT_EQ(Texts["lookInLabel"], "Enregistrer dans :");
    EXPECT_EQ(Texts["fileTypeLabel"], "Type :");
    // A title set by the program takes the place of the translated default and is shown as it is;
    // the dictionary has no row for it.
    Save.SetTitle("Logo");
    // No picture name this time, so the picture of the first run is not overwritten.
    EXPECT_EQ(ReadFileDialog(Save)["caption"], "Logo");

    // The dictionary remains open in French. The English texts expected below therefore come from
    // the module being gone, not from a change of language.
    delete Module;
    EXPECT_EQ(TLxDialogModule::Current(), nullptr);
    TOpenDialog Open(HostForm);
    Texts = ReadFileDialog(Open);
    EXPECT_EQ(Texts["caption"], "Open");
    EXPECT_EQ(Texts["lookInLabel"], "Look in:");
}

TEST_F(DialogModule, OtherDialogsShowTheActiveLanguage) {
    auto* Module = new TLxDialogModule(HostForm);
    Module->Loaded();
    // The dialogs are created once, before any language is chosen, and used again for later cases.
    // Their texts must follow the language active when Execute runs, not the one at creation.
    TFontDialog Font(HostForm);
    TColorDialog Color(HostForm);
    TPrintDialog Print(HostForm);
    TPrinterSetupDialog Setup(HostForm);
    TFindDialog Find(HostForm);
    TReplaceDialog Replace(HostForm);
    struct Case {
        int Language;
        TCommonDialog* Dialog;
        const char* Png;
        std::vector<std::string> Expected;
    };
    // These texts have no accelerators, as TextsOf removes them: the row "&Carattere:" is looked
    // for as "Carattere:", and the window title as "caption:Carattere".
    const Case Cases[] = {
        {1,
         &Font,
         "font-dialog-it.png",
         {"caption:Carattere", "Carattere:", "Stile:", "Dimensione:", "Effetti", "Esempio", "Barrato",
          "Conferma", "Annulla"}},
        {2, &Font, "font-dialog-fr.png", {"caption:Police", "Police :", "Taille :", "Barr\xE9", "Valider"}},
        {1,
         &Color,
         "color-dialog-it.png",
         {"caption:Colore", "Colori di base:", "Colori personalizzati:", "Rosso:",
          "Aggiungi ai colori personalizzati", "Conferma"}},
        {1,
         &Print,
         "print-dialog-it.png",
         {"caption:Stampa", "Stampante", "Intervallo", "Conferma", "Annulla"}},
        {1,
         &Setup,
         "printer-setup-dialog-it.png",
         {"caption:Imposta stampante", "Orientamento", "Orizzontale", "Carta", "Conferma"}},
        {1,
         &Find,
         "find-dialog-it.png",
         {"caption:Trova", "Trova:", "Trova successivo", "Maiuscole/minuscole", "Direzione", "Gi\xF9",
          "Annulla"}},
        {2, &Find, "find-dialog-fr.png", {"caption:Rechercher", "Rechercher :", "Suivant", "Sens", "Bas"}},
        {1,
         &Replace,
         "replace-dialog-it.png",
         {"caption:Sostituisci", "Trova:", "Sostituisci con:", "Sostituisci tutto", "Trova successivo"}},
    };
    for (const Case& C : Cases) {
        Dict->SetLanguage(C.Language);
        std::set<std::string> Texts;
        // A find dialog is not modal: Execute returns with the window still open, so it can be
        // read directly, without a timer.
        if (auto* Modeless = dynamic_cast<TFindDialog*>(C.Dialog)) {
            EXPECT_TRUE(Modeless->Execute());
            Texts = TextsOf(Modeless->Window());
            QDir().mkpath(KV_BINARY_DIR "/renders");
            Modeless->Window()->grab().save(KV_BINARY_DIR "/renders/" + QString(C.Png));
            // Closed before the next case, since the same dialog object is executed again in
            // another language.
            Modeless->CloseDialog();
        } else {
            Texts = ReadModalDialog(*C.Dialog, C.Png);
        }
        for (const std::string& Text : C.Expected)
            EXPECT_TRUE(Texts.count(Text)) << C.Png << ": " << Text;
    }
    // The last case left the dictionary in Italian, so the English caption expected next shows
    // that the dialog no longer goes through the module.
    delete Module;
    EXPECT_TRUE(Find.Execute());
    EXPECT_TRUE(TextsOf(Find.Window()).count("caption:Find")) << "as it was once the module is gone";
    Find.CloseDialog();
}

// Needs windows but no dictionary, so the captions pressed below are the native ones.
class FindDialogs : public kvtest::GuiTest {};

TEST_F(FindDialogs, ReportEachRequestWithTheTextAndChoices) {
    TReplaceDialog Replace(nullptr);
    Replace.SetFindText("COM1");
    std::vector<std::string> Requests;
    Replace.OnFind = [&](TObject*) {
        Requests.push_back("find " + Replace.FindText());
    };
    Replace.OnReplace = [&](TObject*) {
        // One event serves both replace buttons; the option tells which was pressed, "all" or
        // "one".
        Requests.push_back((Replace.Options().Contains(frReplaceAll) ? "all " : "one ") + Replace.FindText() +
                           ">" + Replace.ReplaceText());
    };
    ASSERT_TRUE(Replace.Execute());
    QWidget* Window = Replace.Window();
    auto Edits = Window->findChildren<QLineEdit*>();
    // The edits are used by position below, the text to find first and the replacement second, so
    // their number has to be right.
    ASSERT_EQ(Edits.size(), 2);
    Edits[1]->setText("COM2");
    // Captions are compared with their accelerators. One that matches no button presses nothing,
    // and the request then lacks in the list compared at the end.
    auto Press = [&](const char* Caption) {
        for (auto* Button : Window->findChildren<QPushButton*>())
            if (Button->text() == Caption)
                Button->click();
    };
    Press("&Find Next");
    Press("&Replace");
    Edits[0]->setText("COM3");
    Press("Replace &All");
    // The requests carry what the edits hold at the time of the press. COM1 comes from
    // SetFindText, COM2 is typed before the first press, and COM3 replaces COM1 only before the
    // last one.
    EXPECT_EQ(Requests, (std::vector<std::string>{"find COM1", "one COM1>COM2", "all COM3>COM2"}));
    EXPECT_TRUE(Replace.Options().Contains(frReplaceAll));
    // The options describe the latest request only: pressing Find Next earlier leaves no trace
    // after Replace All.
    EXPECT_FALSE(Replace.Options().Contains(frFindNext));
    Press("Cancel");
    EXPECT_FALSE(Window->isVisible());
}

TEST(DialogModuleClasses, HooksCommonDialogClassesOnce) {
    EXPECT_FALSE(TLxDialogModule::AddDialogClass(nullptr));
    // The module's own class is not a dialog class and is refused, just as null is.
    EXPECT_FALSE(TLxDialogModule::AddDialogClass(&TLxDialogModule::StaticClassInfo()));
    EXPECT_TRUE(TLxDialogModule::AddDialogClass(&TSaveDialog::StaticClassInfo()));
    EXPECT_FALSE(TLxDialogModule::AddDialogClass(&TSaveDialog::StaticClassInfo()));
    // Besides checking the removal, this takes back the class added above, so the list shared by
    // the process is left without it.
    EXPECT_TRUE(TLxDialogModule::RemoveDialogClass(&TSaveDialog::StaticClassInfo()));
    EXPECT_FALSE(TLxDialogModule::RemoveDialogClass(&TSaveDialog::StaticClassInfo()));
}

} // namespace
