/*
 * Builds and runs the modeless find and replace windows. Execute makes a new window when none is
 * visible; from then on, typing and ticking write straight into the text fields and FOptions. The
 * find and replace buttons go through Request, which records the request in FOptions and then
 * calls the virtual Requested to raise the matching event, so a handler reads the current state
 * from the dialog object. The base class also builds the extra controls of the replace dialog, as
 * Replacing() tells it.
 */
#include "framework/FindDialog.h"

#include "framework/DialogTexts.h"
#include "framework/Dispatch.h"
#include "framework/QtText.h"

#include <QCheckBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

KV_PUBLISHED(TFindDialog) {
    KV_PROPERTY(FindText);
    KV_PROPERTY(Options).Default(TFindOptions{frDown}.Mask());
    KV_EVENT(OnFind);
}

KV_PUBLISHED(TReplaceDialog) {
    KV_PROPERTY(ReplaceText);
    KV_EVENT(OnReplace);
}

TFindDialog::TFindDialog(TComponent* AOwner) : TCommonDialog(AOwner) {}

// Defined here because the header only declares QDialog, and deleting FWindow needs the complete
// type.
TFindDialog::~TFindDialog() = default;

bool TFindDialog::Execute() {
    // A closed dialog is made anew, with its own texts offered to the hook again: the language may have
    // changed since it was last shown.
    if (FWindow == nullptr || !FWindow->isVisible()) {
        Build();
        ApplyDialogTexts(*this, *FWindow, FControls);
    }
    // A window that is still open is merely shown and raised again: a text or option the program
    // has set meanwhile appears only after the next Build.
    FWindow->show();
    FWindow->raise();
    return true;
}

void TFindDialog::CloseDialog() {
    // Closing hides the window but does not delete it, so the Cancel button can call this from its
    // own click. The object stays in FWindow until the next Build replaces it.
    if (FWindow != nullptr)
        FWindow->close();
}

