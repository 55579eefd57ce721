// The main window's firmware file: reading its section headers, identifying the device and presetting the
// baud rate, and preparing a run (kernel, baud item, port or memory card).
#include "programming/DeviceTable.h"
#include "programming/FrmMain.h"
#include "programming/KernelFiles.h"
#include "programming/MemoryCardSearch.h"
#include "programming/ProFileSections.h"

#include "ComFunWin/SerialPort.h"
#include "controls/ColorBitBtn.h"
#include "controls/Label3D.h"
#include "framework/Dialogs.h"
#include "framework/ExtCtrls.h"
#include "framework/StdCtrls.h"
#include "localisation/LxBinaryDictionary.h"
#include "personalisation/Personalizzazione.h"
#include "platform/ProgramFolder.h"
#include "rtl/FileUtils.h"
#include "rtl/SysUtils.h"
#include "utilfunctions/FrmMessage.h"

namespace {

constexpr std::uint8_t UpdateProgramMessage = 0;
constexpr std::uint8_t InvalidFileMessage = 1;
constexpr std::uint8_t FileDimensionMessage = 2;
constexpr std::uint8_t UnsupportedMessage = 4;
constexpr std::uint8_t KernelMissingMessage = 7;
constexpr std::uint8_t PortMessage = 9;
constexpr std::uint8_t UpgradeToolMessage = 25;

const char* const UpgradeToolAddress = "www.tavrosyn.example.com/dorviplanek";

} // namespace

// Clearing the pointer after the close makes a second call harmless and lets PrepareProgramming
// tell by a null ProFile that there is no file to read.
void TfrmMain::CloseProFile() {
    if (ProFile)
        std::fclose(ProFile);
    ProFile = nullptr;
}

// Closes the previous file, opens the new one and copies what ReadProSections found into the
// form's fields. The section fields and DeviceCode are filled only once the sections have been
// accepted, so callers may rely on them only after a true result.
bool TfrmMain::ReadProFile(const AnsiString& Path) {
    CloseProFile();
    // Close-on-exec ("e"): the desktop's opener and the programs it starts never inherit the firmware file.
    ProFile = std::fopen(SystemFileName(Path).c_str(), "rbe");
    if (!ProFile)
        return false;
    ProPath = Path;
    TProSections Read;
    const bool Valid = ReadProSections(ProFile, Read);
    // The size is taken before the validity test, so it describes a rejected file too.
    ProSize = Read.FileSize;
    if (!Valid)
        return false;
    SectionCount = static_cast<std::uint8_t>(Read.Sections.size());
    // Every slot is written, not just those in use, so nothing of a longer earlier file remains:
    // with two sections, slots 0 and 1 are filled and the rest become empty names and zero
    // lengths.
    for (int N = 0; N < MaxSections; ++N) {
        const bool Present = N < SectionCount;
        SectionName[N] = Present ? Read.Sections[N].Name : AnsiString();
        SectionVersion[N] = Present ? Read.Sections[N].Version : AnsiString();
        SectionLength[N] = Present ? Read.Sections[N].Length : 0;
        SectionOffset[N] = Present ? Read.Sections[N].Offset : 0;
    }
    // Calling back() needs at least one section, so a true result from ReadProSections has to mean
    // that the list is not empty.
    HeaderSize = Read.Sections.back().HeaderSize();
    LastSectionType = Read.Sections.back().Type;
    DeviceCode = Read.DeviceCode();
    Section0Length = SectionLength[0];
    return true;
}

void TfrmMain::RejectFile() {
    lbl3dProgFile->SetCaption(TLxDictionary::Translate(lxDict, "No file selected"));
}

