// The main window: the open firmware file and its device, the serial port, the dictionary, status, progress
// and elapsed time of a run, the language and port choices kept in the settings store, and the doors to the
// service windows behind the service password. A run executes inside the Program click and keeps the window
// alive through its waits; while it lasts every control that could start work is disabled and Program,
// Exit and the close box only ask it to stop.
#pragma once

#include "programming/ProgrammingHost.h"
#include "programming/RunProcedure.h"

#include "framework/Forms.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <vector>

class TPanel;
class TLabel;
class TImage;
class TShape;
class TGroupBox;
class TComboBox;
class TRadioGroup;
class TTimer;
class TOpenDialog;
class TImageList;
class T3DLabel;
class TGaBar;
class TGaOpHourCounter;
class TColorBitBtn;
class TLxTranslator;
class TLxBinaryDictionary;
class TfrmMain : public TForm, public TProgrammingHost {
    KV_CLASS(TfrmMain, TForm)
public:
    explicit TfrmMain(TComponent* AOwner);
    ~TfrmMain() override;

    TPanel* Panel1;
    T3DLabel* lbl3dProgFile;
    TLabel* lblSW;
    TLabel* lblSWVersion;
    TLabel* lblDevice;
    TLabel* lblDeviceName;
    TImage* DeviceImage;
    TColorBitBtn* cmdBrowseFile;
    TPanel* Panel2;
    TLabel* lblStatus;
    T3DLabel* lbl3dStatusBox;
    TLabel* lblProgress;
    TGaBar* gaProgress;
    TLabel* lblElapsed;
    TGaOpHourCounter* gaOpHourCounter;
    TRadioGroup* rdgrpBaudRate;
    TColorBitBtn* cmdProgramAbort;
    TGroupBox* grpComPort;
    TComboBox* cmbxCOMPortSelection;
    TShape* Shape1;
    TShape* Shape2;
    TImage* LogoImage;
    TLabel* WebLabel;
    TShape* ShapeGB;
    TShape* ShapeIT;
    TShape* ShapeFR;
    TColorBitBtn* cmdGBLanguageSelect;
    TColorBitBtn* cmdITLanguageSelect;
    TColorBitBtn* cmdFRLanguageSelect;
    TColorBitBtn* cmdWireless;
    TColorBitBtn* cmdTool;
    TColorBitBtn* cmdLogo;
    TColorBitBtn* cmdExit;
    TOpenDialog* dlgChooseFileToProg;
    TLxTranslator* Translator;
    TLxBinaryDictionary* lxDict;
    TImageList* ImageList;
    TTimer* tmrAutoProgram;

    void cmdBrowseFileClick(TObject* Sender);
    void cmdProgramAbortClick(TObject* Sender);
    void cmdExitClick(TObject* Sender);
    void cmdGBLanguageSelectClick(TObject* Sender);
    void cmdITLanguageSelectClick(TObject* Sender);
    void cmdFRLanguageSelectClick(TObject* Sender);
    void cmdWirelessClick(TObject* Sender);
    void cmdToolClick(TObject* Sender);
    void cmdLogoClick(TObject* Sender);
    void WebLabelClick(TObject* Sender);
    void FormClose(TObject* Sender, TCloseAction& Action);
    void FormShow(TObject* Sender);
    void tmrAutoProgramTimer(TObject* Sender);

    int LanguageIndex = 0;
    AnsiString ProPath;
    std::int64_t ProSize = 0;
    AnsiString SectionName[MaxSections];
    int LastSectionType = 0;
    bool Busy = false;
    bool CloseRequested = false;
    bool BaudChangeable = false;
    bool AutoProgram = false;
    bool CloseAfterRun = false;
    // The presence of "EnableJX" in the settings: restricted devices may be programmed.
    bool RestrictedDevicesEnabled = false;
    // A failure to keep the settings has been shown; it is shown once a run.
    bool SettingsFailureShown = false;

    // Makes the procedure of each run; the programming engine's own unless replaced.
    TRunProcedureFactory NewRunProcedure = NewProgrammingProcedure;
    // Opens a web address with the desktop's browser.
    std::function<void(const AnsiString& Url)> OpenUrl;

    void ShowMessageCode(std::uint8_t Code) override;
    void ShowStatus(std::uint8_t Code) override;
    void ResetDisplay(bool All);
    void EnableControls(bool On);
    void ReadSettings();
    // The store's reason when the choices could not be kept; "" when they were.
    AnsiString WriteSettings();
    void SelectLanguage(int Index);

    void LoadProFile(const AnsiString& Path);
    bool ReadProFile(const AnsiString& Path);
    bool PrepareProgramming();
    // Waits, with the device prompt's card page shown, for a memory card put into a reader; true with
    // MemoryCardDrive set, false when the operator stopped the search.
    bool FindMemoryCardDrive();
    bool OpenKernelFile(const AnsiString& Name, bool Report) override;

    // What a run asks of the window.
    int BaudItemIndex() const override;
    void SetBaudItemIndex(int Index) override;
    void SetProgressPosition(double Percent) override;
    bool ShowInstructions(const std::vector<TInstructionStep>& Steps) override;
    void ShowDevicePrompt(int Page) override;
    void ShowDevicePromptModal(int Page) override;
    std::uint8_t DevicePromptResult() const override;
    void SetDevicePromptResult(std::uint8_t Result) override;
    void CloseDevicePrompt() override;
    bool ChooseConnection(std::int8_t& Selection) override;
    bool ChooseFromList(TStringList* Items, const AnsiString& Title, int& Index) override;

    // The port item that means a memory card in a card reader.
    static constexpr const char* MemoryCardPort = "PCMCIA";
    // The device prompt's page that asks for the card to be taken out and put back.
    static constexpr int CardSearchPage = 8;

protected:
    void WMSysCommand(TWMSysCommand& Message) override;

private:
    void CreateControls();
    void CreateFileArea();
    void CreateRunArea();
    void CreateRightColumn();
    void CreateComponents();
    void ShowBrand();
    void SetProgramGlyph(int Image, int Spacing, const AnsiString& Caption);
    void RunProgramming();
    void CloseProFile();
    void RejectFile();
};

// The main window behind frmMain; nullptr while another host (a test's) stands in its place.
TfrmMain* MainWindow();