// The classic layout: the texts on the left, the buttons in a column on the right; each control carries the
// identifier under which the dialog tables name it.
void TFindDialog::Build() {
    FWindow = std::make_unique<QDialog>();
    QDialog* W = FWindow.get();
    W->setWindowTitle(Replacing() ? "Replace" : "Find");
    std::vector<TDialogControl>& Controls = FControls;
    // Replacing FWindow has just destroyed the former window with its controls, so the pointers
    // left in this list are dangling and must go before new ones are added.
    Controls.clear();
    auto* Texts = new QGridLayout;
    auto AddEdit = [&](const char* Caption, const AnsiString& Text) {
        auto* Label = new QLabel(Caption);
        auto* Edit = new QLineEdit(AnsiToQString(Text));
        // The buddy lets the label's shortcut letter move the focus to the edit field.
        Label->setBuddy(Edit);
        const int Row = Texts->rowCount();
        Texts->addWidget(Label, Row, 0);
        Texts->addWidget(Edit, Row, 1);
        // Both labels of a replace dialog are entered under 65535, so this number alone does not
        // tell them apart.
        Controls.push_back({65535, Label});
        return Edit;
    };
    QLineEdit* What = AddEdit("Fi&nd what:", FFindText);
    // The cast relies on Replacing() being true only for a TReplaceDialog; another class that
    // overrides it to return true must derive from that one.
    QLineEdit* With =
        Replacing() ? AddEdit("Re&place with:", static_cast<TReplaceDialog*>(this)->FReplaceText) : nullptr;
    auto* WholeWord = new QCheckBox("Match &whole word only");
    auto* MatchCase = new QCheckBox("Match &case");
    WholeWord->setChecked(FOptions.Contains(frWholeWord));
    // A hidden or disabled box is still created and ticked from its option, so frWholeWord stays
    // in FOptions as the program set it. The same holds for the case box.
    WholeWord->setVisible(!FOptions.Contains(frHideWholeWord));
    WholeWord->setEnabled(!FOptions.Contains(frDisableWholeWord));
    MatchCase->setChecked(FOptions.Contains(frMatchCase));
    MatchCase->setVisible(!FOptions.Contains(frHideMatchCase));
    MatchCase->setEnabled(!FOptions.Contains(frDisableMatchCase));
    Controls.push_back({1040, WholeWord});
    Controls.push_back({1041, MatchCase});
    auto* Choices = new QHBoxLayout;
    auto* Checks = new QVBoxLayout;
    Checks->addWidget(WholeWord);
    Checks->addWidget(MatchCase);
    Choices->addLayout(Checks);
    // Stays null in a replace dialog, which has no direction choice; frDown then keeps the value
    // the program gave it.
    QRadioButton* Down = nullptr;
    if (!Replacing()) {
        auto* Direction = new QGroupBox("Direction");
        auto* Up = new QRadioButton("&Up");
        Down = new QRadioButton("&Down");
        (FOptions.Contains(frDown) ? Down : Up)->setChecked(true);
        auto* Buttons = new QHBoxLayout(Direction);
        Buttons->addWidget(Up);
        Buttons->addWidget(Down);
        Direction->setVisible(!FOptions.Contains(frHideUpDown));
        Direction->setEnabled(!FOptions.Contains(frDisableUpDown));
        Choices->addWidget(Direction);
        Controls.push_back({1072, Direction});
        Controls.push_back({1056, Up});
        Controls.push_back({1057, Down});
    }
    auto* Left = new QVBoxLayout;
    Left->addLayout(Texts);
    Left->addLayout(Choices);
    Left->addStretch();

    auto* Right = new QVBoxLayout;
    auto AddButton = [&](int Identifier, const char* Caption, auto Clicked) {
        auto* Button = new QPushButton(Caption);
        Right->addWidget(Button);
        Controls.push_back({Identifier, Button});
        // With W as context the connection ends with this window, so a rebuilt dialog starts with
        // fresh ones.
        QObject::connect(Button, &QPushButton::clicked, W, [this, Clicked] { Guarded(this, Clicked); });
        return Button;
    };
    AddButton(1, "&Find Next", [this] { Request(frFindNext); })->setDefault(true);
    if (Replacing()) {
        AddButton(1024, "&Replace", [this] { Request(frReplace); });
        AddButton(1025, "Replace &All", [this] { Request(frReplaceAll); });
    }
    AddButton(2, "Cancel", [this] { CloseDialog(); });
    AddButton(1038, "&Help", [] {})->setVisible(FOptions.Contains(frShowHelp));
    Right->addStretch();

    // Installing the layout on W makes W the parent of the widgets placed in it, so they are
    // deleted along with the window.
    auto* All = new QHBoxLayout(W);
    All->addLayout(Left, 1);
    All->addLayout(Right);

    // The request reads what the operator has set.
    QObject::connect(What, &QLineEdit::textChanged, W,
                     [this](const QString& T) { FFindText = QStringToAnsi(T); });
    if (With != nullptr)
        QObject::connect(With, &QLineEdit::textChanged, W, [this](const QString& T) {
            static_cast<TReplaceDialog*>(this)->FReplaceText = QStringToAnsi(T);
        });
    // The handlers are connected only after the controls were filled from the fields, so the
    // filling itself writes nothing back.
    auto Option = [this](TFindOption O, bool On) {
        On ? FOptions.Include(O) : FOptions.Exclude(O);
    };
    QObject::connect(WholeWord, &QCheckBox::toggled, W, [Option](bool On) { Option(frWholeWord, On); });
    QObject::connect(MatchCase, &QCheckBox::toggled, W, [Option](bool On) { Option(frMatchCase, On); });
    // Watching one button is enough: choosing Up unticks Down, which excludes frDown.
    if (Down != nullptr)
        QObject::connect(Down, &QRadioButton::toggled, W, [Option](bool On) { Option(frDown, On); });
}

void TFindDialog::Request(TFindOption Request) {
    // Exactly one request may be set when the event runs. After Find Next, pressing Replace turns
    // {frDown, frFindNext} into {frDown, frReplace}; the flag then remains until the next request.
    FOptions.Exclude(frFindNext);
    FOptions.Exclude(frReplace);
    FOptions.Exclude(frReplaceAll);
    FOptions.Include(Request);
    Requested(Request);
}

void TFindDialog::Requested(TFindOption) {
    if (OnFind)
        OnFind(this);
}

void TReplaceDialog::Requested(TFindOption Request) {
    // Find Next raises OnFind in a replace dialog too. Replace and Replace All share OnReplace,
    // whose handler tells them apart by Options.
    if (Request == frFindNext)
        TFindDialog::Requested(Request);
    else if (OnReplace)
        OnReplace(this);
}
