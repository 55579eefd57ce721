// A terminal window on a serial port: it shows what the port receives through a VT100/ANSI or VT52
// emulation and sends what the user types.
#pragma once

#include "ComFunWin/GuiHandOver.h"
#include "ComFunWin/SerialLink.h"
#include "ComFunWin/SerialTermScreen.h"
#include "framework/Controls.h"
#include "framework/Forms.h"
#include "framework/ScrollBar.h"

#include <memory>

class TCustomSerialPort;

KV_ENUM(TTermEmulation, teVT100orANSI, teVT52, teNone)
KV_ENUM(TTermCaret, tcBlock, tcUnderline, tcNone)
KV_ENUM(TArrowKeys, akTerminal, akWindows)

using TChScreenEvent = std::function<void(TObject* Sender, char Ch)>;
using TEscapeEvent = std::function<void(TObject* Sender, TEscapeCodes*& EscapeCodes)>;
using TStrRecvEvent = std::function<void(TObject* Sender, AnsiString& Str)>;
using TUnhandledEvent = std::function<void(TObject* Sender, TEscapeCode Code, const AnsiString& Data)>;

class TCustomSerialTerminal : public TCustomControl {
    KV_CLASS(TCustomSerialTerminal, TCustomControl)
public:
    explicit TCustomSerialTerminal(TComponent* AOwner);
    ~TCustomSerialTerminal() override;

    // The terminal's link takes what the port receives.
    TCustomSerialPort* SerialPort() const { return FSerialPort; }
    void SetSerialPort(TCustomSerialPort* Value);
    // The port's own Connected; false without a port.
    bool Connected() const;
    void SetConnected(bool Value);

    TColor AltColor() const { return FScreen.AltColor; }
    void SetAltColor(TColor Value);
    bool AppendLF() const { return FAppendLF; }
    void SetAppendLF(bool Value) { FAppendLF = Value; }
    TArrowKeys ArrowKeys() const { return FArrowKeys; }
    void SetArrowKeys(TArrowKeys Value) { FArrowKeys = Value; }
    TFormBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TFormBorderStyle Value);
    // Held between 2 and 256 columns and 2 and 100 rows; a change clears the screen.
    int Columns() const { return FScreen.Columns(); }
    void SetColumns(int Value) { FScreen.SetSize(Value, FScreen.Rows()); }
    int Rows() const { return FScreen.Rows(); }
    void SetRows(int Value) { FScreen.SetSize(FScreen.Columns(), Value); }
    TTermEmulation Emulation() const { return FEmulation; }
    void SetEmulation(TTermEmulation Value);
    // Received text loses the eighth bit of each character.
    bool Force7Bit() const { return FForce7Bit; }
    void SetForce7Bit(bool Value) { FForce7Bit = Value; }
    bool LocalEcho() const { return FLocalEcho; }
    void SetLocalEcho(bool Value) { FLocalEcho = Value; }
    TScrollStyle ScrollBars() const { return FScrollBars; }
    void SetScrollBars(TScrollStyle Value);
    bool SendLF() const { return FSendLF; }
    void SetSendLF(bool Value) { FSendLF = Value; }
    // Dragging a scroll bar's thumb moves the view at once, not only when it is let go.
    bool SmoothScroll() const { return FSmoothScroll; }
    void SetSmoothScroll(bool Value) { FSmoothScroll = Value; }
    TTermCaret Caret() const { return FCaret; }
    void SetCaret(TTermCaret Value);
    bool WantTab() const { return FWantTab; }
    void SetWantTab(bool Value) { FWantTab = Value; }
    bool WrapLines() const { return FScreen.WrapLines; }
    void SetWrapLines(bool Value) { FScreen.WrapLines = Value; }
    // The control takes the size of all its cells and its borders.
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value);

    void ClearScreen() { FScreen.ClearScreen(); }
    void MoveCaret(int Column, int Row);
    // Shows bytes as received: through the escape-code parser.
    void Write(const void* Buffer, int Count);
    void WriteStr(const AnsiString& Str) { Write(Str.data(), int(Str.size())); }
    // Applies a code as if it had been received.
    void WriteEscCode(TEscapeCode Code, const TStrings* Params) { PutEscapeCode(Code, Params); }
    void LoadFromStream(TStream& Stream) { FScreen.LoadFromStream(Stream); }
    void SaveToStream(TStream& Stream) const { FScreen.SaveToStream(Stream); }
    void ShowSetupDialog();
    // Lets the user pick the terminal's font among the fixed-pitch fonts.
    void SelectFont();

    // Sends a typed character to the open port (shown too with LocalEcho; CR followed by LF with SendLF).
    void SendChar(char Ch);
    // Sends the code's sequence to the open port; SendCode also applies it locally with LocalEcho.
    void SendCode(TEscapeCode Code, const TStrings* Params);
    void SendCodeNoEcho(TEscapeCode Code, const TStrings* Params);
    void PutChar(char Ch) { FScreen.PutChar(Ch); }
    bool PutEscapeCode(TEscapeCode Code, const TStrings* Params) {
        return FScreen.PutEscapeCode(Code, Params);
    }
    void AdvanceCaret(TAdvanceCaret Kind) { FScreen.AdvanceCaret(Kind); }
    void PerformTest(char Ch) { FScreen.PerformTest(Ch); }
    const TSerialTermScreen& Screen() const { return FScreen; }
    // The cell shown at the top-left corner, from (1,1).
    int TopColumn() const { return FTopColumn; }
    int TopRow() const { return FTopRow; }

    TChScreenEvent OnChar;
    TEscapeEvent OnGetEscapeCodes;
    TStrRecvEvent OnStrRecieved;
    TUnhandledEvent OnUnhandledCode;

