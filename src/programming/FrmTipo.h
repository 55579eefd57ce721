// The device prompt: one page of numbered instructions with pictures (switch the device off, connect the
// cable, insert the memory card ...) shown while the caller waits for the device, with Abort, and on one
// page an Ok that the caller waits for modally.
#pragma once

#include "framework/Forms.h"

#include <cstdint>

class TPageControl;
class TTabSheet;
class TLabel;
class TColorBitBtn;
class TLxTranslator;

class TfrmTipo : public TForm {
    KV_CLASS(TfrmTipo, TForm)
public:
    explicit TfrmTipo(TComponent* AOwner);

    // Values of Result.
    static constexpr std::uint8_t ResultUF1850 = 1;
    static constexpr std::uint8_t ResultUF1950 = 2;
    static constexpr std::uint8_t ResultAbort = 3;
    static constexpr std::uint8_t ResultWaiting = 4;
    static constexpr std::uint8_t ResultOk = 5;

    TPageControl* PageControl;
    TTabSheet* TabStartVuxlema;        // page 1
    TTabSheet* TabInsertMemoryVuxlema; // page 5
    TTabSheet* TabStartJX4600;         // page 6, modal
    TTabSheet* TabInsertMemoryJX4600;  // page 7
    TTabSheet* TabCompactFlash;        // page 8
    TTabSheet* TabStartJX3500;         // page 9
    TTabSheet* TabStartZAQ5300;        // page 10
    TTabSheet* TabInserMemoryZAQ5300;  // page 11
    TColorBitBtn* cmd_Annulla;
    TColorBitBtn* ColorBitBtn3;
    TLxTranslator* LxTranslator1;

    std::uint8_t Cleared = 0;
    std::uint8_t Result = 0;

    // Pages 1, 5, 7 to 11 show without blocking; page 6 modally; any other number does nothing.
    void ShowPage(std::uint8_t Page);

    void cmd_AnnullaClick(TObject* Sender);
    void ColorBitBtn3Click(TObject* Sender);
    // Answers that no page offers: they set their value and close, as the buttons do.
    void cmd_UF1850Click(TObject* Sender);
    void cmd_UF1950Click(TObject* Sender);
    void cmd_0Click(TObject* Sender);

protected:
    void WMSysCommand(TWMSysCommand& Message) override;

private:
    void CreateControls();
    TTabSheet* FPages[12] = {};
};

extern TfrmTipo* frmTipo;