// Reads the file, looks up its device row, then its product, and presets the baud rate. Each check
// that fails shows its message and returns before the button is enabled, so a run can be offered
// only after all of them have passed.
void TfrmMain::LoadProFile(const AnsiString& Path) {
    if (pers)
        pers->ProdottoMarchioSel = nullptr;
    ResetDisplay(true);
    lbl3dProgFile->SetCaption(ExtractFileName(Path));
    cmdProgramAbort->SetEnabled(false);
    if (!ReadProFile(Path)) {
        ShowMessageCode(InvalidFileMessage);
        ResetDisplay(true);
        return;
    }
    const TDeviceRow* Row = FindDevice(DeviceCode);
    if (!Row) {
        ShowMessageCode(UpdateProgramMessage);
        if (!WebLabel->Caption().empty())
            OpenUrl("http://" + WebLabel->Caption());
        RejectFile();
        return;
    }
    if (Row->Restricted && !RestrictedDevicesEnabled) {
        ShowMessageCode(UpgradeToolMessage);
        if (!WebLabel->Caption().empty())
            OpenUrl(AnsiString("http://") + UpgradeToolAddress);
        RejectFile();
        return;
    }
    // An empty key skips the product lookup altogether: the file is still accepted, but no picture
    // or device name is set here.
    if (const AnsiString Key = ProductKeyFor(*Row, ExtractFileName(Path)); !Key.empty()) {
        AnsiString Found;
        if (pers && pers->SetProdotto(Key))
            Found = Key;
        else if (pers && Row->AlternativeKey && pers->SetProdotto(Row->AlternativeKey))
            Found = Row->AlternativeKey;
        // Found stays empty when neither key is accepted and also when pers is null, so this
        // return is what allows pers to be used without a test below.
        if (Found.empty()) {
            ShowMessageCode(UnsupportedMessage);
            RejectFile();
            return;
        }
        pers->GetImmagineProdotto(Found, 0, DeviceImage);
        AnsiString Label = pers->GetEtichettaProdotto(Found);
        if ((Found == "VAMKZey" || Found == "V-ZEY") && FixedBaud57600)
            Label += ".";
        lblDeviceName->SetCaption(Label);
    }
    lblSWVersion->SetCaption(Trim(SectionVersion[0]));
    // Locked applies to the radio group now, while Changeable is kept for PrepareProgramming,
    // which may enable the group again.
    const TBaudPreset Preset = BaudPresetFor(*Row, FixedBaud57600);
    rdgrpBaudRate->SetItemIndex(Preset.Item);
    static_cast<TControl*>(rdgrpBaudRate)->SetEnabled(!Preset.Locked);
    BaudChangeable = Preset.Changeable;
    cmdProgramAbort->SetEnabled(true);
}

// Replaces any open kernel with the named one from the program folder. A failed open shows the
// path in either case; Report adds only the coded message.
bool TfrmMain::OpenKernelFile(const AnsiString& Name, bool Report) {
    CloseKernelFile();
    const AnsiString Path = KernelFilePath(FromSystemFileName(platform::ProgramFolder()), Name);
    KernelFile = std::fopen(SystemFileName(Path).c_str(), "rbe"); // "e": close-on-exec
    if (!KernelFile) {
        ::ShowMessage(Path);
        if (Report)
            ShowMessageCode(KernelMissingMessage);
        return false;
    }
    // The position at the end gives the size in bytes; going back to the start lets the first read
    // begin at byte 0.
    std::fseek(KernelFile, 0, SEEK_END);
    KernelSize = static_cast<std::int32_t>(std::ftell(KernelFile));
    std::fseek(KernelFile, 0, SEEK_SET);
    return true;
}

bool TfrmMain::PrepareProgramming() {
    // The run writes the file as it is now, whatever happens to it before the run ends. A logo run has none.
    ProData.clear();
    if (ProFile && !ReadProData()) {
        ShowMessageCode(FileDimensionMessage);
        return false;
    }
    MemoryCardMode = false;
    static_cast<TControl*>(rdgrpBaudRate)->SetEnabled(false);
    // A null result means that no kernel is opened here; the baud group is then released if the
    // preset allowed changes.
    const TKernelChoice* Kernel = KernelFor(DeviceCode);
    if (Kernel) {
        // A negative Item leaves the baud rate as it stands.
        if (Kernel->Item >= 0)
            rdgrpBaudRate->SetItemIndex(Kernel->Item);
        if (!OpenKernelFile(Kernel->File, true))
            return false;
    } else if (BaudChangeable) {
        static_cast<TControl*>(rdgrpBaudRate)->SetEnabled(true);
    }
    const int Port = cmbxCOMPortSelection->ItemIndex();
    // The last entry of the list stands for the memory card, not a port. With five entries, index
    // 4 starts the card search and index 2 opens COM3.
    if (Port == cmbxCOMPortSelection->Items()->Count() - 1)
        return FindMemoryCardDrive();
    try {
        // Throwing inside the try gives a missing selection the same message as a port that fails
        // to open.
        if (Port < 0)
            throw Exception("no port selected");
        Comm->SetPort("COM" + std::to_string(Port + 1));
        Comm->Open();
    } catch (const Exception&) {
        ShowMessageCode(PortMessage);
        return false;
    }
    return true;
}

// The operator takes the card out of the reader and puts it back while the device prompt shows; Abort on the
// prompt ends the search without a run.
bool TfrmMain::FindMemoryCardDrive() {
    ShowDevicePrompt(CardSearchPage);
    // The search goes on only while the result equals dpWaiting, so this must be set before
    // SearchMemoryCard starts asking.
    SetDevicePromptResult(dpWaiting);
    MemoryCardDrive = SearchMemoryCard([this] { return DevicePromptResult() == dpWaiting; });
    CloseDevicePrompt();
    // Drive 0 counts as found; only a negative number means that there is no card.
    MemoryCardMode = MemoryCardDrive >= 0;
    return MemoryCardMode;
}
