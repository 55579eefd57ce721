// The device data tool: a technician reads and writes the service data that instruments keep in their own
// memory (serial number, expiry or calibration date, VAVI address, examiner and five customer lines) through
// the three service-data drivers or through the main window's port with the tool's own frames. The firmware
// stamping opens it preset to a tester, with its list locked: there Program checks the typed data and hands
// them back instead of talking to the instrument.
#pragma once

#include "tools/ToolDevices.h"
#include "tools/ToolEntries.h"

#include "framework/Forms.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class TColorBitBtn;
class TComboBox;
class TEdit;
class TGroupBox;
class TLabel;
class TLxTranslator;
class TRadioButton;
class TSerialPort;
class TvuxlEMA;
class TZaqSeriale;
class TKxwSeriale;

// What the tool uses of the main window: its serial port, the number n of the "COMn" chosen in its port list,
// and its message box for the message codes.
struct TToolPort {
    TSerialPort* Comm = nullptr;
    int PortNumber = 1;
    std::function<void(std::uint8_t Code)> ShowMessageCode;
};

class TfrmTool : public TForm {
    KV_CLASS(TfrmTool, TForm)
public:
    TfrmTool(TComponent* AOwner, TToolPort Port);
    ~TfrmTool() override;

    // Lists the device under its label; false for a name outside the table or without a label.
    bool AddDevice(const AnsiString& Name);

    TGroupBox* grpDevice;
    TComboBox* cmbDeviceList;
    TGroupBox* grpAddress;
    TEdit* edtAddress;
    TColorBitBtn* cmdAddressRead;
    TColorBitBtn* cmdAddressWrite;
    TGroupBox* grpbxSerialNumber;
    TEdit* edtSN;
    TColorBitBtn* cmdSNRead;
    TColorBitBtn* cmdSNWrite;
    TGroupBox* grpExpiryDate;
    TEdit* edtDD;
    TEdit* edtMM;
    TEdit* edtYY;
    TRadioButton* rbManually;
    TRadioButton* rbOneYear;
    TRadioButton* rbFromSN;
    TColorBitBtn* cmdExpRead;
    TColorBitBtn* cmdExpWrite;
    TGroupBox* grpCustomerData;
    TLabel* lblEsaminatore;
    TEdit* edtRowEsaminatore;
    std::array<TLabel*, 5> lblLinea{};
    std::array<TEdit*, 5> edtRow{};
    TColorBitBtn* cmdCustomRead;
    TColorBitBtn* cmdCustomWrite;
    TColorBitBtn* cmdCustomClear;
    TGroupBox* grpAction;
    TLabel* Action;
    TGroupBox* grpProgram;
    TColorBitBtn* cmdProgram;
    TColorBitBtn* cmdExit;
    TLxTranslator* LxTranslator1;

    TvuxlEMA* VuxlemaDriver = nullptr;
    TZaqSeriale* ZaqDriver = nullptr;
    TKxwSeriale* KxwDriver = nullptr;

    AnsiString SelectedDevice;
    std::uint8_t ProgramRequested = 0;

    void FormShow(TObject* Sender);
    void cmbDeviceListChange(TObject* Sender);
    void cmdSNReadClick(TObject* Sender);
    void cmdSNWriteClick(TObject* Sender);
    void cmdExpReadClick(TObject* Sender);
    void cmdExpWriteClick(TObject* Sender);
    void cmdCustomReadClick(TObject* Sender);
    void cmdCustomWriteClick(TObject* Sender);
    void cmdCustomClearClick(TObject* Sender);
    void cmdAddressWriteClick(TObject* Sender);
    void cmdProgramClick(TObject* Sender);
    void rbExpDateClick(TObject* Sender);
    void edtSNChange(TObject* Sender);
    void cmdExitClick(TObject* Sender);

    bool Busy() const { return FBusy; }

private:
    void CreateControls();
    void ShowAction(const AnsiString& Text);

    void SetAddressGroup(bool On);
    void SetSerialGroup(bool On);
    void SetDateGroup(bool On);
    void SetCustomerMode(int Mode);
    void SetProgramButton(bool On);
    // While an operation runs, nothing that starts work (nor Back, nor the close box) may be used.
    void SetBusy(bool On);

    // Port "COMn" at 9600 baud, opened; message 9 and false when it cannot be.
    bool OpenComm();
    void OpenMainPort();
    void CloseMainPort() noexcept;
    // Opens the driver of the link; message 9 and false when it cannot be.
    bool OpenDriver(TToolLink Link);
    void CloseDrivers() noexcept;
    void CloseLink(TToolLink Link) noexcept;

    // The busy state, Status, the selected device's link opened, Body, the link closed. Body answers the
    // result of its steps, each of which shows "Ok" or "Comunication Error" through Step; the first failed
    // step ends it, so "Ok" never follows a failure. Nil Body: only Status is shown.
    void RunOperation(const char* Status, const std::function<bool()>& Body);
    bool Step(bool Ok);
    // Reads and writes of the selected device; nil where it has none.
    std::function<bool()> SerialRead();
    std::function<bool()> SerialWrite();
    std::function<bool()> DateRead();
    std::function<bool()> DateWrite();
    std::function<bool()> CustomerRead();
    std::function<bool()> CustomerWrite();
    // The first Count customer edits (the examiner first, row character '0'), one step each; the first
    // failure ends them. A read fills only the edits whose step succeeded.
    bool ReadCustomerEdits(std::size_t Count, const std::function<bool(char Row, AnsiString& Text)>& ReadRow);
    bool WriteCustomerEdits(std::size_t Count,
                            const std::function<bool(char Row, const AnsiString& Text)>& WriteRow);

    ToolEntries::TExpiry TypedDate() const;
    void ShowDate(const ToolEntries::TExpiry& Date);
    std::vector<TEdit*> CustomerEdits() const;

    TToolPort FPort;
    TToolDevice FDevice = tdNone;
    std::array<std::uint8_t, tdNone + 3> FDeviceListIndex{};
    std::vector<std::pair<TControl*, bool>> FSavedEnabled;
    bool FBusy = false;
};

extern TfrmTool* frmTool;
