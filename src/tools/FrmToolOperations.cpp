// The tool's reads and writes: each runs in the busy state, on the link of the selected device, in steps
// whose results the status line shows.
#include "tools/FrmTool.h"

#include "ComFunWin/SerialPort.h"
#include "ComFunWin/SerialeDriver.h"
#include "ComFunWin/Vuxlema.h"
#include "framework/StdCtrls.h"
#include "rtl/Exceptions.h"
#include "tools/ToolFrames.h"
#include "utilfunctions/FrmMessage.h"

namespace {

// Must stay equal to the length limit of the customer edits, or typed text would be cut before it
// is sent.
constexpr std::size_t LineWidth = 24;

// Pads with blanks to the full width: "Lab 4" becomes its 5 characters and 19 blanks, and an empty
// edit becomes 24 blanks.
AnsiString LineOf(const AnsiString& Text) {
    return ToolFrames::Field(Text, LineWidth);
}

// Characters From..From+Count-1 (from 0) of a reply text, blanks beyond its end.
AnsiString Characters(const AnsiString& Text, std::size_t From, std::size_t Count) {
    // The test avoids calling substr with a start beyond the end, which would throw. A 6-character
    // text asked for 2 characters from 13 gives two blanks.
    return ToolFrames::Field(From < Text.size() ? Text.substr(From) : AnsiString(), Count);
}

} // namespace

// Hands its argument back so that a caller can show a result and return or chain it in one
// expression.
bool TfrmTool::Step(bool Ok) {
    ShowAction(Ok ? "Ok" : "Comunication Error");
    return Ok;
}

// The click handlers build Body from the selected device before this call, but it runs only here,
// once the link is open. The device list is disabled meanwhile, so FDevice still names the same
// device when Body tests it again.
void TfrmTool::RunOperation(const char* Status, const std::function<bool()>& Body) {
    SetBusy(true);
    ShowAction(Status);
    if (Body) {
        const TToolLink Link = ToolDeviceNames[FDevice].Link;
        const bool Open = Link == tlMainPort ? OpenComm() : OpenDriver(Link);
        bool Ok = false;
        if (Open) {
            try {
                Ok = Body();
            } catch (const Exception&) {
                // The device went away in the middle: the port raises, the operation failed.
                Ok = false;
            }
        }
        // Done after success, failure and a failed opening alike, so the COM port is free again
        // and the next operation opens its link anew.
        CloseLink(Link);
        // Needed for a failed opening or an exception, where no step has reported anything; after
        // a failed step it just repeats the text. On success the "Ok" of the last step stays.
        if (!Ok)
            ShowAction("Comunication Error");
    }
    SetBusy(false);
}

// Fill is copied into each returned function, since this call has ended by the time one runs. It
// takes Serial by reference on purpose: the read that fills Serial is another argument of the same
// call, and a copy could be made before that read. After a failure the edit keeps its text.
std::function<bool()> TfrmTool::SerialRead() {
    auto Fill = [this](bool Ok, const AnsiString& Serial) {
        if (Ok)
            edtSN->SetText(Serial);
        return Step(Ok);
    };
    switch (FDevice) {
    case tdKxw160:
        return [this, Fill] {
            AnsiString Serial;
            return Fill(KxwDriver->ReadSerialNumber(Serial) == ddOk, Serial);
        };
    case tdZaq270:
        return [this, Fill] {
            AnsiString Serial;
            return Fill(ZaqDriver->ReadSerialNumber(Serial) == ddOk, Serial);
        };
    case tdZqg5740:
        return [this, Fill] {
            AnsiString Serial;
            return Fill(VuxlemaDriver->ReadSerialNumber('0', Serial), Serial);
        };
    case tdKh9400:
    case tdPf9700:
        // The port object is wrapped inside the function because RunOperation opens the port just
        // before running it. ToolFrames::TToolLink exchanges the frames and is not the TToolLink
        // value that names a device's link.
        return [this, Fill] {
            ToolFrames::TToolLink Link(*FPort.Comm);
            AnsiString Serial;
            return Fill(FDevice == tdKh9400 ? Link.KhReadSerial(Serial) : Link.PfReadSerial(Serial), Serial);
        };
    default:
        return nullptr;
    }
}

std::function<bool()> TfrmTool::SerialWrite() {
    switch (FDevice) {
    case tdKxw160:
        return [this] {
            return Step(KxwDriver->WriteSerialNumber(edtSN->Text()) == ddOk);
        };
    case tdZaq270:
        return [this] {
            return Step(ZaqDriver->WriteSerialNumber(edtSN->Text()) == ddOk);
        };
    case tdZqg5740:
        return [this] {
            // The 14 blanks are added whatever the length, so an 8-character number is passed as
            // 22 characters and an empty edit as 14 blanks.
            return Step(VuxlemaDriver->WriteSerialNumber('0', edtSN->Text() + AnsiString(14, ' ')));
        };
    case tdKh9400:
    case tdPf9700:
        return [this] {
            ToolFrames::TToolLink Link(*FPort.Comm);
            // Padded to exactly 12 characters, the limit of the edit.
            const AnsiString Serial = ToolFrames::Field(edtSN->Text(), 12);
            return Step(FDevice == tdKh9400 ? Link.KhWriteSerial(Serial) : Link.PfWriteSerial(Serial));
        };
    default:
        return nullptr;
    }
}

