// The dialog module: the framework's file dialogs in the dictionary's active language while the module is
// loaded, as the operator sees them (rendered to <build>/renders/), and as they were once it is gone.
#include "framework/QtText.h"
#include "localisation/DictionaryFixture.h"
#include "localisation/LxDialogModule.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include <map>

namespace {

KV_DICTIONARY_HOST(TDialogHost)
KV_PUBLISHED(TDialogHost) {}

// What a file dialog showed, by the name of the widget (or "caption", "column0" ...).
using Shown = std::map<std::string, std::string>;

// Runs Execute and reads the dialog it opens, renders it to Png when a name is given, then cancels it.
Shown ReadFileDialog(TOpenDialog& Dialog, const QString& Png = {}) {
    Shown Texts;
    QTimer Poll;
    Poll.setInterval(20);
    QObject::connect(&Poll, &QTimer::timeout, [&] {
        auto* Window = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (Window == nullptr)
            return;
        Poll.stop();
        Texts["caption"] = QStringToAnsi(Window->windowTitle());
        for (const char* Name : {"lookInLabel", "fileNameLabel", "fileTypeLabel"})
            if (auto* Label = Window->findChild<QLabel*>(Name))
                Texts[Name] = QStringToAnsi(Label->text());
        for (auto* Button : Window->findChildren<QPushButton*>())
            Texts["button:" + QStringToAnsi(Button->text())] = "shown";
        if (auto* Up = Window->findChild<QToolButton*>("toParentButton"))
            Texts["toParentButton"] = QStringToAnsi(Up->toolTip());
        if (auto* Files = Window->findChild<QTreeView*>("treeView"))
            for (int Column = 0; Column < Files->model()->columnCount(); ++Column)
                Texts["column" + std::to_string(Column)] =
                    QStringToAnsi(Files->model()->headerData(Column, Qt::Horizontal).toString());
        if (!Png.isEmpty()) {
            QDir().mkpath(KV_BINARY_DIR "/renders");
            Window->grab().save(KV_BINARY_DIR "/renders/" + Png);
        }
        Window->reject();
    });
    Poll.start();
    Dialog.Execute();
    return Texts;
}

class DialogModule : public kvtest::EmbeddedDictionaryTest<TDialogHost> {
protected:
    static void SetUpTestSuite() {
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
                           });
    }
    void SetUp() override {
        EmbeddedDictionaryTest::SetUp();
        Dict->Open();
    }
};

TEST_F(DialogModule, FileDialogsShowTheActiveLanguage) {
    auto* Module = new TLxDialogModule(HostForm);
    Module->Loaded();
    struct Case {
        int Language;
        const char* Png;
        Shown Expected;
    };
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
        Dict->SetLanguage(C.Language);
        TOpenDialog Open(HostForm);
        Open.SetFilter("PRO files|*.pro");
        const Shown Texts = ReadFileDialog(Open, C.Png);
        for (const auto& [Name, Text] : C.Expected) {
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
    EXPECT_EQ(Texts["lookInLabel"], "Enregistrer dans :");
    EXPECT_EQ(Texts["fileTypeLabel"], "Type :");
    Save.SetTitle("Logo");
    EXPECT_EQ(ReadFileDialog(Save)["caption"], "Logo");

    delete Module;
    EXPECT_EQ(TLxDialogModule::Current(), nullptr);
    TOpenDialog Open(HostForm);
    Texts = ReadFileDialog(Open);
    EXPECT_EQ(Texts["caption"], "Open");
    EXPECT_EQ(Texts["lookInLabel"], "Look in:");
}

TEST(DialogModuleClasses, HooksCommonDialogClassesOnce) {
    EXPECT_FALSE(TLxDialogModule::AddDialogClass(nullptr));
    EXPECT_FALSE(TLxDialogModule::AddDialogClass(&TLxDialogModule::StaticClassInfo()));
    EXPECT_TRUE(TLxDialogModule::AddDialogClass(&TSaveDialog::StaticClassInfo()));
    EXPECT_FALSE(TLxDialogModule::AddDialogClass(&TSaveDialog::StaticClassInfo()));
    EXPECT_TRUE(TLxDialogModule::RemoveDialogClass(&TSaveDialog::StaticClassInfo()));
    EXPECT_FALSE(TLxDialogModule::RemoveDialogClass(&TSaveDialog::StaticClassInfo()));
}

} // namespace