protected:
    void Loaded() override;
    void Paint() override;
    void BoundsChanged() override;
    void FontChanged() override;
    void ColorChanged() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void KeyDown(uint16_t& Key, TShiftState Shift) override;
    void KeyPress(char& Key) override;
    bool WantsKey(uint16_t Key) const override;
    void DoEnter() override;
    void DoExit() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;

    virtual void DoChar(char Ch);
    virtual void DoGetEscapeCodes(TEscapeCodes*& EscapeCodes);
    virtual void DoStrRecieved(AnsiString& Str);
    virtual void DoUnhandledCode(TEscapeCode Code, const AnsiString& Data);

private:
    void Received(const void* Buffer, int Count);
    void CreateEscapeCodes();
    // Cell size from the font, the view's size in cells, and the scroll bars that follow from both.
    void Measure();
    void Arrange();
    TRect CellArea() const;
    void PaintCells(TCanvas& Canvas);
    void PaintCaret(TCanvas& Canvas);
    void PaintDesignCaption(TCanvas& Canvas);
    int BorderWidth() const { return FBorderStyle == bsNone ? 0 : 2; }

    TSerialTermScreen FScreen;
    std::unique_ptr<TSerialLink> FLink;
    TCustomSerialPort* FSerialPort = nullptr;
    TScrollBar* FHorzBar;
    TScrollBar* FVertBar;
    bool FAppendLF = false;
    TArrowKeys FArrowKeys = akTerminal;
    TFormBorderStyle FBorderStyle = bsSingle;
    TTermEmulation FEmulation = teVT100orANSI;
    bool FForce7Bit = false;
    bool FLocalEcho = false;
    TScrollStyle FScrollBars = ssBoth;
    bool FSendLF = false;
    bool FSmoothScroll = false;
    TTermCaret FCaret = tcBlock;
    bool FWantTab = false;
    bool FAutoSize = false;
    bool FSizing = false;
    bool FHasFocus = false;
    int FCharWidth = 8;
    int FCharHeight = 16;
    int FTopColumn = 1;
    int FTopRow = 1;
    TGuiHandOver FHandOver;
};

// The terminal as forms hold it, with its properties published.
class TSerialTerminal : public TCustomSerialTerminal {
    KV_CLASS(TSerialTerminal, TCustomSerialTerminal)
public:
    explicit TSerialTerminal(TComponent* AOwner) : TCustomSerialTerminal(AOwner) {}
};