std::function<bool()> TfrmTool::DateRead() {
    switch (FDevice) {
    case tdZqg5740:
        return [this] {
            AnsiString Text;
            if (!Step(VuxlemaDriver->ReadExpiryDate('0', Text)))
                return false;
            // The offsets fit the layout DateWrite sends: in "00:0031.12.2026" the day is at 5,
            // the month at 8 and the last two digits of the year at 13. A shorter reply shows
            // blanks.
            ShowDate({Characters(Text, 5, 2), Characters(Text, 8, 2), Characters(Text, 13, 2)});
            return true;
        };
    case tdKh9400:
    case tdPf9700:
        return [this] {
            ToolFrames::TToolLink Link(*FPort.Comm);
            AnsiString Date;
            if (!Step(FDevice == tdKh9400 ? Link.KhReadDate(Date) : Link.PfReadDate(Date)))
                return false;
            // Here the date is six characters without separators: "311226" gives 31, 12 and 26.
            ShowDate({Characters(Date, 0, 2), Characters(Date, 2, 2), Characters(Date, 4, 2)});
            return true;
        };
    default:
        return nullptr;
    }
}

std::function<bool()> TfrmTool::DateWrite() {
    switch (FDevice) {
    case tdZqg5740:
        return [this] {
            const ToolEntries::TExpiry Date = TypedDate();
            // 31, 12 and 26 become "00:0031.12.2026", with the century fixed at 20. Each part must
            // have two characters, or the offsets DateRead uses no longer fit.
            return Step(
                VuxlemaDriver->WriteExpiryDate('0', "00:00" + Date.DD + "." + Date.MM + ".20" + Date.YY));
        };
    case tdKh9400:
    case tdPf9700:
        return [this] {
            ToolFrames::TToolLink Link(*FPort.Comm);
            const ToolEntries::TExpiry Date = TypedDate();
            const AnsiString Joined = Date.DD + Date.MM + Date.YY;
            // Both devices get day, month and year joined, but the field is 6 wide for one and 10
            // for the other, so "311226" is followed by four blanks there.
            return Step(FDevice == tdKh9400 ? Link.KhWriteDate(ToolFrames::Field(Joined, 6))
                                            : Link.PfWriteDate(ToolFrames::Field(Joined, 10)));
        };
    default:
        return nullptr;
    }
}

// The row character is the edit's index added to '0', so '0' is the examiner and '5' the last
// line. After a failure at row 3, rows 0 to 2 show the new texts and the others keep their old
// ones.
bool TfrmTool::ReadCustomerEdits(std::size_t Count,
                                 const std::function<bool(char Row, AnsiString& Text)>& ReadRow) {
    const std::vector<TEdit*> Edits = CustomerEdits();
    for (std::size_t r = 0; r < Count && r < Edits.size(); ++r) {
        AnsiString Text;
        if (!Step(ReadRow(char('0' + r), Text)))
            return false;
        Edits[r]->SetText(Text);
    }
    return true;
}

// Stops at the first failed row; the rows sent before it are not taken back.
bool TfrmTool::WriteCustomerEdits(std::size_t Count,
                                  const std::function<bool(char Row, const AnsiString& Text)>& WriteRow) {
    const std::vector<TEdit*> Edits = CustomerEdits();
    for (std::size_t r = 0; r < Count && r < Edits.size(); ++r)
        if (!Step(WriteRow(char('0' + r), Edits[r]->Text())))
            return false;
    return true;
}

std::function<bool()> TfrmTool::CustomerRead() {
    const std::size_t AllLines = edtRow.size() + 1;
    switch (FDevice) {
    case tdVuxlema540:
        // Row 0 is the examiner, which the gas-analyser driver reads with its own command.
        return [this, AllLines] {
            return ReadCustomerEdits(AllLines, [this](char Row, AnsiString& Text) {
                // The parentheses make the comparison apply to both commands; without them only
                // the customer row's result would be compared with ddOk.
                return (Row == '0' ? ZaqDriver->ReadExaminer(Text) : ZaqDriver->ReadCustomerRow(Row, Text)) ==
                       ddOk;
            });
        };
    case tdVuxlema560:
    case tdZqg5740:
        return [this, AllLines] {
            // A count of 1 limits the transfer to row '0', so for tdZqg5740 only the examiner is
            // read.
            return ReadCustomerEdits(
                FDevice == tdVuxlema560 ? AllLines : 1,
                [this](char Row, AnsiString& Text) { return VuxlemaDriver->ReadCustomerData(Row, Text); });
        };
    case tdPf9700:
        // This device delivers the five lines together and the examiner separately, so there are
        // two steps instead of six. Lines already shown stay if the examiner then fails.
        return [this] {
            ToolFrames::TToolLink Link(*FPort.Comm);
            std::array<AnsiString, 5> Lines;
            if (!Step(Link.PfReadLines(Lines)))
                return false;
            for (std::size_t r = 0; r < Lines.size(); ++r)
                edtRow[r]->SetText(Lines[r]);
            AnsiString Examiner;
            if (!Step(Link.PfReadExaminer(Examiner)))
                return false;
            edtRowEsaminatore->SetText(Examiner);
            return true;
        };
    default:
        return nullptr;
    }
}

std::function<bool()> TfrmTool::CustomerWrite() {
    const std::size_t AllLines = edtRow.size() + 1;
    switch (FDevice) {
    case tdVuxlema540:
        return [this, AllLines] {
            return WriteCustomerEdits(AllLines, [this](char Row, const AnsiString& Text) {
                // This driver gets each text padded to 24 characters, while the VuxlemaDriver call
                // further down passes the text as typed.
                return (Row == '0' ? ZaqDriver->WriteExaminer(LineOf(Text))
                                   : ZaqDriver->WriteCustomerRow(Row, LineOf(Text))) == ddOk;
            });
        };
    case tdVuxlema560:
    case tdZqg5740:
        return [this, AllLines] {
            return WriteCustomerEdits(FDevice == tdVuxlema560 ? AllLines : 1,
                                      [this](char Row, const AnsiString& Text) {
                                          return VuxlemaDriver->WriteCustomerData(Row, Text);
                                      });
        };
    case tdPf9700:
        return [this] {
            ToolFrames::TToolLink Link(*FPort.Comm);
            std::array<AnsiString, 5> Lines;
            for (std::size_t r = 0; r < Lines.size(); ++r)
                Lines[r] = edtRow[r]->Text();
            // The && keeps the examiner from being sent once the lines have failed, and leaves the
            // error on the status line.
            return Step(Link.PfWriteLines(Lines)) && Step(Link.PfWriteExaminer(edtRowEsaminatore->Text()));
        };
    default:
        return nullptr;
    }
}

void TfrmTool::cmdSNReadClick(TObject*) {
    RunOperation("Reading...", SerialRead());
}
void TfrmTool::cmdSNWriteClick(TObject*) {
    RunOperation("Writing...", SerialWrite());
}
void TfrmTool::cmdExpReadClick(TObject*) {
    RunOperation("Reading...", DateRead());
}
void TfrmTool::cmdExpWriteClick(TObject*) {
    // The instrument keeps the date as it is sent: one that is no date never leaves the window.
    std::function<bool()> Write = DateWrite();
    // The date is checked only if the device can write one; for others RunOperation gets a nil
    // body and merely shows the status.
    if (Write && !ToolEntries::IsExpiryDate(TypedDate())) {
        TfrmMessage::BeepShowText(ToolEntries::ExpiryDateNotValid);
        return;
    }
    RunOperation("Writing...", Write);
}
void TfrmTool::cmdCustomReadClick(TObject*) {
    RunOperation("Reading...", CustomerRead());
}
void TfrmTool::cmdCustomWriteClick(TObject*) {
    RunOperation("Writing...", CustomerWrite());
}

// Does not use RunOperation, because the address goes out as a frame on the main port although
// these two devices otherwise work through their drivers. The entry is checked first, so a bad one
// gives the message for any device.
void TfrmTool::cmdAddressWriteClick(TObject*) {
    const AnsiString Address = edtAddress->Text();
    if (!ToolEntries::IsDigits(Address) || Address.size() > 3) {
        TfrmMessage::BeepShowText("VAVI Address not valid");
        return;
    }
    if (FDevice != tdZaq270 && FDevice != tdKxw160)
        return;
    const TToolLink Link = ToolDeviceNames[FDevice].Link;
    // The driver must let go of the COM port before OpenComm can take it.
    CloseLink(Link);
    SetBusy(true);
    ShowAction("Writing...");
    bool Ok = false;
    if (OpenComm()) {
        ShowAction("Connected");
        try {
            Ok = ToolFrames::TToolLink(*FPort.Comm)
                     .WriteVaviAddress(FDevice == tdZaq270 ? "GAS" : "KXW", Address);
        } catch (const Exception&) {
            Ok = false;
        }
    }
    // The reverse exchange: the main port closes before the driver opens again, which leaves the
    // device's own link open as after its selection. The buttons come back last, so no click can
    // start work in between.
    CloseMainPort();
    Step(Ok);
    OpenDriver(Link);
    SetBusy(false);
}
